// The varnelo-report program run as a script would: check, round trip, export over a packet and
// over JSON lines, and its refusals.

#include "platform/report/prepared/preparedreportfile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The macro must expand to a string literal, because the compiler joins it to the slash.
QString samplePath(const char* name) {
    return QStringLiteral(VARNELO_REPORT_SAMPLES "/") + QLatin1String(name);
}

// A code of -1 means the program did not finish, which no test accepts as a result.
struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// Runs the program to its end and collects its exit code and both streams. The output is read
// after the process ends, as QProcess buffers it meanwhile.
ToolRun tool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VARNELO_REPORT_TOOL), args);
    ToolRun r;
    // False both when the program cannot be started and when it takes longer than a minute; the
    // code then stays -1 and the texts empty.
    if (!p.waitForFinished(60000)) {
        p.kill();
        return r;
    }
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

const char* kGroups = "frdemo-24-groups-summary-v4.fr3";

} // namespace

// Parts of the template that are not understood are listed in the output but are no failure: the
// exit code is still 0 and the report is still laid out to 3 pages. The data is bound as
// name=path, the name being the one the template uses.
TEST(ReportTool, CheckListsWhatIsNotUnderstood) {
    ToolRun r = tool({QStringLiteral("--check"), samplePath(kGroups), QStringLiteral("--data"),
                      QStringLiteral("Country=") + samplePath("country.cds")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"TfrxChartView Chart1: não interpretado")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"Script do relatório: não é executado")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"Preparado: 3 página(s)")) << r.out.toStdString();
}

TEST(ReportTool, RoundTripAndTextExportOverPacketAndJsonLines) {
    QTemporaryDir dir;
    QString saved = dir.filePath(QStringLiteral("saved.fr3"));
    ToolRun rt = tool({QStringLiteral("--roundtrip"), samplePath(kGroups), QStringLiteral("-o"), saved});
    ASSERT_EQ(rt.code, 0) << rt.err.toStdString();
    // The saved template lays out the same as the original.
    QString fromOriginal = dir.filePath(QStringLiteral("a.txt"));
    QString fromSaved = dir.filePath(QStringLiteral("b.txt"));
    // Both runs use the same data and options and differ only in the template, so a difference in
    // the text can only come from the round trip.
    for (const auto& [tpl, out] :
         {std::pair{samplePath(kGroups), fromOriginal}, std::pair{saved, fromSaved}}) {
        ToolRun e =
            tool({tpl, QStringLiteral("--data"), QStringLiteral("Country=") + samplePath("country.cds"),
                  QStringLiteral("--export"), QStringLiteral("text"), QStringLiteral("-o"), out});
        ASSERT_EQ(e.code, 0) << e.err.toStdString();
    }
    QFile a(fromOriginal), b(fromSaved);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // Kept in a variable because the file is read to its end here and the text is searched again
    // below.
    QByteArray text = a.readAll();
    EXPECT_EQ(text, b.readAll());
    // Two empty exports would be equal too, so the content is checked as well.
    EXPECT_TRUE(text.contains("Argentina")) << text.constData();
    EXPECT_TRUE(text.contains("TOTAL:"));

    // The same data as JSON lines, as the dump tool writes them.
    QString jsonl = dir.filePath(QStringLiteral("country.jsonl"));
    QFile j(jsonl);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    // The first line describes the fields, and each line after it is one row keyed by field name;
    // here there is a single row.
    j.write("{\"fields\":[{\"name\":\"Name\",\"type\":\"string\",\"size\":24},{\"name\":\"Continent\","
            "\"type\":\"string\","
            "\"size\":24},{\"name\":\"Capital\",\"type\":\"string\",\"size\":24},{\"name\":\"Area\",\"type\":"
            "\"float\"},"
            "{\"name\":\"Population\",\"type\":\"float\"}],\"properties\":[]}\n"
            "{\"Name\":\"Brasil\",\"Continent\":\"América\",\"Capital\":\"Brasília\",\"Area\":8511196,"
            "\"Population\":1}\n");
    // Closing flushes the file before another process reads it.
    j.close();
    QString out = dir.filePath(QStringLiteral("c.txt"));
    // Uses the short forms -d and -e, while the runs above use --data and --export.
    ToolRun e = tool({samplePath(kGroups), QStringLiteral("-d"), QStringLiteral("Country=") + jsonl,
                      QStringLiteral("-e"), QStringLiteral("text"), QStringLiteral("-o"), out});
    ASSERT_EQ(e.code, 0) << e.err.toStdString();
    QFile c(out);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    QString exported = QString::fromUtf8(c.readAll());
    EXPECT_TRUE(exported.contains(QStringLiteral("Brasília"))) << exported.toStdString();
    // The area 8511196 is printed with dots between the thousands.
    EXPECT_TRUE(exported.contains(QStringLiteral("8.511.196")));
}

TEST(ReportTool, SavesThePreparedReport) {
    QTemporaryDir dir;
    QString saved = dir.filePath(QStringLiteral("report.prepared"));
    ToolRun r =
        tool({samplePath(kGroups), QStringLiteral("-d"),
              QStringLiteral("Country=") + samplePath("country.cds"), QStringLiteral("--prepared"), saved});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    varnelo::report::PreparedReport back = varnelo::report::PreparedReportFile::load(saved);
    // The same three pages that --check reports for this template and data.
    EXPECT_EQ(back.pageCount(), 3);
    // One outline entry per group; the packet's first row is Argentina.
    ASSERT_FALSE(back.outline.empty());
    // The groups are continents, so the first entry carries Argentina's. The check for an empty
    // outline comes first because front() needs an element.
    EXPECT_EQ(back.outline.front().title, u"South America");
}

// Each case is one command line that must fail. Exit code 2 stands for a wrong command line and 1
// for work that could not be done, such as an unreadable file, an unbound dataset or an unknown
// queue. The message needs only to occur somewhere in the error output.
TEST(ReportTool, Refusals) {
    QTemporaryDir dir;
    QString junk = dir.filePath(QStringLiteral("junk.cds"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a packet");
    f.close();
    QString out = dir.filePath(QStringLiteral("x.pdf"));
    struct Case {
        const char* name;
        QStringList args;
        int code;
        const char* message;
    } cases[] = {
        {"no template", {}, 2, "Informe um modelo"},
        {"nothing to do", {samplePath(kGroups)}, 2, "Nada a fazer"},
        {"unknown format", {samplePath(kGroups), "-e", "doc", "-o", out}, 2, "formato conhecido"},
        {"missing template",
         {dir.filePath(QStringLiteral("none.fr3")), "--check"},
         1,
         "Não foi possível abrir o modelo"},
        {"bad data", {samplePath(kGroups), "-d", "Country=" + junk, "-e", "pdf", "-o", out}, 1, "junk.cds"},
        {"unbound dataset",
         {samplePath(kGroups), "-e", "pdf", "-o", out},
         1,
         "conjunto de dados 'Country' não encontrado"},
        {"unknown queue",
         {samplePath(kGroups), "-d", "Country=" + samplePath("country.cds"), "--print", "NoSuchQueue"},
         1,
         "NoSuchQueue"},
        {"bad copies", {samplePath(kGroups), "--print", "Padrão", "--copies", "0"}, 2, "--copies"},
    };
    // The bad copies case binds no data and still expects 2, not the 1 of an unbound dataset, so
    // the options have to be checked before any data is looked for.
    for (const Case& c : cases) {
        // Puts the name of the case into a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.name);
        ToolRun r = tool(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // Three of the cases name this file as their output, and a refused run must not leave it
    // behind, not even empty.
    EXPECT_FALSE(QFile::exists(out));
}
