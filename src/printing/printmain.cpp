// varnelo-print: scripted and scheduled printing on dot-matrix printers, through the same print
// job as the print dialog.
//
//   varnelo-print --database DB --user USER (--password-env VAR | --password-stdin)
//                 [--port LPTn | --file PATH | --net HOST:PORT|PATH] [--centre NAME]
//                 order NUMBER [--checking] [--obs] [--two-copies] [--no-cat] [--delivery] [--by-address]
//   varnelo-print ... route --seller CODE --from DD/MM/YYYY --to DD/MM/YYYY
//                 [--partial all|separation|clients] [--except "N;N;..."]
//   --now "dd/mm/yyyy hh:nn:ss" prints that moment in the headers instead of the current one, so an
//   output can be reproduced.
//
// Without an output option the printer of the print dialog is used: the port and path saved in the
// host settings file (section "Imp_Matricial"). The password never travels on the command line.
// Exit status: 0 printed, 1 nothing printed (the message says why), 2 bad arguments, 3 a database
// or printer error.

#include "platform/text/dateformat.h"
#include "src/db/commandlinelogin.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibtransaction.h"
#include "src/printing/printersettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

using namespace varnelo;
using namespace varnelo::printing;

namespace {

// Puts the message on stderr and hands the code back, so a caller can report and leave main in one
// return statement.
int fail(int code, const QString& message) {
    std::cerr << "varnelo-print: " << message.toStdString() << std::endl;
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before QCoreApplication::arguments() is used below.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnelo-print"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Prints orders and route reports on a dot-matrix printer."));
    p.addHelpOption();
    p.addOptions(db::CommandLineLogin::options());
    p.addOptions({
        {QStringLiteral("port"), QStringLiteral("Parallel port LPT1..LPT10."), QStringLiteral("lpt")},
        {QStringLiteral("file"), QStringLiteral("Output file."), QStringLiteral("path")},
        {QStringLiteral("net"), QStringLiteral("Network printer: host:port or a path."),
         QStringLiteral("printer")},
        {QStringLiteral("centre"), QStringLiteral("Distribution centre name (default VELDRA)."),
         QStringLiteral("name"), QStringLiteral("VELDRA")},
        {QStringLiteral("checking"), QStringLiteral("Order: checking copy instead of the loading copy.")},
        {QStringLiteral("obs"), QStringLiteral("Order: print the observations.")},
        {QStringLiteral("two-copies"), QStringLiteral("Order: two copies.")},
        {QStringLiteral("no-cat"), QStringLiteral("Order: do not apply CAT to the prices.")},
        {QStringLiteral("delivery"), QStringLiteral("Order: delivery copy (no CAT, all lines together).")},
        {QStringLiteral("by-address"), QStringLiteral("Order: lines ordered by warehouse address.")},
        {QStringLiteral("seller"), QStringLiteral("Route: representative code."), QStringLiteral("code")},
        {QStringLiteral("from"), QStringLiteral("Route: first date (dd/mm/yyyy)."), QStringLiteral("date")},
        {QStringLiteral("to"), QStringLiteral("Route: last date (dd/mm/yyyy)."), QStringLiteral("date")},
        {QStringLiteral("partial"), QStringLiteral("Route: all, separation or clients."),
         QStringLiteral("which"), QStringLiteral("all")},
        {QStringLiteral("except"), QStringLiteral("Route: order numbers to leave out, separated by ';'."),
         QStringLiteral("list")},
        {QStringLiteral("now"),
         QStringLiteral("The moment printed in the headers (\"dd/mm/yyyy hh:nn:ss\")."),
         QStringLiteral("moment")},
    });
    p.addPositionalArgument(QStringLiteral("command"), QStringLiteral("order NUMBER | route"));
    // parse() is used because process() would exit by itself on a bad option, with Qt's own status
    // instead of 2.
    if (!p.parse(QCoreApplication::arguments())) {
        // Asked first, so that a refused way of giving the password gets its own message; an empty
        // answer falls back to the parser's error text.
        if (const QString refused = db::CommandLineLogin::refusedPasswordMessage(p); !refused.isEmpty())
            return fail(2, refused);
        return fail(2, p.errorText());
    }
    // parse() does not act on --help by itself. Testing it before the command and login checks
    // lets --help work alone; showHelp ends the process.
    if (p.isSet(QStringLiteral("help")))
        p.showHelp(0);

    const QStringList args = p.positionalArguments();
    if (args.isEmpty() || (args[0] != u"order" && args[0] != u"route"))
        return fail(2, QStringLiteral("give the command \"order NUMBER\" or \"route\""));
    // Checked before the password is read, so a missing login option is reported without waiting
    // for input on stdin.
    if (const QString missing = db::CommandLineLogin::missingLoginMessage(p); !missing.isEmpty())
        return fail(2, missing);

    QString password, passwordError;
    if (!db::CommandLineLogin::readPassword(p, password, passwordError))
        return fail(2, passwordError);

    PrinterChoice choice;
    // Each option given counts 1, so --port with --file makes 2 and is refused; 0 means the saved
    // printer.
    const int outputs = int(p.isSet(QStringLiteral("port"))) + int(p.isSet(QStringLiteral("file"))) +
                        int(p.isSet(QStringLiteral("net")));
    if (outputs > 1)
        return fail(2, QStringLiteral("give at most one of --port, --file, --net"));
    if (outputs == 0) {
        // Only the port and path are taken; the saved PrinterType is left aside, since the jobs
        // run below take no printer type.
        choice = PrinterSettings::load().Choice;
        // The settings file can hold any integer, while the port list runs from 0 to 11.
        if (choice.PortIndex < 0 || choice.PortIndex > 11)
            return fail(
                2, QStringLiteral("the saved printer port %1 is not in the port list").arg(choice.PortIndex));
    } else if (p.isSet(QStringLiteral("port"))) {
        const QString lpt = p.value(QStringLiteral("port")).toUpper();
        bool ok = false;
        // For "lpt3" the upper-cased text minus its prefix is "3", giving n = 3 and PortIndex 2.
        // Without the prefix ok stays false, and "LPT" alone fails in toInt, so both are refused
        // along with LPT0 and LPT11.
        const int n = lpt.startsWith(u"LPT") ? lpt.mid(3).toInt(&ok) : 0;
        if (!ok || n < 1 || n > 10)
            return fail(2, QStringLiteral("--port takes LPT1 to LPT10"));
        choice.PortIndex = n - 1;
    } else if (p.isSet(QStringLiteral("file"))) {
        // The indexes 10 and 11 follow the ten parallel ports in the port list, and these two
        // entries need Path.
        choice.PortIndex = 10;
        choice.Path = p.value(QStringLiteral("file"));
    } else {
        choice.PortIndex = 11;
        choice.Path = p.value(QStringLiteral("net"));
    }

    // Stays invalid when --now is absent, which the order job takes as the current time.
    QDateTime now;
    if (p.isSet(QStringLiteral("now"))) {
        // In Qt's pattern MM is the month and mm the minute, so it is spelled differently from the
        // usage text. A value that does not fit gives an invalid moment and is refused, not
        // replaced by the current time.
        now = QDateTime::fromString(p.value(QStringLiteral("now")), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!now.isValid())
            return fail(2, QStringLiteral("--now takes \"dd/mm/yyyy hh:nn:ss\", not \"%1\"")
                               .arg(p.value(QStringLiteral("now"))));
    }

    const QString user = p.value(QStringLiteral("user"));
    const QString centre = p.value(QStringLiteral("centre"));
    const bool printOrder = args[0] == u"order";
    // Just one of the two is filled, as the command decides; the other keeps its defaults.
    OrderPrintOptions order;
    RoutePrintOptions route;
    if (printOrder) {
        bool ok = false;
        // value(1) gives an empty string when the number is missing, so the same message covers
        // absent, non-numeric, zero and negative numbers.
        order.OrderNumber = args.value(1).toInt(&ok);
        if (!ok || order.OrderNumber <= 0)
            return fail(2, QStringLiteral("order takes the order number"));
        order.ReportType = p.isSet(QStringLiteral("checking")) ? 0 : 1;
        order.WithObs = p.isSet(QStringLiteral("obs"));
        order.TwoCopies = p.isSet(QStringLiteral("two-copies"));
        order.Delivery = p.isSet(QStringLiteral("delivery"));
        // As the dialog's check boxes: a delivery copy never applies CAT.
        order.UseCat = !p.isSet(QStringLiteral("no-cat")) && !order.Delivery;
        order.ByAddress = p.isSet(QStringLiteral("by-address"));
        order.CentreName = centre;
        order.UserName = user;
        order.Now = now;
    } else {
        bool ok = false;
        // Kept as text beside the number, because the report arguments carry the code as typed.
        route.SellerText = p.value(QStringLiteral("seller")).trimmed();
        route.Selection.SellerCode = route.SellerText.toInt(&ok);
        if (!ok)
            return fail(2, QStringLiteral("route takes --seller CODE"));
        // Bad dates and exception lists throw Error. Catching it here makes them status 2 before
        // any connection is opened; in the later try they would end as status 3. An absent
        // --except gives an empty list, which leaves out no order.
        try {
            route.Selection.DateFrom = text::parseDate(p.value(QStringLiteral("from")));
            route.Selection.DateTo = text::parseDate(p.value(QStringLiteral("to")));
            route.Selection.Exceptions = ParseExceptionList(p.value(QStringLiteral("except")));
        } catch (const Error& e) {
            return fail(2, e.message());
        }
        // Matched exactly, so "ALL" is refused; without the option the parser supplies "all".
        const QString partial = p.value(QStringLiteral("partial"));
        if (partial == u"all")
            route.Partials = RoutePartials::All;
        else if (partial == u"separation")
            route.Partials = RoutePartials::Separation;
        else if (partial == u"clients")
            route.Partials = RoutePartials::Clients;
        else
            return fail(2, QStringLiteral("--partial takes all, separation or clients"));
        route.UserName = user;
        route.CentreName = centre;
        route.Now = now;
    }

    try {
        // The order of declaration matters: transaction points to database, so it must be declared
        // later and destroyed earlier.
        db::TInfoIBDatabase database;
        db::CommandLineLogin::configure(p, password, database);
        database.open();
        db::TInfoIBTransaction transaction(&database);
        TSayPrint printer;
        printer.setEjectPage(true); // as the print dialog's printer

        if (printOrder) {
            const PrintOutcome r = PrintOrderAndExchanges(printer, database, transaction, choice, order);
            // The status follows the order alone; the exchange slip has no say in it.
            if (!r.Printed)
                return fail(1, r.Message);
            return 0;
        }
        const RouteOutcome r = PrintRouteReports(printer, database, transaction, choice, route);
        // A message does not rule out printed reports: if just the client list was empty, stderr
        // gets the message, stdout names the others and the status is 0.
        if (!r.Message.isEmpty())
            std::cerr << "varnelo-print: " << r.Message.toStdString() << std::endl;
        std::cout << "printed: " << r.Printed.join(QLatin1Char(' ')).toStdString() << std::endl;
        return r.Printed.isEmpty() ? 1 : 0;
    } catch (const Error& e) {
        // Error brings its message as a QString; other exceptions offer bytes, decoded below in
        // the local encoding.
        return fail(3, e.message());
    } catch (const std::exception& e) {
        return fail(3, QString::fromLocal8Bit(e.what()));
    }
}
