// varnelo-report: opens a report template, binds data packets or JSON-lines dumps as named
// datasets, and writes an export file, a prepared report, or prints to a queue. --check lists what
// the template holds that the engine does not understand; --roundtrip loads and saves it.
//
// Exit status: 0 done, 1 the template, data or output failed (the message says which), 2 wrong
// arguments.

#include "platform/core/error.h"
#include "platform/dataset/packetjson.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/report/engine/reportengine.h"
#include "platform/report/engine/templatecheck.h"
#include "platform/report/export/exporterregistry.h"
#include "platform/report/prepared/preparedreportfile.h"
#include "platform/report/render/printoptions.h"
#include "platform/report/render/reportprinter.h"
#include "platform/report/template/fr3reader.h"
#include "platform/report/template/fr3writer.h"
#include "platform/report/template/report.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <vector>

using namespace varnelo;
using namespace varnelo::report;

namespace {

// Messages go to stderr so that stdout holds just the findings, the page count and the lines an
// exporter returns.
void say(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// A data packet, or JSON lines as the dump tool writes them.
std::unique_ptr<dataset::TClientDataSet> loadData(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Não foi possível abrir os dados '%1': %2").arg(path, f.errorString()));
    }
    QByteArray bytes = f.readAll();
    auto ds = std::make_unique<dataset::TClientDataSet>();
    // Only the first 64 bytes are looked at to tell the two formats apart. Trimming lets blanks or
    // line breaks stand before the brace, and the loader still gets the bytes untrimmed.
    QByteArray start = bytes.left(64).trimmed();
    try {
        if (start.startsWith('{')) {
            ds->loadFromBuffer(dataset::PacketJson::fromJsonLines(bytes));
        } else {
            ds->loadFromBuffer(bytes);
        }
    } catch (const Error& e) {
        // The error is raised again with the path in front, because several --data files may be
        // given and the decoder sees only bytes.
        throw Error(QStringLiteral("Dados '%1': %2").arg(path, e.message()));
    }
    return ds;
}

// Splits at the first "=", so the right side may hold more of them: "TITLE=a=b" gives "TITLE" and
// "a=b". The left side is trimmed and must not be empty, which refuses both "=x" and " =x"; the
// right side keeps its blanks and may be empty.
bool splitPair(const QString& text, QString& left, QString& right) {
    qsizetype eq = text.indexOf(u'=');
    if (eq <= 0) {
        return false;
    }
    left = text.left(eq).trimmed();
    right = text.mid(eq + 1);
    return !left.isEmpty();
}

} // namespace

int main(int argc, char** argv) {
    // Without a display the platform plugin would fail to start, so the offscreen one is chosen.
    // This must come before QGuiApplication is constructed, which is when the variable is read. A
    // platform set by the user is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("varnelo-report"));

    // Built before the options because the help text of --export lists its format names.
    ExporterRegistry exporters = ExporterRegistry::standard();
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Lays a report template out over data files and exports or prints it."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("template"), QStringLiteral("The .fr3 template."));
    QCommandLineOption data({QStringLiteral("d"), QStringLiteral("data")},
                            QStringLiteral("Binds NAME to a data packet or JSON-lines file (repeatable)."),
                            QStringLiteral("NAME=FILE"));
    QCommandLineOption link(
        QStringLiteral("link"),
        QStringLiteral("Detail rows of DETAIL whose fields equal those of MASTER's row (repeatable)."),
        QStringLiteral("DETAIL:F1,F2=MASTER:G1,G2"));
    QCommandLineOption var(QStringLiteral("var"), QStringLiteral("A text value for [NAME] (repeatable)."),
                           QStringLiteral("NAME=TEXT"));
    QCommandLineOption exportFormat(
        {QStringLiteral("e"), QStringLiteral("export")},
        QStringLiteral("Export format: %1.").arg(exporters.names().join(QStringLiteral(", "))),
        QStringLiteral("FORMAT"));
    QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Output file (export, prepared report or saved template)."),
                              QStringLiteral("FILE"));
    QCommandLineOption prepared(QStringLiteral("prepared"),
                                QStringLiteral("Saves the prepared report to FILE."), QStringLiteral("FILE"));
    QCommandLineOption print(QStringLiteral("print"),
                             QStringLiteral("Prints to the queue (\"Padrão\" = default)."),
                             QStringLiteral("QUEUE"));
    QCommandLineOption copies(QStringLiteral("copies"), QStringLiteral("Copies to print."),
                              QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption check(QStringLiteral("check"),
                             QStringLiteral("Lists what the engine does not understand."));
    QCommandLineOption roundtrip(QStringLiteral("roundtrip"),
                                 QStringLiteral("Loads the template and saves it to --output."));
    p.addOptions({data, link, var, exportFormat, output, prepared, print, copies, check, roundtrip});
    // Ends the program by itself on --help or an unknown option, so the checks below see only
    // options that parsed.
    p.process(app);

    const QStringList args = p.positionalArguments();
    if (args.size() != 1) {
        say(QStringLiteral("Informe um modelo (.fr3). Veja --help."));
        return 2;
    }
    bool copiesOk = false;
    // The option defaults to "1", so this check also runs, and passes, when --copies is not given.
    // A bad number is refused even when nothing is to be printed.
    int copyCount = p.value(copies).toInt(&copiesOk);
    if (!copiesOk || copyCount < 1 || copyCount > 999) {
        say(QStringLiteral("--copies deve ser um número de 1 a 999"));
        return 2;
    }
    if (p.isSet(roundtrip) && !p.isSet(output)) {
        say(QStringLiteral("--roundtrip precisa de --output"));
        return 2;
    }
    // Refusing an unknown format here means a typing mistake costs no layout run, and the later
    // exporters.get() is reached only with a name that find() knew.
    if (p.isSet(exportFormat) && (!p.isSet(output) || !exporters.find(p.value(exportFormat)))) {
        say(QStringLiteral("--export precisa de um formato conhecido (%1) e de --output")
                .arg(exporters.names().join(QStringLiteral(", "))));
        return 2;
    }
    if (!p.isSet(check) && !p.isSet(roundtrip) && !p.isSet(exportFormat) && !p.isSet(print) &&
        !p.isSet(prepared)) {
        say(QStringLiteral("Nada a fazer: use --export, --print, --prepared, --check ou --roundtrip"));
        return 2;
    }

    try {
        std::unique_ptr<Report> report = Fr3Reader::readFile(args[0]);
        // Comes before the data is loaded: a round trip needs the template alone and ignores
        // --data, --link, --var and the output options other than --output.
        if (p.isSet(roundtrip)) {
            Fr3Writer::writeFile(*report, p.value(output));
            return 0;
        }
        // The vector owns the datasets and the report is handed references to them. Holding them
        // by pointer keeps each dataset at its address when push_back moves the vector's elements,
        // and the vector outlives the engine declared after it.
        std::vector<std::unique_ptr<dataset::TClientDataSet>> tables;
        // The form of --data, --link and --var values is checked only as each is used, so a
        // template that cannot be read is reported (status 1) before a malformed pair (status 2).
        for (const QString& d : p.values(data)) {
            QString name, file;
            if (!splitPair(d, name, file)) {
                say(QStringLiteral("--data espera NOME=ARQUIVO: '%1'").arg(d));
                return 2;
            }
            tables.push_back(loadData(file));
            report->attachDataSet(name, *tables.back());
        }
        ReportEngine engine(*report);
        // Links and variables go into the engine before prepare(), which lays the report out with
        // them.
        for (const QString& l : p.values(link)) {
            QString detail, master;
            // The "=" parts detail from master first; each side then needs its own ":" between
            // dataset and fields.
            if (!splitPair(l, detail, master) || !detail.contains(u':') || !master.contains(u':')) {
                say(QStringLiteral("--link espera DETALHE:CAMPOS=MESTRE:CAMPOS: '%1'").arg(l));
                return 2;
            }
            ReportEngine::DetailLink dl;
            // For "ITEMS:ORDER,YEAR=ORDERS:ID,YEAR" the detail is ITEMS with the fields ORDER and
            // YEAR, and the master is ORDERS with ID and YEAR. The fields pair up by position, so
            // their order matters on both sides.
            dl.detailDataSet = detail.section(u':', 0, 0);
            dl.detailFields = detail.section(u':', 1).split(u',');
            dl.masterDataSet = master.section(u':', 0, 0);
            dl.masterFields = master.section(u':', 1).split(u',');
            engine.linkDetail(dl);
        }
        for (const QString& v : p.values(var)) {
            QString name, value;
            if (!splitPair(v, name, value)) {
                say(QStringLiteral("--var espera NOME=TEXTO: '%1'").arg(v));
                return 2;
            }
            // The value stays a text even when it looks like a number, so "007" keeps its zeros.
            engine.setVariable(name, ReportValue::text(value));
        }
        // A check returns before the output steps, so --prepared, --export and --print have no
        // effect beside it. Findings alone do not change the exit status.
        if (p.isSet(check)) {
            QStringList findings = TemplateCheck::findings(*report);
            for (const QString& f : findings) {
                std::printf("%s\n", f.toUtf8().constData());
            }
            // A trial layout runs only when data was bound. Its failure is caught here rather than
            // below so that it lands on stdout, after the findings already listed, and still gives
            // status 1.
            if (!tables.empty()) {
                try {
                    PreparedReport r = engine.prepare();
                    std::printf("Preparado: %d página(s)\n", r.pageCount());
                } catch (const Error& e) {
                    std::printf("Não foi possível preparar: %s\n", e.message().toUtf8().constData());
                    return 1;
                }
            }
            if (findings.isEmpty()) {
                std::printf("Nada a apontar.\n");
            }
            return 0;
        }
        // One layout serves all the outputs, so --prepared, --export and --print can be combined
        // in one run. They run in that order, and an exception in one skips those after it.
        PreparedReport r = engine.prepare();
        if (p.isSet(prepared)) {
            PreparedReportFile::save(r, p.value(prepared));
        }
        if (p.isSet(exportFormat)) {
            ExportOptions options;
            // The writer returns a list of texts, printed one to a line.
            for (const QString& f : exporters.get(p.value(exportFormat)).write(r, p.value(output), options)) {
                std::printf("%s\n", f.toLocal8Bit().constData());
            }
        }
        if (p.isSet(print)) {
            PrintOptions options;
            options.printerName = p.value(print);
            options.copies = copyCount;
            // Only the last suffix is dropped: "sales.v2.fr3" becomes the document name
            // "sales.v2".
            options.documentName = QFileInfo(args[0]).completeBaseName();
            ReportPrinter::print(r, options);
        }
        return 0;
    } catch (const Error& e) {
        // The project's own errors carry a QString message, shown without conversion from bytes;
        // what() of the others is read in the local 8-bit encoding.
        say(e.message());
        return 1;
    } catch (const std::exception& e) {
        say(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
