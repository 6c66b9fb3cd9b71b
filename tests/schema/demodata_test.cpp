// The demo data: valid taxpayer numbers, the same data from the same seed, and every situation
// the order inbox needs present in the databases.

#include "schema/brdocuments.h"
#include "schema/demogenerator.h"
#include "schematestdb.h"

#include <QCryptographicHash>
#include <QSet>
#include <gtest/gtest.h>

namespace varnelo::schema::test {
namespace {

using firebird::Attachment;

// Runs one table of numbers through both validators. It mixes punctuated and bare spellings,
// numbers with a wrong last digit, and numbers that are too short: 1234567890 has ten digits
// instead of eleven, and 12.345.678/0001 lacks its two check digits.
TEST(BrDocuments, CheckDigits) {
    const struct {
        const char* number;
        bool cpf;
        // Numbers made of one repeated digit are expected to be invalid although their arithmetic
        // works out. For 111.111.111-11 the first weighted sum is 54, remainder 10 by 11, which
        // gives check digit 1, and the second is 65, again remainder 10 and digit 1. The
        // validators therefore need a rule beyond the check digits.
        bool valid;
    } cases[] = {
        {"123.456.789-09", true, true},       {"529.982.247-25", true, true},
        {"52998224725", true, true},          {"529.982.247-24", true, false},
        {"111.111.111-11", true, false},      {"1234567890", true, false},
        {"12.345.678/0001-95", false, true},  {"11.222.333/0001-81", false, true},
        {"11222333000181", false, true},      {"11.222.333/0001-80", false, false},
        {"00.000.000/0000-00", false, false}, {"12.345.678/0001", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const QString n = QString::fromLatin1(c.number);
        // The cpf flag picks the validator, so a row tests one function only and says nothing
        // about the other.
        EXPECT_EQ(c.cpf ? isValidCpf(n) : isValidCnpj(n), c.valid);
    }
    // Weights 10 down to 2 give the sum 210, remainder 1 by 11, and a remainder below 2 gives
    // digit 0. With that 0 appended, weights 11 down to 2 give 255, remainder 2, so the second
    // digit is 11 - 2 = 9.
    EXPECT_EQ(cpfCheckDigits(QStringLiteral("123456789")), QStringLiteral("09"));
    // Weights 5 4 3 2 9 8 7 6 5 4 3 2 give 102, remainder 3 by 11, so the first digit is 8. With
    // the 8 appended and a leading weight of 6, the sum is 120, remainder 10, which gives 1.
    EXPECT_EQ(cnpjCheckDigits(QStringLiteral("112223330001")), QStringLiteral("81"));
    // Eight digits instead of nine yield an empty string, not a partial result. QString() compares
    // equal to an empty string, so null and empty both pass.
    EXPECT_EQ(cpfCheckDigits(QStringLiteral("12345678")), QString());
    EXPECT_EQ(formatCnpj(QStringLiteral("11222333000181")), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(formatCpf(QStringLiteral("52998224725")), QStringLiteral("529.982.247-25"));
}

// The key is taken from the punctuated number, and both kinds of number give seven digits.
TEST(DemoGenerator, DeliveryKeyOfTheClient) {
    EXPECT_EQ(DemoGenerator::deliveryKey(QStringLiteral("12.345.678/0001-95")), QStringLiteral("6661951"));
    EXPECT_EQ(DemoGenerator::deliveryKey(QStringLiteral("123.456.789-09")), QStringLiteral("1666092"));
}

TEST(DemoGenerator, SameSeedSameDataOtherSeedOtherData) {
    // All three generators get the same arguments except for the seed, so a difference between a
    // and c can come from nothing else.
    const DemoGenerator a(77, kReference, 300, 8), b(77, kReference, 300, 8), c(78, kReference, 300, 8);
    // Has to be an ASSERT: the loop uses the indexes of a on b and must not start when the sizes
    // differ.
    ASSERT_EQ(a.clients().size(), b.clients().size());
    bool clientsDiffer = false;
    for (int i = 0; i < a.clients().size(); ++i) {
        EXPECT_EQ(a.clients()[i].cpfCnpj, b.clients()[i].cpfCnpj);
        EXPECT_EQ(a.clients()[i].nomeRazao, b.clients()[i].nomeRazao);
        // One differing client is enough. Two seeds may agree on a single client by chance, so the
        // difference is collected over the whole list and checked once after the loop.
        clientsDiffer = clientsDiffer || a.clients()[i].cpfCnpj != c.clients()[i].cpfCnpj;
    }
    EXPECT_TRUE(clientsDiffer);
    // The loop below goes down from 299 in steps of 13. As 299 is 23 * 13, it visits 24 orders and
    // ends exactly at order 0.
    bool ordersDiffer = false;
    // Orders are made one by one from their own stream: the order of the calls does not matter.
    for (int i = 299; i >= 0; i -= 13) {
        const DemoOrder x = a.order(1, QStringLiteral("ARAPIRACA"), i),
                        y = b.order(1, QStringLiteral("ARAPIRACA"), i);
        EXPECT_EQ(x.coddh, y.coddh);
        EXPECT_EQ(x.status, y.status);
        EXPECT_EQ(x.lines.size(), y.lines.size());
        // Compares with a tolerance of a few units in the last place, as the total is a
        // floating-point number.
        EXPECT_DOUBLE_EQ(x.total, y.total);
        ordersDiffer = ordersDiffer || x.coddh != c.order(1, QStringLiteral("ARAPIRACA"), i).coddh;
    }
    EXPECT_TRUE(ordersDiffer);
}

// A digest of the rows of the tables that carry generated data.
QByteArray digest(Attachment& db) {
    // One hash runs through all the queries, so the result depends on their sequence as well as on
    // the rows. Two digests can be compared only when both come from this same list.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The sort order is part of the check: SQL promises no row order without "order by", and the
    // same rows in another order would give another digest. As the queries use "select *", a new
    // column joins the digest by itself, while a new table with generated data has to be added
    // here.
    const char* queries[] = {
        "select * from pedidos_palm order by pedido",
        "select * from pedidos_mestre order by pedido",
        "select * from pedidos_produtos order by cod_pedido, sequencia",
        "select * from clientes order by codigo",
        "select * from produtos order by codigo",
        "select * from lotes_mestre order by numero",
        "select * from lotes_roteamento order by num_carregamento, ordem",
        "select * from pedidos_mobile order by coddh, codigo, quantidade",
    };
    for (const char* q : queries) {
        firebird::Transaction tr(db);
        tr.start();
        firebird::Statement st(tr, QString::fromLatin1(q));
        // Each value is followed by the byte 0x1f, which marks where a column ends. Without it the
        // columns "ab", "c" and "a", "bc" would both feed "abc" to the hash and look equal.
        st.openCursor();
        while (st.fetch())
            for (int c = 0; c < st.columnCount(); ++c)
                hash.addData(st.value(c).toString().toUtf8() + '\x1f');
        // The cursor is closed before the commit ends the transaction it reads in.
        st.closeCursor();
        tr.commit();
    }
    return hash.result();
}

// Builds three complete sets, two with the same options and one with another seed, and compares
// them centre by centre through digest(). The order counts are lowered because of the three
// builds.
TEST(DemoSetBuild, SameSeedGivesTheSameDatabases) {
    QTemporaryDir dir;
    DemoOptions o = smallOptions();
    o.orders = 40;
    o.otherCentreOrders = 25;
    // Every set needs a folder of its own, since a build into a folder that already holds a set
    // replaces that set.
    const DemoSet first = createDemoSet(dir.filePath(QStringLiteral("a")), o);
    const DemoSet second = createDemoSet(dir.filePath(QStringLiteral("b")), o);
    // The seed is the only option that changes, so a different digest in the third set is due to
    // the seed alone.
    o.seed += 1;
    const DemoSet other = createDemoSet(dir.filePath(QStringLiteral("c")), o);
    // Centres are paired by index. The sets agree in everything but the seed, so the same index
    // stands for the same centre in each.
    for (int c = 0; c < first.centres.size(); ++c) {
        SCOPED_TRACE(first.centres[c].name.toStdString());
        Attachment a = attach(first.centres[c].database), b = attach(second.centres[c].database),
                   x = attach(other.centres[c].database);
        // Equal digests mean that the rows read by all the queries agree. On a mismatch the digest
        // cannot tell which table differs; run its queries one at a time to find out.
        EXPECT_EQ(digest(a), digest(b));
        EXPECT_NE(digest(a), digest(x));
    }
}

// Uniqueness is checked within one database: the list of seen numbers starts empty for each
// centre, so the same client may appear in several centres.
TEST(DemoData, EveryClientHasAValidUniqueCpfOrCnpj) {
    const DemoSet& set = sharedDemoSet();
    for (const DemoCentre& centre : set.centres) {
        SCOPED_TRACE(centre.name.toStdString());
        Attachment db = attach(centre.database);
        firebird::Transaction tr(db);
        tr.start();
        firebird::Statement st(tr, QStringLiteral("select cpf_cnpj from clientes"));
        st.openCursor();
        // Holds bare digits, so two spellings of one number count as a duplicate: 529.982.247-25
        // and 52998224725 are the same entry.
        QSet<QString> seen;
        // Both kinds are counted so that a set with only CPFs or only CNPJs fails, even if each
        // number is valid by itself.
        int cpfs = 0, cnpjs = 0;
        while (st.fetch()) {
            const QString n = st.value(0).toString();
            const QString bare = digitsOf(n);
            // Eleven digits mean a CPF; all other lengths go to the CNPJ check. A number of a
            // wrong length therefore fails there, as the twelve digits of 12.345.678/0001 do in
            // the table above.
            EXPECT_TRUE(bare.size() == 11 ? isValidCpf(n) : isValidCnpj(n)) << n.toStdString();
            (bare.size() == 11 ? cpfs : cnpjs) += 1;
            EXPECT_FALSE(seen.contains(bare)) << n.toStdString();
            seen.insert(bare);
        }
        st.closeCursor();
        tr.commit();
        EXPECT_GT(cpfs, 0);
        EXPECT_GT(cnpjs, 0);
    }
}

// Situations the order inbox acts on; each must occur in every centre unless marked as default-only.
TEST(DemoData, CoversTheSituationsOfTheInbox) {
    // Some rows check rules between tables. A header total may differ by at most 0.01 from the sum
    // of quantity times unit price: lines of 2 x 10.00 and 1 x 5.50 need 25.50, and 25.52 fails. A
    // header without lines needs a total of 0, because coalesce turns the missing sum into 0.
    // Product codes from 5000000 up are band rows that name a base product below 5000000 in
    // codigo_referencia, and each order line needs both of its codes in produtos.
    const struct {
        // Shown in the trace when a case fails, as the failed comparison itself only reports a
        // count of 0.
        const char* name;
        // The situation is present when the result is above 0, and the queries reach that in three
        // ways. A plain count counts matching rows. A "having" drops the only row when its
        // condition fails, so one distinct tipo_pedido gives no row, which has to read as 0. For
        // rules without exceptions the query selects from rdb$database, which has exactly one row:
        // "not exists" keeps it, giving 1, when no row breaks the rule, and a single offender
        // gives 0.
        const char* sql; // counts rows that show the situation
        // False limits the case to the first centre of the set. This holds for the closed loads,
        // the voucher postings and the WMS order to send.
        bool everyCentre;
    } cases[] = {
        {"status APTO", "select count(*) from pedidos_palm where status = 'APTO'", true},
        {"status ANALISANDO", "select count(*) from pedidos_palm where status = 'ANALISANDO'", true},
        {"status EXCLUIR", "select count(*) from pedidos_palm where status = 'EXCLUIR'", true},
        {"status IMPRESSO", "select count(*) from pedidos_palm where status = 'IMPRESSO'", true},
        {"status SEPARADO", "select count(*) from pedidos_palm where status = 'SEPARADO'", true},
        {"status CONFERIDO", "select count(*) from pedidos_palm where status = 'CONFERIDO'", true},
        {"status EMBALADO", "select count(*) from pedidos_palm where status = 'EMBALADO'", true},
        {"status CARREGADO", "select count(*) from pedidos_palm where status = 'CARREGADO'", true},
        {"status ENTREGUE", "select count(*) from pedidos_palm where status = 'ENTREGUE'", true},
        {"status ENT.BALCAO", "select count(*) from pedidos_palm where status = 'ENT.BALCAO'", true},
        {"launched", "select count(*) from pedidos_palm where lancado = 'SIM'", true},
        {"not launched", "select count(*) from pedidos_palm where lancado = 'NÃO'", true},
        {"written off", "select count(*) from pedidos_mestre where baixado = 'SIM'", true},
        {"not written off", "select count(*) from pedidos_mestre where baixado = 'NÃO'", true},
        {"no header row left null",
         "select count(*) from rdb$database where not exists (select 1 from pedidos_mestre where baixado is "
         "null)",
         true},
        {"cancelled header",
         "select count(*) from pedidos_mestre where status = 'CANCELADO' and baixado = 'NÃO'", true},
        {"header status ANALISE", "select count(*) from pedidos_mestre where status = 'ANALISE'", true},
        {"handheld order without header",
         "select count(*) from pedidos_palm p where not exists (select 1 from pedidos_mestre m where "
         "m.pedido = p.pedido)",
         true},
        {"header without lines",
         "select count(*) from pedidos_mestre m where not exists (select 1 from pedidos_produtos i where "
         "i.cod_pedido = m.pedido)",
         true},
        {"tax included, handheld spelling",
         "select count(*) from pedidos_palm where obs like '%PS: Imposto Incluso%'", true},
        {"tax included, upper case",
         "select count(*) from pedidos_palm where obs like '%PS: IMPOSTO INCLUSO%'", true},
        {"authorised", "select count(*) from pedidos_mestre where autorizacao starting with 'AUTORIZADO P'",
         true},
        {"authorised |M|", "select count(*) from pedidos_mestre where autorizacao like 'AUTORIZADO P|M|%'",
         true},
        {"re-authorised", "select count(*) from pedidos_mestre where autorizacao like '%REAUTORIZADO%'",
         true},
        {"client changed", "select count(*) from pedidos_mestre where autorizacao like '%CLIENTE ALTERADO%'",
         true},
        {"client not validated", "select count(*) from clientes where flag > 0", true},
        {"incomplete lot", "select count(*) from pedidos_palm where lote_completo = 'NÃO'", true},
        {"payment DN", "select count(*) from pedidos_palm where pgto = 'DN'", true},
        {"payment CH", "select count(*) from pedidos_palm where pgto like '%CH%'", true},
        {"payment 30/60/90DP", "select count(*) from pedidos_palm where pgto like '%30/60/90DP'", true},
        {"order types",
         "select count(distinct tipo_pedido) from pedidos_palm having count(distinct tipo_pedido) >= 2",
         true},
        {"order file", "select count(*) from pedidos_palm where arquivo_xml is not null", true},
        {"invoiced", "select count(*) from pedidos_mestre where numero_nfe > 0", true},
        {"telesales order", "select count(*) from pedidos_mestre where vend_extra > 0", true},
        {"stock reserved", "select count(*) from pedidos_mestre where reserva_estoque = 'SIM'", true},
        {"printed", "select count(*) from pedidos_mestre where impcarreg > 0", true},
        {"never printed", "select count(*) from pedidos_mestre where impcarreg is null", true},
        {"delivery order",
         "select count(*) from pedidos_mestre where char_length(ordem_entrega) = 10 and "
         "substring(ordem_entrega from 8 for 1) = '-'",
         true},
        {"code longer than 20", "select count(*) from pedidos_palm where char_length(coddh) > 20", true},
        {"supervisors", "select count(*) from vendedores where funcao = 'SUPERVISOR' having count(*) >= 2",
         true},
        {"sellers under supervisors",
         "select count(*) from vendedores v join vendedores s on s.codigo = v.supervisao and s.funcao = "
         "'SUPERVISOR' where v.codigo <> s.codigo",
         true},
        {"telesales sellers", "select count(*) from vendedores where televendas = 'SIM'", true},
        {"inactive seller", "select count(*) from vendedores where ativo = 'NÃO'", true},
        {"seller name with region", "select count(*) from vendedores where nome like '% - %'", true},
        {"family B", "select count(*) from produtos where filo = 'B'", true},
        {"family K", "select count(*) from produtos where filo = 'K'", true},
        {"family M", "select count(*) from produtos where filo = 'M'", true},
        {"family O", "select count(*) from produtos where filo = 'O'", true},
        {"tyres", "select count(*) from produtos where nome starting with 'PNEU'", true},
        {"bicycles", "select count(*) from produtos where nome starting with 'BICI'", true},
        {"mounted kits", "select count(*) from produtos where nome like '%KIT MONTADO%'", true},
        {"rims", "select count(*) from produtos where nome starting with 'ARO '", true},
        {"lamps", "select count(*) from produtos where nome like '%FAROL%'", true},
        {"weights in KG", "select count(*) from produtos where unidadepeso = 'KG'", true},
        {"weights in grams", "select count(*) from produtos where unidadepeso <> 'KG'", true},
        {"unused slots", "select count(*) from produtos where galpao2 = '-----'", true},
        {"used second slots", "select count(*) from produtos where galpao2 <> '-----'", true},
        {"blocked products with stock",
         "select count(*) from produtos where e_neutro > 0 and estoque_atual > 0", true},
        {"band rows name their base",
         "select count(*) from produtos b join produtos r on r.codigo = b.codigo_referencia where b.codigo "
         ">= 5000000 and r.codigo < 5000000",
         true},
        {"normal band in lines", "select count(*) from pedidos_produtos where codigo < 5000000", true},
        {"band P50 in lines",
         "select count(*) from pedidos_produtos where codigo between 5000000 and 5999999", true},
        {"band P60 in lines",
         "select count(*) from pedidos_produtos where codigo between 6000000 and 6999999", true},
        {"band P70 in lines",
         "select count(*) from pedidos_produtos where codigo between 7000000 and 7999999", true},
        {"band P80 in lines",
         "select count(*) from pedidos_produtos where codigo between 8000000 and 8999999", true},
        {"band P90 in lines", "select count(*) from pedidos_produtos where codigo >= 9000000", true},
        {"every line's product exists",
         "select count(*) from rdb$database where not exists (select 1 from pedidos_produtos i where not "
         "exists (select 1 from produtos p where p.codigo = i.codigo) or not exists (select 1 from produtos "
         "p where p.codigo = i.codigo_referencia))",
         true},
        {"prices below table", "select count(*) from pedidos_produtos where valor_unitario < valor_original",
         true},
        {"prices above table", "select count(*) from pedidos_produtos where valor_unitario > valor_original",
         true},
        {"header totals are the sum of lines",
         "select count(*) from rdb$database where not exists (select 1 from pedidos_mestre m where "
         "abs(m.total - coalesce((select sum(quantidade * valor_unitario) from pedidos_produtos where "
         "cod_pedido = m.pedido), 0)) > 0.01)",
         true},
        {"exchanges", "select count(*) from trocas t join pedidos_mestre m on m.coddh starting with t.coddh",
         true},
        {"handheld items", "select count(*) from pedidos_mobile", true},
        {"handheld item missing from its order",
         "select count(*) from pedidos_mobile x join pedidos_palm p on p.coddh = x.coddh where not exists "
         "(select 1 from pedidos_produtos i where i.cod_pedido = p.pedido and i.codigo = x.codigo)",
         true},
        {"open loads",
         "select count(*) from lotes_mestre where fechado = 'NÃO' and status = 'ABERTURA' and carregamento > "
         "0",
         true},
        {"closed loads", "select count(*) from lotes_mestre where fechado = 'SIM' and status = 'BAIXADO'",
         false},
        {"open lot past ABERTURA",
         "select count(*) from lotes_mestre where fechado = 'NÃO' and status not in ('ABERTURA', 'BAIXADO')",
         true},
        {"lots have orders",
         "select count(*) from rdb$database where not exists (select 1 from lotes_mestre l where not exists "
         "(select 1 from lotes_pedidos p where p.num_lote = l.numero))",
         true},
        {"one lot per seller and load",
         "select count(*) from rdb$database where not exists (select carregamento, cod_vendedor from "
         "lotes_mestre group by 1, 2 having count(*) > 1)",
         true},
        {"lot sellers own their orders",
         "select count(*) from rdb$database where not exists (select 1 from lotes_mestre l join "
         "lotes_pedidos p on p.num_lote = l.numero join pedidos_mestre m on m.pedido = p.pedido where "
         "m.cod_vendedor <> l.cod_vendedor)",
         true},
        {"routes", "select count(*) from lotes_roteamento", true},
        {"voucher postings match their loads",
         "select count(*) from caixaempresarial c where c.valor = (select sum(vale_viagem) from lotes_mestre "
         "where carregamento = c.prest)",
         false},
        {"active drivers", "select count(*) from motorista where ativo = 'SIM' having count(*) >= 3", true},
        {"driver name over 20 characters", "select count(*) from motorista where char_length(nome) > 20",
         true},
        {"vehicles", "select count(*) from veiculos", true},
        {"centre list with default", "select count(*) from cds where padrao = 'SIM' and descricao = 'VELDRA'",
         true},
        {"centre list of three", "select count(*) from cds having count(*) = 3", true},
        {"configuration row", "select count(*) from configuracoes having count(*) = 1", true},
        {"WMS rows", "select count(*) from orders o join orderitem i on i.orderid = o.id", true},
        {"WMS checked order", "select count(*) from orders where zav_done = 1", true},
        {"WMS order to send", "select count(*) from orders where syncdate is null", false},
        {"e-mail report due",
         "select count(*) from consulta_enviar_email where ((ultimo_envio + dias_enviar) <= current_date or "
         "ultimo_envio is null) and flag = 1",
         true},
        {"warehouse work",
         "select count(*) from premiacao_deposito d join funcionarios f on f.matricula = "
         "d.matricula_funcionario",
         true},
        {"stock entries", "select count(*) from entradas", true},
    };
    // The const reference protects the DemoSet value but not the databases behind it, so the tests
    // that use this set keep to select statements.
    const DemoSet& set = sharedDemoSet();
    for (int c = 0; c < set.centres.size(); ++c) {
        // One attachment per centre serves all the cases.
        Attachment db = attach(set.centres[c].database);
        for (const auto& k : cases) {
            // Index 0 is the default centre, so from the second centre on the default-only cases
            // are skipped.
            if (!k.everyCentre && c > 0)
                continue;
            SCOPED_TRACE(set.centres[c].name.toStdString() + ": " + k.name);
            // The SQL has to be read as UTF-8 because literals such as 'NÃO' hold a letter outside
            // ASCII. As Latin-1 its two bytes would become two characters, and the comparison
            // would match no row.
            EXPECT_GT(scalar(db, QString::fromUtf8(k.sql)).toInt(), 0);
        }
    }
    // Titles exist where the table does; some are open, and some have accountability entries.
    Attachment veldra = attach(set.centres[0].database);
    // A title counts as open when baixado is 'NÃO' or null. The null needs its own test because
    // comparing null with a value is never true in SQL. The join keeps only titles with an entry
    // in lotes_prest, so one count covers both conditions.
    EXPECT_GT(
        scalar(
            veldra,
            QStringLiteral(
                "select count(*) from boleto_titulos t join lotes_prest p on p.doc_numero = t.nosso_numero "
                "where t.baixado = 'NÃO' or t.baixado is null"))
            .toInt(),
        0);
}

// Takes the orders of each further centre and looks for a partner with the same key in the first
// one. Partners have to name the same client, and enough of them have to exist for the comparison
// to mean something.
TEST(DemoData, PartsOfOneHandheldOrderShareTheGroupKeyAcrossCentres) {
    const DemoSet& set = sharedDemoSet();
    Attachment veldra = attach(set.centres[0].database);
    for (int c = 1; c < set.centres.size(); ++c) {
        SCOPED_TRACE(set.centres[c].name.toStdString());
        Attachment other = attach(set.centres[c].database);
        // This transaction stays open during the loop while the lookups run on the other
        // attachment, so the cursor here is not disturbed.
        firebird::Transaction tr(other);
        tr.start();
        firebird::Statement st(tr, QStringLiteral("select coddh, cod_cliente from pedidos_mestre"));
        st.openCursor();
        int shared = 0;
        while (st.fetch()) {
            // The first 18 characters of coddh form the group key; what follows may differ between
            // the parts. A shorter coddh is used whole.
            const QString key = st.value(0).toString().left(18);
            // "starting with" is a plain prefix test, so a % or _ in the key would not act as a
            // wildcard. "first 1" without an order may return any of the matching rows, which
            // suffices as long as the parts of one order share a client.
            const QVariant client = scalar(
                veldra,
                QStringLiteral("select first 1 cod_cliente from pedidos_mestre where coddh starting with ?"),
                {key});
            // Null means that the first centre has no part of this order. That is allowed, as an
            // order may belong to one centre only, so the row is passed over without a failure.
            if (!client.isNull()) {
                ++shared;
                EXPECT_EQ(client.toInt(), st.value(1).toInt()) << key.toStdString();
            }
        }
        st.closeCursor();
        tr.commit();
        // Without this lower limit the test would also pass when no order is shared and the client
        // comparison never runs.
        EXPECT_GE(shared, 5);
    }
    // The support database has accounts of several banks for every centre, one default each.
    Attachment support = attach(set.supportDatabase);
    // Counts the different banks over all centres together, not for each centre.
    EXPECT_GE(scalar(support, QStringLiteral("select count(distinct banco) from boleto_cedentes")).toInt(),
              5);
    // Exactly one default is required, so a centre with none fails just like a centre with two.
    for (const DemoCentre& c : set.centres)
        EXPECT_EQ(
            scalar(support,
                   QStringLiteral("select count(*) from boleto_cedentes where cd = ? and padrao = 'SIM'"),
                   {c.name})
                .toInt(),
            1);
    EXPECT_GT(scalar(support, QStringLiteral("select count(*) from tipos_prest")).toInt(), 0);
    // A step of 0 reads the generator without advancing it. Its value has to lie above the highest
    // title number in use, or the next number drawn could repeat an existing one. The cast makes
    // max() compare numbers: as text, '99' would rank above '100'.
    EXPECT_GT(scalar(support, QStringLiteral("select gen_id(numtitulo, 0) from rdb$database")).toInt(),
              scalar(veldra, QStringLiteral("select max(cast(numero_titulo as integer)) from boleto_titulos"))
                  .toInt());
}

} // namespace
} // namespace varnelo::schema::test
