/*
 * Turns a table of named commands into a command-line program. main() picks the command named by
 * the single argument and hands it with the standard streams to runLines(), which parses each
 * non-blank line, calls the command and writes its answer through writeLine(). A refused line is
 * answered in place and does not stop the run, so later lines are still handled and the refusal
 * shows in the exit status.
 */
#include "platform/boleto/tools/boletotool.h"

#include "platform/core/error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cstdio>

namespace varnelo::boleto {

namespace {

// Compact JSON holds no line breaks, so the newline added here is what separates one answer from
// the next.
void writeLine(QIODevice& out, const QJsonObject& object) {
    out.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    out.write("\n");
}

QJsonObject errorLine(const QString& message) {
    return QJsonObject{{QStringLiteral("erro"), message}};
}

} // namespace

QString BoletoTool::usage() const {
    QString text =
        QStringLiteral("usage: varnelo-boleto COMMAND < input.jsonl > output.jsonl\n"
                       "       varnelo-boleto --help [COMMAND]\n\n"
                       "Each input line is one JSON object; each answer is one JSON line, or\n"
                       "{\"erro\": \"mensagem\"} when the line is refused. Exit status: 0 every line\n"
                       "answered, 1 some line refused, 2 wrong arguments.\n\nCommands:\n");
    for (const Command& c : m_commands)
        text += QStringLiteral("  %1  %2\n").arg(c.name.leftJustified(10), c.summary);
    return text;
}

int BoletoTool::main(int argc, char** argv) {
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        const QString wanted = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
        QString text = usage();
        for (const Command& c : m_commands) {
            // With no name given every command's help is printed; an unknown name matches none,
            // leaving just the general usage, still with status 0.
            if (wanted.isEmpty() || wanted == c.name)
                text += QStringLiteral("\n%1\n%2").arg(c.name, c.help);
        }
        std::fputs(text.toUtf8().constData(), stdout);
        return 0;
    }
    for (const Command& c : m_commands) {
        // Extra arguments after a command name also fall through to the usage text on stderr and
        // status 2.
        if (c.name == first && argc == 2) {
            QFile in;
            QFile out;
            if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly)) {
                std::fputs("varnelo-boleto: não foi possível abrir a entrada ou a saída padrão\n", stderr);
                return 1;
            }
            return runLines(c, in, out);
        }
    }
    std::fputs(usage().toUtf8().constData(), stderr);
    return 2;
}

int BoletoTool::runLines(const Command& command, QIODevice& in, QIODevice& out) const {
    int status = 0;
    int number = 0;
    while (!in.atEnd()) {
        const QByteArray line = in.readLine().trimmed();
        // Counted before the blank-line test, so the number in a message matches the line's place
        // in the input.
        ++number;
        if (line.isEmpty())
            continue;
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
        // False both for text that fails to parse and for valid JSON of another type, such as [1];
        // the latter leaves NoError and is reported as "outro tipo".
        if (!doc.isObject()) {
            writeLine(out, errorLine(QStringLiteral("Linha %1: não é um objeto JSON (%2).")
                                         .arg(number)
                                         .arg(parseError.error == QJsonParseError::NoError
                                                  ? QStringLiteral("outro tipo")
                                                  : parseError.errorString())));
            status = 1;
            continue;
        }
        try {
            const QJsonValue answer = command.run(doc.object());
            if (answer.isArray()) {
                // An empty array writes nothing for this input line.
                for (const QJsonValue& item : answer.toArray())
                    writeLine(out, item.toObject());
            } else {
                writeLine(out, answer.toObject());
            }
        } catch (const Error& e) {
            writeLine(out, errorLine(e.message()));
            status = 1;
        }
    }
    return status;
}

} // namespace varnelo::boleto
