// cdsjson: prints a binary data packet (a cached table such as seg07.data, a saved gateway answer)
// or a record set saved as rowset XML as JSON lines, and builds a packet from such lines. See
// README.md beside this file.

#include "platform/core/error.h"
#include "platform/dataset/packetjson.h"
#include "platform/dataset/recordsetxmlreader.h"
#include "platform/dataset/tclientdataset.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cstdio>

namespace {

int usage() {
    std::fputs(
        "usage: cdsjson dump PACKET [JSONL]   print PACKET (binary or rowset XML) as JSON lines (to JSONL "
        "or\n"
        "                                     standard output)\n"
        "       cdsjson build JSONL PACKET    write PACKET from JSON lines ('-' reads standard input)\n",
        stderr);
    return 2;
}

// Reads the whole input into memory. "-" takes standard input, for build as well as for dump. The
// comma expression sets the name only for a real path, because a QFile opened on a stdio handle
// needs none.
QByteArray readAll(const QString& path) {
    QFile f;
    bool ok = path == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                         : (f.setFileName(path), f.open(QIODevice::ReadOnly));
    if (!ok) {
        throw varnelo::Error(QStringLiteral("não foi possível abrir '%1': %2").arg(path, f.errorString()));
    }
    return f.readAll();
}

// An empty path counts as standard output because main() passes an empty string when dump gets no
// third argument.
void writeAll(const QString& path, const QByteArray& data) {
    if (path.isEmpty() || path == QLatin1String("-")) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(data) != data.size()) {
            throw varnelo::Error(QStringLiteral("não foi possível escrever na saída padrão"));
        }
        return;
    }
    // QSaveFile writes to a temporary file and puts it in place only in commit(). The || chain
    // stops at the first failure, so after a short write commit() is not reached and an existing
    // file keeps its old content.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        throw varnelo::Error(QStringLiteral("não foi possível gravar '%1': %2").arg(path, f.errorString()));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return usage();
    }
    QString command = QString::fromLocal8Bit(argv[1]);
    QString input = QString::fromLocal8Bit(argv[2]);
    QString output = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    try {
        // dump takes three or four argv entries, build exactly four. Any other count or command
        // word ends in usage() with exit code 2, which differs from the 1 of a failed conversion.
        if (command == QLatin1String("dump") && argc <= 4) {
            QStringList problems;
            QByteArray bytes = readAll(input);
            // The first 64 bytes decide the format. Rowset XML has to be loaded into a dataset
            // first, while a binary packet goes to the converter as raw bytes.
            if (varnelo::dataset::RecordSetXmlReader::looksLikeXml(bytes.left(64))) {
                varnelo::dataset::TClientDataSet ds;
                varnelo::dataset::RecordSetXmlReader::read(bytes, ds);
                writeAll(output, varnelo::dataset::PacketJson::toJsonLines(ds, &problems));
            } else {
                writeAll(output, varnelo::dataset::PacketJson::toJsonLines(bytes, &problems));
            }
            // Problems are reported after the output has been written, so exit code 1 here can
            // come with a JSON file that exists. A thrown Error also ends with 1.
            for (const QString& p : problems) {
                std::fprintf(stderr, "cdsjson: %s\n", p.toLocal8Bit().constData());
            }
            if (!problems.isEmpty()) {
                return 1;
            }
        } else if (command == QLatin1String("build") && argc == 4) {
            // The input is read and converted before writeAll() opens the target, so bad JSON
            // lines leave an existing packet untouched.
            writeAll(output, varnelo::dataset::PacketJson::fromJsonLines(readAll(input)));
        } else {
            return usage();
        }
    } catch (const varnelo::Error& e) {
        std::fprintf(stderr, "cdsjson: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
