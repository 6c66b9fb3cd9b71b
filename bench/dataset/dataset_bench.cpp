// Packet read/write throughput, memory of a loaded dataset, index sort, prefix locate, reading
// every cell (walking the cursor, and by record number as views do) on an order list of 100000
// rows and 30 mixed columns. Prints its figures; asserts nothing.

#include "platform/dataset/rowappender.h"
#include "platform/dataset/tclientdataset.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <random>

using namespace varnelo::dataset;

namespace {

const char* const kWords[] = {"PNEU", "ARO", "CAMARA", "BICICLETA", "MOTO", "RAIO", "CUBO", "GUIDAO", "SELIM",
                              "CORRENTE", "COROA", "PEDAL", "FREIO", "CABO", "ROLAMENTO", "VALVULA", "JOÃO",
                              "SÃO PAULO", "AÇÃO", "DISTRIBUIDORA", "COMERCIO", "LTDA", "ME", "EIRELI"};

QByteArray words(std::mt19937& rng, int minLen, int maxLen) {
    std::uniform_int_distribution<int> pick(0, int(std::size(kWords)) - 1);
    std::uniform_int_distribution<int> len(minLen, maxLen);
    int target = len(rng);
    QString s;
    while (s.size() < target) {
        if (!s.isEmpty()) {
            s += ' ';
        }
        s += QString::fromUtf8(kWords[pick(rng)]);
    }
    QByteArray out;
    for (QChar c : s.left(target)) {
        out.append(char(c.unicode() < 256 ? c.unicode() : '?'));
    }
    return out;
}

void build(TClientDataSet& ds, int rows) {
    ds.addField("PEDIDO", ftInteger, 0, true);
    ds.addField("CODDH", ftString, 30);
    ds.addField("CLIENTE", ftInteger);
    ds.addField("NOME", ftString, 60);
    ds.addField("FANTASIA", ftString, 40);
    ds.addField("CIDADE", ftString, 40);
    ds.addField("BAIRRO", ftString, 30);
    ds.addField("VENDEDOR", ftInteger);
    ds.addField("NOMEVEND", ftString, 40);
    ds.addField("SUPERVISOR", ftSmallint);
    ds.addField("EMISSAO", ftDate);
    ds.addField("ENTREGA", ftDate);
    ds.addField("FATURAMENTO", ftDate);
    ds.addField("DATAHORA", ftDateTime);
    ds.addField("ALTERACAO", ftDateTime);
    ds.addField("STATUS", ftString, 12);
    ds.addField("LANCADO", ftString, 3);
    ds.addField("AUTORIZACAO", ftString, 60);
    ds.addField("OBS", ftString, 60);
    ds.addBcdField("VALOR", 15, 2);
    ds.addBcdField("DESCONTO", 15, 2);
    ds.addBcdField("PESO", 15, 3);
    ds.addBcdField("FRETE", 15, 2);
    ds.addBcdField("COMISSAO", 9, 4);
    ds.addBcdField("SALDO", 15, 2);
    ds.addField("ITENS", ftInteger);
    ds.addField("FLAG", ftSmallint);
    ds.addField("LOTE", ftLargeint);
    ds.addField("TAXA", ftFloat);
    ds.addField("PRAZO", ftFloat);
    ds.createDataSet();
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> money(0, 5000000);
    std::uniform_int_distribution<int> day(738000, 739000);
    std::uniform_int_distribution<int> ms(0, 86399999);
    std::uniform_int_distribution<int> pct(0, 99);
    const char* const status[] = {"APTO", "ANALISANDO", "EXCLUIR", "IMPRESSO", "SEPARADO", "CONFERIDO", "EMBALADO", "CARREGADO", "ENTREGUE", "ENT.BALCAO"};
    QByteArray names[500];
    for (QByteArray& n : names) {
        n = words(rng, 10, 60);
    }
    RowAppender app = ds.beginLoad();
    for (int r = 0; r < rows; ++r) {
        app.setInt32(0, 100000 + r);
        QByteArray coddh = QByteArray::number(r * 7919 % 1000003).rightJustified(18, '0') + "-01";
        app.setString(1, coddh.constData(), std::size_t(coddh.size()));
        app.setInt32(2, r % 5000);
        const QByteArray& nome = names[std::size_t(rng() % 500)];
        app.setString(3, nome.constData(), std::size_t(nome.size()));
        for (int c : {4, 5, 6, 8}) {
            QByteArray w = words(rng, 10, c == 6 ? 30 : 40);
            if (pct(rng) < 5) {
                app.setNull(c);
            } else {
                app.setString(c, w.constData(), std::size_t(w.size()));
            }
        }
        app.setInt32(7, r % 37);
        app.setInt32(9, r % 5);
        int d = day(rng);
        app.setDateDays(10, d);
        app.setDateDays(11, d + pct(rng) % 10);
        if (pct(rng) < 30) {
            app.setNull(12);
        } else {
            app.setDateDays(12, d + 2);
        }
        app.setDateTime(13, d, ms(rng));
        app.setDateTime(14, d + 1, ms(rng));
        const char* st = status[rng() % 10];
        app.setString(15, st, std::strlen(st));
        app.setString(16, r % 3 ? "SIM" : "NAO", 3);
        QByteArray aut = words(rng, 10, 60);
        app.setString(17, aut.constData(), std::size_t(aut.size()));
        if (pct(rng) < 60) {
            app.setNull(18);
        } else {
            QByteArray obs = words(rng, 10, 60);
            app.setString(18, obs.constData(), std::size_t(obs.size()));
        }
        for (int c = 19; c <= 24; ++c) {
            app.setBcd(c, money(rng));
        }
        app.setInt32(25, pct(rng));
        app.setInt32(26, pct(rng) < 10 ? 1 : 0);
        app.setInt64(27, 1000000000000LL + r);
        app.setDouble(28, pct(rng) / 7.0);
        app.setDouble(29, 30.0 + pct(rng));
        app.commitRow();
    }
    app.finish();
}

template <typename F> double bestSeconds(int runs, F&& f) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    TClientDataSet ds;
    double fill = bestSeconds(1, [&] { build(ds, rows); });
    QByteArray packet;
    double write = bestSeconds(7, [&] { packet = ds.saveToBuffer(); });
    TClientDataSet loaded;
    double read = bestSeconds(7, [&] { loaded.loadFromBuffer(packet); });
    double mb = double(packet.size()) / 1e6;
    std::printf("rows %d, columns %d, packet %.1f MB (%.0f bytes/row)\n", rows, ds.fieldCount(), mb,
                double(packet.size()) / rows);
    std::printf("generate the rows and fill them through RowAppender: %.1f ms\n", fill * 1e3);
    std::printf("write packet: %.1f ms, %.0f MB/s\n", write * 1e3, mb / write);
    std::printf("read packet:  %.1f ms, %.0f MB/s\n", read * 1e3, mb / read);
    std::printf("loaded dataset memory: %.1f MB = %.2f x packet\n", double(loaded.memoryUsage()) / 1e6,
                double(loaded.memoryUsage()) / double(packet.size()));

    double sort = bestSeconds(5, [&] {
        loaded.setIndexFieldNames(QString());
        loaded.setIndexFieldNames("NOME;EMISSAO;VALOR");
    });
    loaded.first();
    std::printf("index sort NOME;EMISSAO;VALOR: %.1f ms (first row %s)\n", sort * 1e3,
                loaded.fieldByName("NOME")->asString().toUtf8().constData());
    double sortDesc = bestSeconds(5, [&] {
        loaded.clearIndexes();
        loaded.addIndex("STATUS_D", "STATUS", {}, {true, false});
        loaded.addIndex("DATAHORA_D", "DATAHORA", {}, {true, false});
        loaded.addIndex("PEDIDO_D", "PEDIDO", {}, {true, false});
        loaded.setIndexFieldNames("STATUS_D;DATAHORA_D;PEDIDO_D");
    });
    std::printf("index sort STATUS;DATAHORA;PEDIDO descending: %.1f ms\n", sortDesc * 1e3);
    loaded.clearIndexes();

    loaded.last();
    QString prefix = loaded.fieldByName("CODDH")->asString().left(18);
    bool found = false;
    double locate = bestSeconds(7, [&] {
        loaded.first();
        found = loaded.locate("CODDH", prefix, {false, true});
    });
    std::printf("prefix locate on CODDH (match at row %d of %d): %.2f ms, found %s\n", loaded.recNo(), rows,
                locate * 1e3, found ? "yes" : "no");
    double locateCi = bestSeconds(7, [&] {
        loaded.first();
        found = loaded.locate("NOME", "zzz", {true, true});
    });
    std::printf("prefix locate on NOME without match, case-insensitive: %.2f ms\n", locateCi * 1e3);
    loaded.setIndexFieldNames("NOME;EMISSAO;VALOR");
    const int cols = loaded.fieldCount();
    qint64 sum = 0; // keeps the reads from being optimised away
    double walk = bestSeconds(5, [&] {
        for (loaded.first(); !loaded.eof(); loaded.next()) {
            for (int c = 0; c < cols; ++c) {
                sum += loaded.fields(c)->value().isValid();
            }
        }
    });
    double byRecNo = bestSeconds(5, [&] {
        const int n = loaded.recordCount();
        for (int r = 1; r <= n; ++r) {
            for (int c = 0; c < cols; ++c) {
                sum += loaded.valueAt(r, c).isValid();
            }
        }
    });
    double textByRecNo = bestSeconds(5, [&] {
        const int n = loaded.recordCount();
        for (int r = 1; r <= n; ++r) {
            for (int c = 0; c < cols; ++c) {
                sum += loaded.asStringAt(r, c).size();
            }
        }
    });
    const double cells = double(rows) * cols;
    std::printf("read every cell in index order, walking the cursor: %.1f ms (%.0f ns/cell)\n", walk * 1e3,
                walk * 1e9 / cells);
    std::printf("read every cell in index order, by record number:   %.1f ms (%.0f ns/cell)\n", byRecNo * 1e3,
                byRecNo * 1e9 / cells);
    std::printf("every cell as text by record number:                %.1f ms (%.0f ns/cell) [%lld]\n",
                textByRecNo * 1e3, textByRecNo * 1e9 / cells, static_cast<long long>(sum % 10));
    loaded.setIndexFieldNames(QString());

    double filter = bestSeconds(5, [&] {
        loaded.setFiltered(false);
        loaded.setFilter("status = 'APTO' and valor > 25000 and obs is not null");
        loaded.setFiltered(true);
    });
    std::printf("filter over all rows: %.1f ms, %d rows kept\n", filter * 1e3, loaded.recordCount());
    return 0;
}
