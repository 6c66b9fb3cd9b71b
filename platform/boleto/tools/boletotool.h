#pragma once
// BoletoTool: the frame of varnelo-boleto. Each subcommand is one function from an input JSON line
// to its answer — an object (one output line) or an array (one line per element); a thrown
// varnelo::Error becomes the line {"erro": message}. The frame reads standard input line by line,
// skips blank lines, answers a line that is not a JSON object with an "erro" line naming it, and
// exits 0 when every line was answered without error, 1 otherwise, 2 on wrong arguments.

#include <QByteArray>
#include <QIODevice>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <vector>

namespace varnelo::boleto {

class BoletoTool {
public:
    struct Command {
        QString name;
        QString summary; // one line for the usage text
        QString help;    // the input keys and the answer, for --help
        std::function<QJsonValue(const QJsonObject& input)> run;
    };

    explicit BoletoTool(std::vector<Command> commands) : m_commands(std::move(commands)) {}

    // argv[1] is the subcommand or --help.
    int main(int argc, char** argv);
    // Runs one command over the lines of `in`, writing answers to `out`; the exit status.
    int runLines(const Command& command, QIODevice& in, QIODevice& out) const;
    QString usage() const;

private:
    std::vector<Command> m_commands;
};

} // namespace varnelo::boleto
