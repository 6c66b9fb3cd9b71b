// Packet read/write throughput, memory of a loaded dataset, index sort, prefix locate, reading
// every cell (walking the cursor, and by record number as views do) on an order list of 100000
// rows and 30 mixed columns. Each figure is the median of its runs with the fastest and slowest run
// beside it. Prints its figures; asserts nothing.
//
// usage: bench_dataset [rows=100000]

#include "platform/dataset/rowappender.h"
#include "platform/dataset/tclientdataset.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

using namespace varnelo::dataset;

namespace {

// The literals are UTF-8 in the source and words() decodes them, so an accented entry such as JOÃO
// counts as four characters, not as its five bytes.
const char* const kWords[] = {"PNEU",  "ARO",           "CAMARA",    "BICICLETA", "MOTO",  "RAIO",
                              "CUBO",  "GUIDAO",        "SELIM",     "CORRENTE",  "COROA", "PEDAL",
                              "FREIO", "CABO",          "ROLAMENTO", "VALVULA",   "JOÃO",  "SÃO PAULO",
                              "AÇÃO",  "DISTRIBUIDORA", "COMERCIO",  "LTDA",      "ME",    "EIRELI"};

// Draws a length between minLen and maxLen, joins random words with spaces until it is reached,
// then cuts the text to exactly that length. With a target of 10, "PNEU MOTO" (9) is still short,
// the next word makes "PNEU MOTO ARO" (13), and the cut leaves "PNEU MOTO " with its trailing
// space.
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
        // Code points below 256 are the Latin-1 bytes, so each character becomes one byte. The
        // result therefore has as many bytes as the drawn length, and a draw of at most 60 fits a
        // string field of 60; UTF-8 would lengthen accented words past that.
        out.append(char(c.unicode() < 256 ? c.unicode() : '?'));
    }
    return out;
}

// Defines the 30 fields and then fills them by position. The setters below use column numbers 0 to
// 29 in the order of these calls, so inserting or moving a field means renumbering every setter
// after it.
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
    // The fixed seed makes repeated runs of one build generate the same rows, so figures can be
    // compared. Adding, removing or reordering a draw changes all the data generated after it.
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> money(0, 5000000);
    std::uniform_int_distribution<int> day(738000, 739000);
    std::uniform_int_distribution<int> ms(0, 86399999);
    std::uniform_int_distribution<int> pct(0, 99);
    const char* const status[] = {"APTO",      "ANALISANDO", "EXCLUIR",   "IMPRESSO", "SEPARADO",
                                  "CONFERIDO", "EMBALADO",   "CARREGADO", "ENTREGUE", "ENT.BALCAO"};
    // Customer names come from a pool of 500 rather than being drawn per row. At 100000 rows a
    // name repeats about 200 times, so the sort on NOME;EMISSAO;VALOR has many ties to settle with
    // its later keys.
    QByteArray names[500];
    for (QByteArray& n : names) {
        n = words(rng, 10, 60);
    }
    RowAppender app = ds.beginLoad();
    for (int r = 0; r < rows; ++r) {
        app.setInt32(0, 100000 + r);
        // Spreads the codes so that they do not follow row order: row 1 gives 7919 and the code
        // "000000000000007919-01", 21 bytes in a field of 30. At the default size the codes are
        // all different, because 7919 and 1000003 share no factor, so a prefix of 18 digits
        // identifies a single row.
        QByteArray coddh = QByteArray::number(r * 7919 % 1000003).rightJustified(18, '0') + "-01";
        app.setString(1, coddh.constData(), std::size_t(coddh.size()));
        app.setInt32(2, r % 5000);
        const QByteArray& nome = names[std::size_t(rng() % 500)];
        app.setString(3, nome.constData(), std::size_t(nome.size()));
        // Column 7 is skipped because it is an integer field, set after this loop. Column 6 is
        // declared with 30 characters and the others with 40, which is why its upper length
        // differs.
        for (int c : {4, 5, 6, 8}) {
            QByteArray w = words(rng, 10, c == 6 ? 30 : 40);
            // About one value in twenty is null. The text is drawn before this test, so its random
            // draws are used up whether or not it is stored.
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
        // The remainder keeps this date 0 to 9 days after the one in column 10.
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
        // Rows whose number divides by three get "NAO", the others "SIM": row 0 is NAO, rows 1 and
        // 2 are SIM. Both are three bytes, the length passed.
        app.setString(16, r % 3 ? "SIM" : "NAO", 3);
        QByteArray aut = words(rng, 10, 60);
        app.setString(17, aut.constData(), std::size_t(aut.size()));
        // About 60 rows in 100 have no text here, which the "obs is not null" condition of the
        // filter run depends on to reject rows.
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
        // Division by seven gives fractions without a finite decimal form unless the draw is a
        // multiple of seven, so the column is not made of round numbers only.
        app.setDouble(28, pct(rng) / 7.0);
        app.setDouble(29, 30.0 + pct(rng));
        app.commitRow();
    }
    app.finish();
}

// Seconds of each run of f, sorted.
struct Runs {
    std::vector<double> seconds;
    // Needs at least one run and the sorted order that timed() leaves: seven runs take index 3,
    // five take index 2, one takes index 0.
    double median() const { return seconds[seconds.size() / 2]; }
    double ms() const { return median() * 1e3; }
    // "12.3 ms (11.9-14.0, 7 runs)"
    std::string text() const {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%.1f ms (%.1f-%.1f, %d runs)", ms(), seconds.front() * 1e3,
                      seconds.back() * 1e3, int(seconds.size()));
        return buf;
    }
};

// Only the call itself lies between start and reading. What f returns is dropped, so callers keep
// results in captured variables, which afterwards hold those of the last run. Sorting is what lets
// Runs take the front as the fastest and the back as the slowest.
template <typename F> Runs timed(int runs, F&& f) {
    Runs r;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        r.seconds.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    std::sort(r.seconds.begin(), r.seconds.end());
    return r;
}

// The process's peak resident memory, MB; 0 where it cannot be read.
double peakResidentMb() {
#ifdef Q_OS_LINUX
    struct rusage u;
    if (getrusage(RUSAGE_SELF, &u) == 0) {
        // Linux gives ru_maxrss in KiB, so 200000 becomes 204.8 MB of a million bytes, the unit of
        // the other memory figures.
        return double(u.ru_maxrss) * 1024 / 1e6;
    }
#endif
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    TClientDataSet ds;
    // Run once only, because build() adds its fields to ds each time it is called.
    const Runs fill = timed(1, [&] { build(ds, rows); });
    QByteArray packet;
    const Runs write = timed(7, [&] { packet = ds.saveToBuffer(); });
    TClientDataSet loaded;
    // Every run loads the same packet into the same object, so from the second run on the dataset
    // already holds an earlier load.
    const Runs read = timed(7, [&] { loaded.loadFromBuffer(packet); });
    double mb = double(packet.size()) / 1e6;
    std::printf("rows %d, columns %d, packet %.1f MB (%.0f bytes/row); median (fastest-slowest, runs)\n",
                rows, ds.fieldCount(), mb, double(packet.size()) / rows);
    std::printf("generate the rows and fill them through RowAppender: %.1f ms\n", fill.ms());
    std::printf("write packet: %s, %.0f MB/s\n", write.text().c_str(), mb / write.median());
    std::printf("read packet:  %s, %.0f MB/s\n", read.text().c_str(), mb / read.median());
    std::printf("filled dataset memory: used %.1f MB, reserved %.1f MB\n", double(ds.memoryUsed()) / 1e6,
                double(ds.memoryUsage()) / 1e6);
    std::printf("loaded dataset memory: used %.1f MB = %.2f x packet, reserved %.1f MB\n",
                double(loaded.memoryUsed()) / 1e6, double(loaded.memoryUsed()) / double(packet.size()),
                double(loaded.memoryUsage()) / 1e6);

    // Each run sets other index names first, so the second call is a real change and not a repeat
    // of the current setting. Both calls are inside the timing.
    const Runs sort = timed(7, [&] {
        loaded.setIndexFieldNames(QString());
        loaded.setIndexFieldNames("NOME;EMISSAO;VALOR");
    });
    loaded.first();
    std::printf("index sort NOME;EMISSAO;VALOR: %s, %.2f us/row (first row %s)\n", sort.text().c_str(),
                sort.median() * 1e6 / rows, loaded.fieldByName("NOME")->asString().toUtf8().constData());
    // The indexes are dropped at the start of each run so that the same three names can be added
    // again. The last call passes index names, not field names, to combine the three descending
    // keys.
    const Runs sortDesc = timed(7, [&] {
        loaded.clearIndexes();
        loaded.addIndex("STATUS_D", "STATUS", {}, {true, false});
        loaded.addIndex("DATAHORA_D", "DATAHORA", {}, {true, false});
        loaded.addIndex("PEDIDO_D", "PEDIDO", {}, {true, false});
        loaded.setIndexFieldNames("STATUS_D;DATAHORA_D;PEDIDO_D");
    });
    std::printf("index sort STATUS;DATAHORA;PEDIDO descending: %s, %.2f us/row\n", sortDesc.text().c_str(),
                sortDesc.median() * 1e6 / rows);
    loaded.clearIndexes();

    loaded.last();
    // The first 18 characters leave out the "-01" ending. At the default size row 99999 gives
    // "000000000000889708", found nowhere earlier, so the search has to reach the last row.
    QString prefix = loaded.fieldByName("CODDH")->asString().left(18);
    bool found = false;
    // Going back to the first row gives every run the same starting point. The match leaves the
    // cursor on the found row, which is the position recNo() prints.
    const Runs locate = timed(7, [&] {
        loaded.first();
        found = loaded.locate("CODDH", prefix, {false, true});
    });
    std::printf("prefix locate on CODDH (match at row %d of %d): %s, found %s\n", loaded.recNo(), rows,
                locate.text().c_str(), found ? "yes" : "no");
    // None of the words begins with Z, so no name can match and there is no row at which the
    // search could stop early.
    const Runs locateCi = timed(7, [&] {
        loaded.first();
        found = loaded.locate("NOME", "zzz", {true, true});
    });
    std::printf("prefix locate on NOME without match, case-insensitive: %s\n", locateCi.text().c_str());
    // Set outside the timed runs, so the three read figures below measure reading in index order
    // and not the sort.
    loaded.setIndexFieldNames("NOME;EMISSAO;VALOR");
    const int cols = loaded.fieldCount();
    qint64 sum = 0; // keeps the reads from being optimised away
    const Runs walk = timed(5, [&] {
        for (loaded.first(); !loaded.eof(); loaded.next()) {
            for (int c = 0; c < cols; ++c) {
                sum += loaded.fields(c)->value().isValid();
            }
        }
    });
    const Runs byRecNo = timed(5, [&] {
        const int n = loaded.recordCount();
        // Record numbers start at 1 and run to n inclusive, while columns start at 0.
        for (int r = 1; r <= n; ++r) {
            for (int c = 0; c < cols; ++c) {
                sum += loaded.valueAt(r, c).isValid();
            }
        }
    });
    const Runs textByRecNo = timed(5, [&] {
        const int n = loaded.recordCount();
        for (int r = 1; r <= n; ++r) {
            for (int c = 0; c < cols; ++c) {
                sum += loaded.asStringAt(r, c).size();
            }
        }
    });
    // The row count comes from the argument: 100000 rows of 30 columns make 3000000 cells to
    // divide each median by.
    const double cells = double(rows) * cols;
    std::printf("read every cell in index order, walking the cursor: %s (%.0f ns/cell)\n",
                walk.text().c_str(), walk.median() * 1e9 / cells);
    std::printf("read every cell in index order, by record number:   %s (%.0f ns/cell)\n",
                byRecNo.text().c_str(), byRecNo.median() * 1e9 / cells);
    std::printf("every cell as text by record number:                %s (%.0f ns/cell) [%lld]\n",
                textByRecNo.text().c_str(), textByRecNo.median() * 1e9 / cells,
                static_cast<long long>(sum % 10));
    loaded.setIndexFieldNames(QString());

    const Runs filter = timed(5, [&] {
        // Switching the filter off first makes each run go from unfiltered to filtered, so every
        // run does the full work and not just the first.
        loaded.setFiltered(false);
        loaded.setFilter("status = 'APTO' and valor > 25000 and obs is not null");
        loaded.setFiltered(true);
    });
    std::printf("filter over all rows: %s, %d rows kept\n", filter.text().c_str(), loaded.recordCount());
    std::printf("peak resident memory of the process: %.1f MB\n", peakResidentMb());
    return 0;
}
