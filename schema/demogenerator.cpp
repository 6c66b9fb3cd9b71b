/*
 * Builds repeatable demo rows in memory from a seed, a reference date and two size settings. The
 * constructor makes the clients, sellers, products and fleet once; the const methods then derive
 * stock, orders and loads without changing them. Each part seeds its own SplitMix64 from the seed,
 * a stream key and, where needed, the centre and order index, so one order can be made without the
 * ones before it. Inside a part the values depend on the sequence of draws: a draw added or
 * skipped shifts what follows. Loads are grouped from candidates that the caller passes in.
 */
#include "schema/demogenerator.h"

#include "schema/brdocuments.h"
#include "schema/splitmix64.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>

namespace varnelo::schema {

namespace {

// Stream keys, so that each kind of data draws from its own sequence.
enum Stream : std::uint64_t {
    // The values go into the seeds, so inserting or reordering entries changes the demo data that
    // an existing seed gives; a new stream belongs at the end.
    ClientsStream = 1,
    SellersStream,
    ProductsStream,
    FleetStream,
    StockStream,
    OrderStream,
    HandheldStream,
    LoadStream,
};

// Returns a reference into the braced list, which lives only until the end of the calling
// statement, so the value must be copied there. The list must not be empty.
template <typename T> const T& pickFrom(SplitMix64& g, std::initializer_list<T> items) {
    return *(items.begin() + g.below(items.size()));
}

QString pickText(SplitMix64& g, const QStringList& items) {
    return items.at(static_cast<qsizetype>(g.below(static_cast<std::uint64_t>(items.size()))));
}

QString digits(SplitMix64& g, int count) {
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar('0' + static_cast<int>(g.below(10)));
    return s;
}

double money(double v) {
    return std::round(v * 100.0) / 100.0;
}

struct City {
    const char* nome;
    const char* uf;
    const char* cep; // first five digits
};

// Cities of the distributor's region; one has an apostrophe, as real names do.
const City kCities[] = {
    {"MACEIÓ", "AL", "57000"},
    {"ARAPIRACA", "AL", "57300"},
    {"PALMEIRA DOS ÍNDIOS", "AL", "57600"},
    {"RIO LARGO", "AL", "57100"},
    {"PENEDO", "AL", "57200"},
    {"UNIÃO DOS PALMARES", "AL", "57800"},
    {"SÃO MIGUEL DOS CAMPOS", "AL", "57240"},
    {"OLHO D'ÁGUA DAS FLORES", "AL", "57442"},
    {"SANTANA DO IPANEMA", "AL", "57500"},
    {"DELMIRO GOUVEIA", "AL", "57480"},
    {"CORURIPE", "AL", "57230"},
    {"RECIFE", "PE", "50000"},
    {"CARUARU", "PE", "55000"},
    {"GARANHUNS", "PE", "55290"},
    {"PETROLINA", "PE", "56300"},
    {"ARACAJU", "SE", "49000"},
    {"ITABAIANA", "SE", "49500"},
    {"LAGARTO", "SE", "49400"},
    {"PAULO AFONSO", "BA", "48600"},
    {"FEIRA DE SANTANA", "BA", "44000"},
    {"CAMPINA GRANDE", "PB", "58400"},
    {"JOÃO PESSOA", "PB", "58000"},
};
constexpr int kCityCount = sizeof(kCities) / sizeof(kCities[0]);

// These lists are filled during static initialisation, so a DemoGenerator must not be constructed
// from another file's static initialiser, where they may still be empty.
const QStringList kFirstNames = {"JOSÉ",   "MARIA",    "ANTÔNIO",  "FRANCISCA", "JOÃO",   "ANA",
                                 "CARLOS", "LUCIANA",  "PAULO",    "MÁRCIA",    "PEDRO",  "JULIANA",
                                 "LUCAS",  "FERNANDA", "RAIMUNDO", "SEVERINO",  "CÍCERO", "GENIVAL",
                                 "JOSEFA", "EDNALDO",  "RITA",     "IVANILDO"};
const QStringList kSurnames = {"SILVA",      "SANTOS",     "OLIVEIRA",    "SOUZA",     "LIMA",
                               "PEREIRA",    "FERREIRA",   "COSTA",       "RODRIGUES", "ALMEIDA",
                               "NASCIMENTO", "CAVALCANTE", "ARAÚJO",      "BARBOSA",   "MELO",
                               "TENÓRIO",    "D'ÁVILA",    "VASCONCELOS", "LIRA",      "CALHEIROS"};
const QStringList kFirmWords = {"BICICLETARIA",  "MOTO PEÇAS",  "CICLO", "CASA DAS BICICLETAS",
                                "AUTO PEÇAS",    "MOTO CENTER", "PNEUS", "COMERCIAL",
                                "DISTRIBUIDORA", "OFICINA"};
const QStringList kFirmTails = {"LTDA", "ME", "EIRELI", "& CIA LTDA", "COMÉRCIO LTDA"};
const QStringList kStreets = {
    "RUA DO COMÉRCIO",     "AV. FERNANDES LIMA",           "RUA SÃO FRANCISCO",
    "AV. BRASIL",          "RUA SETE DE SETEMBRO",         "TRAVESSA DA MATRIZ",
    "RUA BOA VISTA",       "AV. GOVERNADOR LAMENHA FILHO", "RUA JOSÉ BONIFÁCIO",
    "RUA DA PRAIA",        "AV. CEL. ANTÔNIO DE FREITAS",  "RUA DR. JOSÉ DE ALENCAR",
    "RODOVIA AL-101 KM 12"};
const QStringList kDistricts = {
    "CENTRO",    "FAROL",        "PONTA VERDE",    "JATIÚCA",           "SERRARIA",
    "BOM PARTO", "BAIXA GRANDE", "CACIMBAS",       "PLANALTO",          "SANTA ESMERALDA",
    "BRASÍLIA",  "SÃO JOSÉ",     "NOVO HORIZONTE", "CONJ. JOSÉ TENÓRIO"};
const QStringList kReferences = {
    "PRÓXIMO À IGREJA MATRIZ", "EM FRENTE AO POSTO", "AO LADO DA PADARIA", "ESQUINA COM A FEIRA", "", ""};
const QStringList kSellerFirst = {"ADEILDO", "BRUNO", "CLEBER",  "DAMIÃO", "EDVALDO", "FÁBIO",  "GILVAN",
                                  "HÉLIO",   "IVAN",  "JAILSON", "KLEBER", "LEANDRO", "MARCOS", "NIVALDO"};

struct ProductKind {
    const char* filo;
    const char* nome;
    const char* tipo;
    bool kg;       // weight in kilograms, otherwise grams
    double weight; // typical weight in that unit
    double price;  // typical cash price
};

// Names follow the patterns the documents look for: "PNEU", "BICI", "KIT MONTADO", "ARO ", "FAROL".
const ProductKind kKinds[] = {
    {"B", "BICI ARO 26 MTB 18V", "ADULTO", true, 15.5, 689.90},
    {"B", "BICI ARO 20 INFANTIL", "INFANTIL", true, 11.0, 429.00},
    {"B", "BICI ARO 29 ALUMINIO 21V", "ESPORTIVA", true, 14.2, 1349.00},
    {"B", "BICI ARO 24 CARGUEIRA", "CARGA", true, 19.0, 799.00},
    {"B", "PNEU 26X1.95 CRAVO", "MTB", false, 780, 39.90},
    {"B", "PNEU 700X35C URBANO", "SPEED", false, 520, 54.00},
    {"B", "ARO 26 ALUMINIO 36F", "PAREDE DUPLA", false, 640, 72.50},
    {"B", "ARO 20 AÇO CROMADO", "SIMPLES", false, 820, 31.00},
    {"B", "FAROL LED BIKE USB", "ACESSORIO", false, 95, 45.90},
    {"B", "CÂMARA DE AR 26 BICO GROSSO", "MTB", false, 180, 14.90},
    {"K", "KIT MONTADO RODA 26 DIANTEIRA", "DIANTEIRO", true, 1.9, 119.00},
    {"K", "KIT MONTADO RODA 26 TRASEIRA", "TRASEIRO", true, 2.4, 149.00},
    {"K", "KIT TRANSMISSÃO BIKE 18V", "TRANSMISSAO", true, 1.1, 98.00},
    {"K", "KIT MONTADO ARO 20 INFANTIL", "INFANTIL", true, 1.6, 89.00},
    {"M", "PNEU 90/90-18 TRASEIRO", "TRASEIRO", true, 4.3, 219.00},
    {"M", "PNEU 2.75-18 DIANTEIRO", "DIANTEIRO", true, 3.6, 169.00},
    {"M", "PNEU 100/80-17 TRASEIRO", "TRASEIRO", true, 4.8, 259.00},
    {"M", "ARO 18 MOTO AÇO 36F", "RAIADO", true, 3.2, 189.00},
    {"M", "FAROL CG 160 COMPLETO", "ILUMINACAO", false, 750, 129.00},
    {"M", "KIT RELAÇÃO CG 150", "TRANSMISSAO", true, 1.8, 139.00},
    {"M", "CÂMARA DE AR 18 MOTO", "DIANTEIRO", false, 420, 29.90},
    {"O", "ÓLEO 20W50 1L", "LUBRIFICANTE", false, 900, 27.90},
    {"O", "FAROL BIZ 125 BLOCO", "ILUMINACAO", false, 610, 98.00},
    {"O", "RETROVISOR CG PAR", "ACESSORIO", false, 480, 34.90},
    {"O", "KIT MONTADO RODA BROS TRASEIRA", "TRASEIRO", true, 6.5, 489.00},
    {"O", "CAPACETE ABERTO 58", "SEGURANCA", false, 950, 119.00},
};
constexpr int kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

const QStringList kMakers = {"RODAFORTE", "TRILHA BIKES", "NORDPNEU",      "CICLOMAX",
                             "MOTOLUZ",   "VELOX",        "AGRESTE PEÇAS", "SERTÃO RODAS"};
const QStringList kColours = {"PRE", "AZU", "VER", "BRA", "CRO", "AMA", "---"};

// A payment text and the payment term of its lines.
struct Payment {
    const char* pgto;
    const char* term; // TIPO_PAGAMENTO
};
// order() looks the term up by exact text, so the payment texts it sets itself (CH, DN,
// 30/60/90DP) have to stay in this table; an unknown text falls back to term 1.
const Payment kPayments[] = {
    {"DN", "1"},         {"CH", "1"},         {"30DP", "2"},          {"30/60DP", "3"},
    {"30/60/90DP", "4"}, {"CH-30/60DP", "3"}, {"DN-30/60/90DP", "4"}, {"28/56DP", "3"},
};
constexpr int kPaymentCount = sizeof(kPayments) / sizeof(kPayments[0]);

// The position is the stage number used throughout order(): 0 APTO, 2 EXCLUIR, 3 IMPRESSO, 7
// CARREGADO, 9 ENT.BALCAO. Its comparisons take 3 and above as printed or later, and its weights
// table follows the same sequence, so moving an entry affects both.
const QStringList kStatuses = {"APTO",      "ANALISANDO", "EXCLUIR",   "IMPRESSO", "SEPARADO",
                               "CONFERIDO", "EMBALADO",   "CARREGADO", "ENTREGUE", "ENT.BALCAO"};

// `status` has to be spelled as in kStatuses; otherwise the stage lookup in order() gives -1.
struct Scenario {
    const char* status;
    const char* description;
};

// The fixed first orders of every centre. Indexes are used by the order builder below.
const Scenario kScenarios[] = {
    {"APTO", "APTO, not launched, lines in every price band, 30/60/90DP, OBS with \"PS: Imposto Incluso\""},
    {"ANALISANDO", "ANALISANDO, header status ANALISE, authorisation \"CLIENTE ALTERADO\""},
    {"EXCLUIR", "EXCLUIR, header status CANCELADO, not written off (cancelled-orders list)"},
    {"IMPRESSO", "IMPRESSO, launched, printed once"},
    {"SEPARADO", "SEPARADO, launched"},
    {"CONFERIDO", "CONFERIDO, launched, checked in the WMS"},
    {"EMBALADO", "EMBALADO, launched, not in any load (ready for a new load)"},
    {"CARREGADO", "CARREGADO, in an open load (lot in ABERTURA)"},
    {"ENTREGUE", "ENTREGUE, written off, invoiced, in a closed load"},
    {"ENT.BALCAO", "ENT.BALCAO, written off, invoiced"},
    {"APTO", "APTO, client not validated (FLAG > 0), incomplete lot (LOTE_COMPLETO NÃO)"},
    {"APTO", "APTO, header without lines (target of pedidos_sem_itens)"},
    {"APTO", "APTO, exchange order (TROCA) with exchange items"},
    {"APTO", "APTO, telesales order (VEND_EXTRA), payment CH, authorisation \"AUTORIZADO P|M|...\""},
    {"APTO", "APTO, payment DN, order file (ARQUIVO_XML), authorisation \"REAUTORIZADO\""},
    {"APTO", "APTO, handheld order without host header"},
    {"APTO", "APTO, observation longer than 3000 characters"},
    {"EMBALADO", "EMBALADO, invoiced (NUMERO_NFE > 0), stock reserved"},
    {"APTO", "APTO, CODDH of 25 characters (longer than the 20 of a selection entry)"},
    {"CARREGADO", "CARREGADO, in an open load whose lot has left ABERTURA"},
};
constexpr int kScenarioCount = sizeof(kScenarios) / sizeof(kScenarios[0]);

// Qt numbers Monday 1 to Sunday 7; the modulo turns Sunday into 0 before 1 is added, so Monday
// gives 2 and Sunday 1.
QString weekdayDigit(const QDate& d) {
    return QString::number(d.dayOfWeek() % 7 + 1);
} // 1 Sunday .. 7 Saturday

QString randomName(SplitMix64& g) {
    return pickText(g, kFirstNames) + u' ' + pickText(g, kSurnames) + u' ' + pickText(g, kSurnames);
}

// Appends the EAN-13 check digit, with weights 1 and 3 alternating from the left. For 789123456789
// the sum is 135, so the digit is 5; the outer modulo turns 10 into 0 when the sum ends in 0.
QString eanWithCheck(const QString& twelve) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve.at(i).unicode() - '0') * (i % 2 ? 3 : 1);
    return twelve + QChar('0' + (10 - sum % 10) % 10);
}

} // namespace

int DemoGenerator::scenarioCount() {
    return kScenarioCount;
}

QString DemoGenerator::scenarioDescription(int index) {
    if (index < 0 || index >= kScenarioCount)
        return {};
    return QString::fromUtf8(kScenarios[index].description);
}

// Turns a tax number into a seven-digit key. The digits are padded with zeros on the left to 14;
// the first twelve form four groups of three, each reduced to one digit, followed by the last two
// digits and a count of zeros and ones. 12.345.678/0001-95 gives groups 6, 6, 6, 1, then 95, then
// one match: 6661951. A CPF such as 123.456.789-09 starts with the padding group 000, which
// becomes 1, and gives 1666092.
QString DemoGenerator::deliveryKey(const QString& cpfCnpj) {
    QString d = digitsOf(cpfCnpj).right(14);
    d = QString(14 - d.size(), u'0') + d;
    QString key;
    for (int pos = 0; pos < 12; pos += 3) {
        int value = 0;
        for (int k = 0; k < 3; ++k)
            value += d.at(pos + k).unicode() - '0';
        if (value == 0)
            value = 1;
        while (value > 9) {
            int s = 0;
            for (int v = value; v > 0; v /= 10)
                s += v % 10;
            value = s == 0 ? 1 : s;
        }
        key += QChar('0' + value);
    }
    // The last two digits go in before the count, so a 0 or 1 among them counts too; with six
    // digits the count stays one digit.
    key += d.mid(12, 2);
    const auto zerosOnes =
        std::count_if(key.begin(), key.end(), [](QChar c) { return c == u'0' || c == u'1'; });
    return key + QChar('0' + static_cast<int>(zerosOnes));
}

// Stores the settings first, because the make functions read them to size their lists. The four
// calls use separate streams and do not read each other's lists, but order() and loads() need
// their results. At least one line per order is enforced, since order() draws a count from 1 to 2
// * m_linesPerOrder - 1.
DemoGenerator::DemoGenerator(std::uint64_t seed, QDate referenceDate, int defaultCentreOrders,
                             int linesPerOrder)
    : m_seed(seed), m_reference(referenceDate), m_defaultCentreOrders(defaultCentreOrders),
      m_linesPerOrder(std::max(1, linesPerOrder)) {
    makeClients();
    makeSellers();
    makeProducts();
    makeFleet();
}

void DemoGenerator::makeClients() {
    SplitMix64 g(SplitMix64::mix(m_seed, ClientsStream));
    // One client for every eight orders, within limits: 8000 orders give 1000 clients, 100 orders
    // still give 80. The lower limit also leaves each scenario a client of its own.
    const int count = std::clamp(m_defaultCentreOrders / 8, 80, 20000);
    QSet<QString> used;
    m_clients.reserve(count);
    for (int i = 0; i < count; ++i) {
        DemoClient c;
        c.codigo = 1001 + i;
        const bool firm = g.chance(60) || i == 0;
        // Draws again until the number is unused and passes the validator, which also refuses one
        // repeated digit. The set holds bare digits, so punctuation plays no part in the
        // comparison.
        for (;;) {
            QString number;
            if (firm) {
                // Eight random digits and 0001 make the twelve that cnpjCheckDigits needs; a
                // shorter base would get no check digits and never pass the loop's test.
                const QString base = digits(g, 8) + QStringLiteral("0001");
                number = formatCnpj(base + cnpjCheckDigits(base));
            } else {
                const QString base = digits(g, 9);
                number = formatCpf(base + cpfCheckDigits(base));
            }
            const QString bare = digitsOf(number);
            if (!used.contains(bare) && (firm ? isValidCnpj(number) : isValidCpf(number))) {
                used.insert(bare);
                c.cpfCnpj = number;
                break;
            }
        }
        // The first 22 clients take the cities in table order, so each city has at least one
        // client; the rest draw one.
        const City& city = kCities[i < kCityCount ? i : static_cast<int>(g.below(kCityCount))];
        c.uf = QString::fromLatin1(city.uf);
        c.cidade = QString::fromUtf8(city.nome);
        if (firm) {
            const QString owner = pickText(g, kSurnames);
            // `owner` is reused in both names so that they belong together, while the firm word is
            // drawn again and may differ.
            c.nomeRazao = (pickText(g, kFirmWords) + u' ' + owner + u' ' + pickText(g, kFirmTails)).left(50);
            c.fantasia = (pickText(g, kFirmWords) + u' ' + owner).left(30);
        } else {
            c.nomeRazao = randomName(g).left(50);
            c.fantasia = c.nomeRazao.left(30);
        }
        c.nomePopular =
            (pickText(g, kFirstNames) + QStringLiteral(" DA ") + pickText(g, kFirmWords)).left(30);
        c.telefone = QStringLiteral("(%1) 3%2-%3")
                         .arg(c.uf == u"AL"   ? 82
                              : c.uf == u"PE" ? 81
                              : c.uf == u"SE" ? 79
                              : c.uf == u"BA" ? 75
                                              : 83)
                         .arg(digits(g, 3), digits(g, 4));
        c.flag = (i == 1 || g.chance(5)) ? g.range(1, 3) : 0;
        c.endereco = pickText(g, kStreets);
        c.numero = g.chance(8) ? QStringLiteral("S/N") : QString::number(g.range(1, 2999));
        c.bairro = pickText(g, kDistricts);
        c.cep = QString::fromLatin1(city.cep) + u'-' + digits(g, 3);
        c.localReferencia = pickText(g, kReferences);
        m_clients.append(c);
    }
}

// Adds sellers in a fixed order, because the first name comes from the position in m_sellers. All
// of them land in m_sellers, while m_fieldSellers and m_telesales list the codes that orders may
// use.
void DemoGenerator::makeSellers() {
    SplitMix64 g(SplitMix64::mix(m_seed, SellersStream));
    // Two supervisors, ten field sellers under them, two telesales sellers, one inactive seller.
    const int supervisors[] = {10, 20};
    auto add = [&](int codigo, const QString& funcao, int supervisao, bool televendas, bool ativo) {
        DemoSeller s;
        s.codigo = codigo;
        const QString first = kSellerFirst.at(m_sellers.size() % kSellerFirst.size());
        const QString name = first + u' ' + pickText(g, kSurnames);
        // Some names carry a region after " - ", which the routing page cuts off.
        s.nome = (g.chance(40) || codigo == 101
                      ? name + QStringLiteral(" - ") + QString::fromUtf8(kCities[g.below(kCityCount)].nome)
                      : name)
                     .left(50);
        s.funcao = funcao;
        s.codFornecedor = 500 + codigo;
        s.ativo = ativo ? QStringLiteral("SIM") : QStringLiteral("NÃO");
        s.supervisao = supervisao;
        s.televendas = televendas ? QStringLiteral("SIM") : QStringLiteral("NÃO");
        // The last two digits of the code, zero-padded: 1042 gives 42 and 3105 gives 05. Sellers
        // can share a value (101, 801 and 9001 give 01), so it does not identify one.
        s.codordem = QStringLiteral("%1").arg(codigo % 100, 2, 10, QLatin1Char('0'));
        m_sellers.append(s);
    };
    add(supervisors[0], QStringLiteral("SUPERVISOR"), supervisors[0], false, true);
    add(supervisors[1], QStringLiteral("SUPERVISOR"), supervisors[1], false, true);
    const int field[] = {101, 102, 115, 123, 207, 214, 230, 1042, 3105, 9001};
    for (int i = 0; i < 10; ++i) {
        add(field[i], QStringLiteral("VENDEDOR"), supervisors[i % 2], false, true);
        m_fieldSellers.append(field[i]);
    }
    add(801, QStringLiteral("TELEVENDAS"), supervisors[0], true, true);
    add(802, QStringLiteral("TELEVENDAS"), supervisors[1], true, true);
    m_telesales = {801, 802};
    // Added to m_sellers only: seller 7 is in neither code list, so no order refers to it.
    add(7, QStringLiteral("VENDEDOR"), supervisors[0], false, false);
}

// Builds the product list in two blocks: first the base products, then their price-band rows.
// stockFor() and order() rely on this, treating an index below m_baseProducts as a base product.
void DemoGenerator::makeProducts() {
    SplitMix64 g(SplitMix64::mix(m_seed, ProductsStream));
    // One base product per hundred orders, from 60 to 1500. The upper limit also keeps n well
    // below a million, so the leading digit of a code stays the band.
    m_baseProducts = std::clamp(m_defaultCentreOrders / 100, 60, 1500);
    m_products.reserve(m_baseProducts * 2);
    // m_bandRows[n] holds the positions in m_products of the band rows made from base product n;
    // an empty list means it has none.
    m_bandRows.resize(m_baseProducts);
    auto slot = [&](DemoProduct& p, int k, bool used) {
        if (!used) {
            p.galpao[k] = p.rua[k] = p.coluna[k] = p.local[k] = QStringLiteral("-----");
            return;
        }
        p.galpao[k] = QStringLiteral("GALPAO %1").arg(g.range(1, 3), 2, 10, QLatin1Char('0'));
        p.rua[k] = QStringLiteral("R%1").arg(g.range(1, 12), 2, 10, QLatin1Char('0'));
        p.coluna[k] = QStringLiteral("C%1").arg(g.range(1, 30), 2, 10, QLatin1Char('0'));
        p.local[k] = QStringLiteral("N%1").arg(g.range(1, 5));
    };
    for (int n = 0; n < m_baseProducts; ++n) {
        const ProductKind& kind = kKinds[n % kKindCount];
        DemoProduct p;
        p.codigo = 1000000 + 1 + n;
        p.codigoReferencia = p.codigo;
        // The kinds repeat every 26 products, and the variant number keeps the names apart: n = 30
        // is kind 4 again, named PNEU 26X1.95 CRAVO M1.
        const int variant = n / kKindCount;
        p.nome = (QString::fromUtf8(kind.nome) + (variant ? QStringLiteral(" M%1").arg(variant) : QString()))
                     .left(40);
        p.tipo = QString::fromUtf8(kind.tipo);
        p.cor = pickText(g, kColours);
        p.fabricante = pickText(g, kMakers);
        p.filo = QString::fromLatin1(kind.filo);
        const double cash = money(kind.price * (0.85 + 0.3 * g.unit()));
        // Each later payment term costs 4 percent of the cash price more: 100 becomes 100, 104,
        // 108 and 112.
        for (int t = 0; t < 4; ++t)
            p.prices[t] = money(cash * (1.0 + 0.04 * t));
        p.unidade = p.filo == u"B" && p.nome.startsWith(u"BICI") ? QStringLiteral("UN")
                                                                 : pickText(g, {"UN", "PC", "JG", "CX"});
        p.unidadePeso = kind.kg ? QStringLiteral("KG") : QStringLiteral("G");
        // Kilograms keep three decimals and grams none, so both are rounded to one gram.
        p.peso = kind.kg ? std::round(kind.weight * (0.9 + 0.2 * g.unit()) * 1000.0) / 1000.0
                         : std::round(kind.weight * (0.9 + 0.2 * g.unit()));
        slot(p, 0, true);
        slot(p, 1, g.chance(40));
        slot(p, 2, g.chance(15));
        p.cd = g.chance(80) ? QStringLiteral("COMERCIAL") : QStringLiteral("DEPOSITO");
        p.barra = eanWithCheck(QStringLiteral("789") + digits(g, 9));
        m_products.append(p);
    }
    // Price-band rows: every band P50..P90 gets products; each names its base product.
    for (int n = 0; n < m_baseProducts; ++n) {
        const int bands = n % 3 == 0 ? 2 : (g.chance(25) ? 1 : 0);
        for (int b = 0; b < bands; ++b) {
            // Bands run from 5 to 9. For n = 0 they are 5 and 7, for n = 9 they are 8 and 5; the
            // step of 2 keeps a product's two bands different, and the first 15 products already
            // cover all five.
            const int band = 5 + (n / 3 + b * 2) % 5;
            // A copy, because the append below may move the list's memory. Name, reference code,
            // weight and storage places stay those of the base product.
            DemoProduct p = m_products[n];
            p.codigo = band * 1000000 + 1 + n;
            // Each band takes off another 5 percent: band 5 costs 0.95 of the base price, band 9
            // 0.75.
            const double factor = 1.0 - 0.05 * (band - 4);
            for (double& price : p.prices)
                price = money(price * factor);
            p.barra = eanWithCheck(QStringLiteral("789") + digits(g, 9));
            // The size before the append is the position the new row will get, so this line has to
            // come first.
            m_bandRows[n].append(m_products.size());
            m_products.append(p);
        }
    }
}

void DemoGenerator::makeFleet() {
    SplitMix64 g(SplitMix64::mix(m_seed, FleetStream));
    const QStringList drivers = {"JOSÉ CÍCERO DOS SANTOS", "ANTÔNIO MARCOS DA SILVA FERREIRA",
                                 "GENIVALDO LIMA",         "PAULO ROBERTO CAVALCANTE DE ALBUQUERQUE",
                                 "EDNALDO SOUZA",          "MANOEL D'ASSUNÇÃO",
                                 "RAIMUNDO NONATO",        "SEVERINO BARBOSA"};
    // The last driver is the inactive one, and loads() leaves out that last position when it
    // draws; a new active driver must go before it.
    for (int i = 0; i < drivers.size(); ++i)
        m_drivers.append(
            {i + 1, drivers[i], i == drivers.size() - 1 ? QStringLiteral("NÃO") : QStringLiteral("SIM")});
    const QStringList trucks = {"CAMINHÃO 3/4 BAÚ", "CAMINHÃO TOCO", "VAN FURGÃO",
                                "CAMINHÃO TRUCK",   "FIORINO",       "CAMINHÃO 3/4 GRADE"};
    for (int i = 0; i < trucks.size(); ++i) {
        const QString letters = QString(QChar('A' + static_cast<int>(g.below(26)))) +
                                QChar('A' + static_cast<int>(g.below(26))) +
                                QChar('A' + static_cast<int>(g.below(26)));
        // Mercosul plates and the older "ABC-1234" ones.
        const QString placa =
            i % 2 ? letters + u'-' + digits(g, 4)
                  : letters + digits(g, 1) + QChar('A' + static_cast<int>(g.below(26))) + digits(g, 2);
        m_vehicles.append({placa, trucks[i]});
    }
}

// Fills both lists parallel to m_products. The centre index goes into the seed, so the result does
// not depend on which centres were asked for before.
void DemoGenerator::stockFor(int centreIndex, QVector<int>& estoque, QVector<int>& eNeutro) const {
    SplitMix64 g(SplitMix64::mix(m_seed, StockStream, static_cast<std::uint64_t>(centreIndex)));
    estoque.resize(m_products.size());
    eNeutro.resize(m_products.size());
    for (int i = 0; i < m_products.size(); ++i) {
        const bool base = i < m_baseProducts;
        // Band rows get 0 and consume no draws; only base products carry stock. A base row with i
        // % 17 == 3, such as 3 or 20, is blocked below whenever it has stock, without a draw.
        estoque[i] = base ? (g.chance(10) ? 0 : g.range(1, 400)) : 0;
        // A few products with stock are blocked after a shortage (the "Faltas" page).
        eNeutro[i] = base && estoque[i] > 0 && (i % 17 == 3 || g.chance(3)) ? g.range(1, 2) : 0;
    }
}

// `cliente` is a position in the client list. A draw divisible by 5 picks another seller, 1 to 7
// places further on; with ten field sellers that never comes back to the client's own. Client 12
// has seller 115; draw 10 moves 4 places on, to 230.
int DemoGenerator::sellerForClient(int cliente, std::uint64_t draw) const {
    // A client mostly buys from the seller of its route, sometimes from another one.
    const int own = m_fieldSellers[cliente % m_fieldSellers.size()];
    return draw % 5 == 0 ? m_fieldSellers[(cliente + 1 + static_cast<int>(draw % 7)) % m_fieldSellers.size()]
                         : own;
}

// Draws what the handheld determines: key, date, client, seller, payment and order type. The
// result depends only on the arguments and the constructor's data, so order() can ask for centre 0
// and get the same values as the default centre's own order.
DemoGenerator::Handheld DemoGenerator::handheld(int centreIndex, int index) const {
    SplitMix64 g(SplitMix64::mix(m_seed ^ HandheldStream, static_cast<std::uint64_t>(centreIndex) + 1,
                                 static_cast<std::uint64_t>(index)));
    Handheld h;
    const int daysBack = index < kScenarioCount ? index % 20 : static_cast<int>(g.below(60));
    h.data = m_reference.addDays(-daysBack);
    // Time of the handheld's key: hours and minutes drawn, seconds and milliseconds from the
    // index, so keys of one centre do not collide.
    const int hh = g.range(7, 18), mi = g.range(0, 59);
    const int ss = (index / 1000) % 60, ms = index % 1000;
    // The prefix has 18 digits: 8 for the date, 9 for the time and 1 for the weekday. The centre
    // code is added by order().
    h.prefix = h.data.toString(QStringLiteral("yyyyMMdd")) +
               QStringLiteral("%1%2%3%4")
                   .arg(hh, 2, 10, QLatin1Char('0'))
                   .arg(mi, 2, 10, QLatin1Char('0'))
                   .arg(ss, 2, 10, QLatin1Char('0'))
                   .arg(ms, 3, 10, QLatin1Char('0')) +
               weekdayDigit(h.data);
    h.cliente =
        index < kScenarioCount ? index % m_clients.size() : static_cast<int>(g.below(m_clients.size()));
    h.vendedor = sellerForClient(h.cliente, g.next());
    const Payment& pay = kPayments[g.below(kPaymentCount)];
    h.pgto = QString::fromLatin1(pay.pgto);
    const int t = static_cast<int>(g.below(100));
    h.tipo = t < 84   ? QStringLiteral("VENDA")
             : t < 92 ? QStringLiteral("TROCA")
             : t < 97 ? QStringLiteral("TRANSFERENCIA")
                      : QStringLiteral("MOSTRUARIO");
    return h;
}

// Builds one order in steps that lean on earlier ones: the handheld part, the status and what
// follows from its stage, the texts, the scenario overrides, then lines, totals and side rows. An
// index below 20 selects a scenario, whose fixed values replace draws.
DemoOrder DemoGenerator::order(int centreIndex, const QString& centreName, int index) const {
    SplitMix64 g(SplitMix64::mix(m_seed ^ OrderStream, static_cast<std::uint64_t>(centreIndex) + 1,
                                 static_cast<std::uint64_t>(index)));
    const bool scenario = index < kScenarioCount;
    // Every fifth order of another centre is a part of a handheld order of the default centre:
    // same group key, client, seller, date and payment, lines of its own.
    const bool sharedPart = centreIndex > 0 && index % 5 == 0 && index < m_defaultCentreOrders;
    // The index limit matters: centre 0 must have an order with this index for the two to share a
    // group key. The lines still differ, because they come from `g`, which is seeded with this
    // centre.
    const Handheld h = handheld(sharedPart ? 0 : centreIndex, index);

    DemoOrder o;
    o.pedido = firstOrderNumber(centreIndex) + index;
    o.cliente = h.cliente;
    const DemoClient& client = m_clients[o.cliente];
    o.codigoCliente = client.codigo;
    o.codigoVendedor = h.vendedor;
    o.data = h.data;
    // The header date can be one day after the handheld date, but not after the reference date.
    o.dataMestre = g.chance(85) || h.data >= m_reference ? h.data : h.data.addDays(1);
    o.pgto = h.pgto;
    o.tipoPedido = h.tipo;
    const bool longCode = index == 18 || (!scenario && index % 50 == 7);
    o.coddh = h.prefix + DemoGenerator::centreCode(centreName) +
              (longCode ? QStringLiteral("-%1").arg(o.codigoVendedor, 4, 10, QLatin1Char('0')) : QString());
    // A punctuated CPF has 14 characters and a CNPJ 18, so the length tells them apart.
    o.tipoCliente = client.cpfCnpj.size() > 14 ? QStringLiteral("PJ") : QStringLiteral("PF");
    o.loteCompleto = QStringLiteral("SIM");

    if (scenario) {
        o.status = QString::fromLatin1(kScenarios[index].status);
    } else {
        // Shares per kStatuses entry. They must add up to 100, because the loop below has no other
        // end: a draw of 33 passes 25 and 5, leaves 3, and stops at EXCLUIR.
        static const int weights[] = {25, 5, 4, 12, 8, 8, 10, 12, 12, 4};
        int draw = static_cast<int>(g.below(100));
        int s = 0;
        while (draw >= weights[s]) {
            draw -= weights[s];
            ++s;
        }
        o.status = kStatuses[s];
    }
    const int stage = static_cast<int>(kStatuses.indexOf(o.status));
    const bool delivered = o.status == u"ENTREGUE" || o.status == u"ENT.BALCAO";
    o.lancado = (stage >= 3 && stage != 2) || (stage == 0 && !scenario && g.chance(30))
                    ? QStringLiteral("SIM")
                    : QStringLiteral("NÃO");
    if (index == 3)
        o.lancado = QStringLiteral("SIM");
    o.baixado = delivered && (scenario || g.chance(75)) ? QStringLiteral("SIM") : QStringLiteral("NÃO");
    // Centre 2, order 17 gets 210017. The numbers stay unique while a centre has at most 100000
    // orders.
    o.numeroNfe = (stage >= 7 || (stage == 6 && g.chance(20)) || index == 17)
                      ? 10000 + centreIndex * 100000 + index
                      : 0;
    // Scenario 6 must stay uninvoiced to be ready for a new load, and the EMBALADO draw above may
    // have given it a number.
    if (index == 6)
        o.numeroNfe = 0;
    o.statusMestre = o.status == u"EXCLUIR"      ? QStringLiteral("CANCELADO")
                     : o.status == u"ANALISANDO" ? QStringLiteral("ANALISE")
                     : o.baixado == u"SIM"       ? QStringLiteral("FATURADO")
                                                 : QStringLiteral("ABERTO");
    o.impcarreg = stage >= 3 && stage != 2 ? g.range(1, 3) : (g.chance(50) ? -1 : 0);
    if (index == 3)
        o.impcarreg = 1;
    o.reservaEstoque = index == 17 || g.chance(15) ? QStringLiteral("SIM") : QString();
    const auto seller = std::find_if(m_sellers.begin(), m_sellers.end(),
                                     [&](const DemoSeller& s) { return s.codigo == o.codigoVendedor; });
    o.ordemEntrega =
        deliveryKey(client.cpfCnpj) + u'-' + (seller != m_sellers.end() ? seller->codordem : QString());

    // Authorisation texts as the office writes them.
    const QString who = pickText(g, {"MARCOS", "ADRIANA", "GERENCIA", "FINANCEIRO"});
    const QString when = o.data.toString(QStringLiteral("dd/MM/yyyy"));
    switch (index) {
    case 1:
        o.autorizacao = QStringLiteral("CLIENTE ALTERADO DE %1 PARA %2 EM %3")
                            .arg(client.codigo + 1)
                            .arg(client.codigo)
                            .arg(when);
        break;
    case 13:
        o.autorizacao = QStringLiteral("AUTORIZADO P|M|%1 EM %2").arg(who, when);
        break;
    case 14:
        o.autorizacao = QStringLiteral("REAUTORIZADO POR %1 EM %2").arg(who, when);
        break;
    default: {
        const int a = static_cast<int>(g.below(100));
        if (a < 30)
            o.autorizacao = QStringLiteral("AUTORIZADO P/ %1 EM %2").arg(who, when);
        else if (a < 36)
            o.autorizacao = QStringLiteral("AUTORIZADO P|M|%1").arg(who);
        else if (a < 40)
            o.autorizacao = QStringLiteral("REAUTORIZADO - PRAZO ESPECIAL");
        else if (a < 43)
            o.autorizacao = QStringLiteral("CLIENTE ALTERADO");
    }
    }
    if (o.status == u"EXCLUIR")
        o.autorizacao = QStringLiteral("PEDIDO EXCLUIDO A PEDIDO DO CLIENTE - ") + who;

    // Observations: tax-included marks in the handheld's spelling and upper case.
    if (index == 0)
        o.obs = QStringLiteral("ENTREGAR PELA MANHÃ. PS: Imposto Incluso");
    else if (index == 16) {
        // The repeated text grows to at least 3500 characters before the tax mark is added, so the
        // mark lies beyond the first 3000.
        QString text;
        while (text.size() < 3500)
            text += QStringLiteral("CLIENTE PEDE CONFERIR TODOS OS VOLUMES NA ENTREGA E LIGAR ANTES. ");
        o.obs = text + QStringLiteral("PS: IMPOSTO INCLUSO");
    } else {
        const int r = static_cast<int>(g.below(100));
        if (r < 12)
            o.obs = QStringLiteral("PS: Imposto Incluso");
        else if (r < 16)
            o.obs = QStringLiteral("FRETE POR CONTA DO CLIENTE. PS: IMPOSTO INCLUSO");
        else if (r < 30)
            o.obs = pickText(g, {"ENTREGAR PELA MANHÃ", "LIGAR ANTES DE ENTREGAR",
                                 "NÃO ACEITA ENTREGA AOS SÁBADOS", "COBRAR BOLETO ANTERIOR",
                                 "CLIENTE D'ÁVILA PEDE NOTA SEPARADA"});
    }
    // This and the payment changes below must come before the term lookup, so that the lines are
    // priced for the final payment text.
    if (index == 13) {
        o.vendExtra = m_telesales[0];
        o.pgto = QStringLiteral("CH");
    } else if (!scenario && g.chance(8)) {
        o.vendExtra = m_telesales[g.below(m_telesales.size())];
    }
    if (index == 14) {
        o.pgto = QStringLiteral("DN");
        o.arquivoXml = QStringLiteral("pedidos/%1/%2_%3.xml")
                           .arg(o.data.toString(QStringLiteral("yyyyMM")), centreName.toLower())
                           .arg(o.pedido);
    } else if (!scenario && g.chance(6)) {
        o.arquivoXml = QStringLiteral("pedidos/%1/%2_%3.xml")
                           .arg(o.data.toString(QStringLiteral("yyyyMM")), centreName.toLower())
                           .arg(o.pedido);
    }
    if (index == 0)
        o.pgto = QStringLiteral("30/60/90DP");
    if (index == 12)
        o.tipoPedido = QStringLiteral("TROCA");
    if (index == 10 || (!scenario && g.chance(4)))
        o.loteCompleto = QStringLiteral("NÃO");
    o.hasHeader = index != 15 && (scenario || !g.chance(1));

    // Lines.
    QString term = QStringLiteral("1");
    for (const Payment& p : kPayments)
        if (o.pgto == QLatin1String(p.pgto))
            term = QString::fromLatin1(p.term);
    // Term 5 lies outside the four price columns, so the lines take the cash price times 1.12.
    if (o.tipoPedido == u"MOSTRUARIO")
        term = QStringLiteral("5");
    // The range is centred on m_linesPerOrder: 5 gives 1 to 9 lines. Scenario 0 needs more than
    // the five band lines.
    int lineCount = index == 11 ? 0 : (index == 0 ? 7 : g.range(1, 2 * m_linesPerOrder - 1));
    if (!scenario && g.chance(1))
        lineCount = 0;
    QSet<int> usedCodes;
    // Duplicates use up an attempt without adding a line, so the limit ends the loop even with few
    // products; the order may then have fewer lines than drawn.
    for (int attempt = 0; o.lines.size() < lineCount && attempt < 4 * lineCount; ++attempt) {
        const int n = static_cast<int>(o.lines.size());
        int base = static_cast<int>(g.below(m_baseProducts));
        int row = base;
        if (index == 0 && n >= 1 && n <= 5) {
            // One line per band P50..P90: find a base product that has that band.
            const int band = 4 + n;
            // Walks once round the base products from the drawn one. `base` moves along with
            // `row`, since the line's reference code is taken from it.
            for (int k = 0; k < m_baseProducts; ++k) {
                const int b = (base + k) % m_baseProducts;
                const auto it = std::find_if(m_bandRows[b].begin(), m_bandRows[b].end(),
                                             [&](int r) { return m_products[r].codigo / 1000000 == band; });
                if (it != m_bandRows[b].end()) {
                    base = b;
                    row = *it;
                    break;
                }
            }
        } else if (!m_bandRows[base].isEmpty() && g.chance(30)) {
            row = m_bandRows[base][g.below(m_bandRows[base].size())];
        }
        const DemoProduct& p = m_products[row];
        // Compares the sold code, so a base product and its band row may both appear in one order.
        if (usedCodes.contains(p.codigo))
            continue;
        usedCodes.insert(p.codigo);
        DemoLine l;
        l.sequencia = o.lines.size() + 1;
        l.codigo = p.codigo;
        l.codigoReferencia = m_products[base].codigo;
        l.nome = p.nome;
        l.fabricante = p.fabricante;
        l.tipo = p.tipo;
        l.cor = p.cor;
        l.tipoPagamento = term;
        l.quantidade = p.nome.startsWith(u"BICI") ? g.range(1, 4) : g.range(1, 24);
        const int t = term.toInt();
        l.valorOriginal = t >= 1 && t <= 4 ? p.prices[t - 1] : money(p.prices[0] * 1.12);
        // Sold prices around the table price: some below (uses credit), some above.
        const int r = static_cast<int>(g.below(100));
        // Of 100 draws, 60 keep the table price, 20 go down to between 0.93 and 0.99 of it and 20
        // go up to between 1.01 and 1.08.
        l.valorUnitario =
            r < 60 ? l.valorOriginal
                   : money(l.valorOriginal * (r < 80 ? 0.93 + 0.06 * g.unit() : 1.01 + 0.07 * g.unit()));
        l.comissao = pickFrom(g, {3.0, 4.0, 5.0, 6.5, 8.0});
        l.pgto = o.pgto;
        l.cat = g.chance(10) ? pickFrom(g, {2.0, 3.5, 5.0}) : 0;
        l.custo = money(l.valorOriginal * 0.62);
        l.optord = n % 3;
        l.comissaoAdicional = g.chance(5) ? 1.5 : 0;
        o.lines.append(l);
        o.total += l.quantidade * l.valorUnitario;
        o.comissao += l.quantidade * l.valorUnitario * l.comissao / 100.0;
    }
    o.total = std::round(o.total * 10000.0) / 10000.0;
    o.comissao = std::round(o.comissao * 10000.0) / 10000.0;
    // The handheld's expected total: as sent, before any change in the office.
    o.totalEsperado = o.lines.isEmpty() ? money(100 + 900 * g.unit())
                                        : (g.chance(80) ? o.total : money(o.total * (1.0 + 0.1 * g.unit())));
    // Cleared only now, because the expected total above is taken from the sum of the lines.
    if (!o.hasHeader) {
        o.total = 0;
        o.comissao = 0;
    }

    // Items as the handheld sent them: the lines, plus an item that went missing (shortage),
    // or a line sent with a larger quantity.
    for (const DemoLine& l : o.lines)
        o.mobile.append({l.codigo, l.nome, l.fabricante, l.tipo, l.cor, l.quantidade, l.valorUnitario});
    if (o.arquivoXml.isEmpty() && (index == 0 || g.chance(15))) {
        int k = static_cast<int>(g.below(m_baseProducts));
        for (int tries = 0; tries < m_baseProducts && usedCodes.contains(m_products[k].codigo); ++tries)
            k = (k + 1) % m_baseProducts;
        const DemoProduct& p = m_products[k];
        // The search may have gone through all base products without finding a free one; then
        // nothing is added.
        if (!usedCodes.contains(p.codigo))
            o.mobile.append({p.codigo, p.nome, p.fabricante, p.tipo, p.cor, g.range(1, 6), p.prices[0]});
    }
    if (!o.arquivoXml.isEmpty())
        o.mobile.clear();

    // Exchanges (returned goods) recorded against the order's group key.
    if (o.tipoPedido == u"TROCA" || (!scenario && g.chance(3))) {
        const int count = index == 12 ? 2 : g.range(1, 3);
        for (int k = 0; k < count; ++k) {
            const DemoProduct& p = m_products[g.below(m_baseProducts)];
            // Exchanges carry the prefix without the centre code, so those of a shared part meet
            // the default centre's order under one key. Without an invoice the number is 9000 plus
            // the index.
            o.exchanges.append({h.prefix, o.numeroNfe > 0 ? o.numeroNfe : 9000 + index, p.codigo,
                                g.range(1, 3), p.prices[0]});
        }
    }

    // WMS rows for the orders that reached the warehouse.
    o.wmsRow = o.hasHeader && (stage >= 3 || g.chance(20)) && o.status != u"EXCLUIR";
    o.wmsDone = stage >= 5 && stage != 2 ? 1 : 0;
    o.wmsSynced = !g.chance(10);
    // The steps pile up with the stage: SEPARADO has one, EMBALADO three, and from CARREGADO on,
    // ENT.BALCAO included, all four.
    if (stage >= 4 && stage != 2)
        o.warehouseSteps.append(QStringLiteral("SEPARAÇÃO"));
    if (stage >= 5 && stage != 2)
        o.warehouseSteps.append(QStringLiteral("CONFERÊNCIA"));
    if (stage >= 6 && stage != 2)
        o.warehouseSteps.append(QStringLiteral("EMBALAGEM"));
    if (stage >= 7 && stage != 2)
        o.warehouseSteps.append(QStringLiteral("CARREGAMENTO"));
    return o;
}

// Groups the candidates in the sequence given, so the same list in another order gives other
// loads. Candidates with ownLoad travel alone; the rest fill separate open and delivered groups of
// up to eight.
QVector<DemoLoad> DemoGenerator::loads(int centreIndex, const QVector<DemoLoadCandidate>& candidates) const {
    SplitMix64 g(SplitMix64::mix(m_seed, LoadStream, static_cast<std::uint64_t>(centreIndex)));
    QVector<DemoLoad> result;
    int nextLot = 1;
    // Appends one load for a group that must not be empty. Numbers come from result.size() and
    // nextLot, so they follow the order of the calls.
    auto build = [&](const QVector<DemoLoadCandidate>& group, bool closed, bool lotLeftOpening) {
        DemoLoad load;
        load.carregamento = result.size() + 1;
        const DemoDriver& driver = m_drivers[g.below(m_drivers.size() - 1)]; // the inactive one drove none
        load.motorista = driver.nome;
        load.veiculo = m_vehicles[g.below(m_vehicles.size())].placa;
        QDate latest = group.front().data;
        for (const DemoLoadCandidate& c : group)
            latest = std::max(latest, c.data);
        // Departure is the day after the newest order, but no later than the reference date.
        load.dataSaida = std::min(m_reference, latest.addDays(1));
        load.previsao = load.dataSaida.addDays(g.range(1, 4));
        load.kmInicial = g.range(20000, 480000);
        load.vale = g.chance(70) ? money(pickFrom(g, {150.0, 200.0, 250.0, 320.5, 400.0})) : 0;
        load.fechado = closed ? QStringLiteral("SIM") : QStringLiteral("NÃO");
        load.voucherPosted = load.vale > 0 && g.chance(60);
        // Maps a seller to a position in load.lots; a position stays valid when the list grows, a
        // pointer might not.
        std::map<int, int> lotOfSeller;
        for (const DemoLoadCandidate& c : group) {
            auto it = lotOfSeller.find(c.codVendedor);
            if (it == lotOfSeller.end()) {
                DemoLot lot;
                // Runs on across the loads, so a lot number occurs once per call of loads().
                lot.numero = nextLot++;
                lot.codVendedor = c.codVendedor;
                lot.status = closed
                                 ? QStringLiteral("BAIXADO")
                                 : (lotLeftOpening ? QStringLiteral("FATURADO") : QStringLiteral("ABERTURA"));
                lot.dataAbertura = load.dataSaida.addDays(-1);
                it = lotOfSeller.emplace(c.codVendedor, load.lots.size()).first;
                load.lots.append(lot);
            }
            load.lots[it->second].pedidos.append(c.pedido);
            const bool known = std::any_of(load.route.begin(), load.route.end(), [&](const DemoRouteStop& s) {
                return s.uf == c.uf && s.cidade == c.cidade;
            });
            if (!known)
                load.route.append({static_cast<int>(load.route.size()) + 1, c.uf, c.cidade});
        }
        // The voucher sits on the first lot; the sum over the lots is the load's voucher.
        load.lots.front().vale = load.vale;
        result.append(load);
    };
    QVector<DemoLoadCandidate> open, closed;
    int openLoads = 0;
    for (const DemoLoadCandidate& c : candidates) {
        // Tested before `delivered`: such a candidate gets an open load to itself, and the value 2
        // moves its lot on to FATURADO. These loads do not count in openLoads.
        if (c.ownLoad) {
            build({c}, false, c.ownLoad == 2);
            continue;
        }
        QVector<DemoLoadCandidate>& group = c.delivered ? closed : open;
        group.append(c);
        if (group.size() >= 8) {
            // The counter rises for open loads only, as && stops at a delivered group; the fourth,
            // eighth and so on have their lots at FATURADO.
            build(group, c.delivered, !c.delivered && ++openLoads % 4 == 0);
            group.clear();
        }
    }
    if (!open.isEmpty())
        build(open, false, ++openLoads % 4 == 0);
    if (!closed.isEmpty())
        build(closed, true, false);
    return result;
}

} // namespace varnelo::schema
