// Printing through a real system queue: a private CUPS scheduler on a socket in a temporary
// folder, with one raw queue that is also the default printer. Jobs are kept in its spool, where
// the document and the job's attributes (copies, name) are read back.
#include "platform/report/preview/reportprintjob.h"
#include "platform/report/render/printerror.h"
#include "platform/report/render/reportprinter.h"
#include "reporttestsupport.h"
#include "src/printing/orderreport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <csignal>
#include <unistd.h>

using namespace varnelo::report;
using namespace varnelo::report::test;

namespace {

// The printer dialog is a widget; guiApp() then hands this one out too.
QApplication& application() {
    // QApplication keeps references to argc and argv for its whole life, so they are static like
    // the instance.
    static int argc = 1;
    static char name[] = "report-cups-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

// Answers the printer dialog once it is up: accepted or cancelled.
void answerPrintDialog(bool accept) {
    // Call this before opening the dialog: a modal dialog blocks its caller, and the timer then
    // fires from the dialog's own event loop. The timer has no parent and deletes itself once it
    // has answered.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, accept] {
        // Until the print dialog is the active modal window the cast gives null, and the timer
        // tries again 50 ms later.
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            accept ? dialog->accept() : dialog->reject();
        }
    });
    timer->start(50);
}

const QString Queue = QStringLiteral("VarneloTest");

// Each test gets a scheduler of its own with an empty spool, so its first job is always number 1.
// SetUp writes the configuration, starts cupsd, waits for its socket, adds the queue and only then
// points the CUPS library at the socket. The order matters: lpadmin needs the running scheduler,
// and making the queue the default needs the queue.
class CupsQueue : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(geteuid(), 0u) << "the private CUPS scheduler needs root (it runs its jobs as user lp)";
        ASSERT_TRUE(m_dir.isValid());
        const QString root = m_dir.path();
        // The scheduler's children run as lp and must reach the spool below.
        ASSERT_TRUE(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                    QFile::ExeOther));
        for (const char* sub : {"spool", "cache", "state", "tmp", "log"}) {
            ASSERT_TRUE(QDir(root).mkpath(QString::fromLatin1(sub)));
            // The folders are created by root, while the jobs' processes write to them as lp.
            ASSERT_EQ(runTool(QStringLiteral("chown"), {QStringLiteral("lp:lp"), root + '/' + sub}).exitCode,
                      0);
        }
        m_socket = root + QStringLiteral("/cups.sock");
        // PreserveJobFiles keeps a job's document after printing; without it spooled() could find
        // the file already gone. The scheduler listens on this socket alone, apart from any system
        // one.
        write(root + "/cupsd.conf",
              "Listen " + m_socket +
                  "\nWebInterface No\nBrowsing Off\nLogLevel warn\nPreserveJobFiles Yes\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
        // All paths that cupsd writes to are moved below the temporary folder. Its programs and
        // data files still come from the installed package.
        write(root + "/cups-files.conf",
              "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nCacheDir " + root +
                  "/cache\nStateDir " + root + "/state\nTempDir " + root + "/tmp\nAccessLog " + root +
                  "/log/access_log\nErrorLog " + root + "/log/error_log\nPageLog " + root +
                  "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                  "User lp\nGroup lp\n");
        m_cupsd.setProgram(QStringLiteral("/usr/sbin/cupsd"));
        // With -f cupsd stays in the foreground, so the process that QProcess started is the
        // scheduler itself and TearDown can signal it.
        m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), root + "/cupsd.conf",
                              QStringLiteral("-s"), root + "/cups-files.conf"});
        m_cupsd.start();
        ASSERT_TRUE(m_cupsd.waitForStarted()) << "cupsd (package cups-daemon) did not start";
        // A started process is not yet a listening one. The socket gets up to 5 s to appear, after
        // which the test fails with the scheduler's own log.
        for (int i = 0; i < 100 && !QFile::exists(m_socket); ++i)
            QThread::msleep(50);
        if (!QFile::exists(m_socket)) {
            QFile log(root + "/log/error_log");
            log.open(QIODevice::ReadOnly);
            FAIL() << "cupsd made no socket: " << m_cupsd.readAllStandardError().toStdString()
                   << log.readAll().toStdString();
        }
        // A raw queue passes the document on unfiltered, so the spool holds exactly what the
        // application sent. The device is /dev/null, so the output goes nowhere; -E enables the
        // queue and lets it accept jobs.
        const ToolResult add =
            runTool(QStringLiteral("lpadmin"),
                    {QStringLiteral("-h"), m_socket, QStringLiteral("-p"), Queue, QStringLiteral("-E"),
                     QStringLiteral("-v"), QStringLiteral("file:///dev/null"), QStringLiteral("-m"),
                     QStringLiteral("raw")});
        ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
        ASSERT_EQ(
            runTool(QStringLiteral("lpadmin"), {QStringLiteral("-h"), m_socket, QStringLiteral("-d"), Queue})
                .exitCode,
            0);
        // Read by the CUPS library on its first use, which comes after this.
        qputenv("CUPS_SERVER", m_socket.toLocal8Bit());
        // Created here, ahead of any report code, so that the process has a widget-capable
        // application before something asks for a plain one.
        application();
    }

    // Runs even when SetUp stopped at a failed assertion, so cupsd may never have started. SIGTERM
    // lets it shut down in order, and after 10 s it is killed.
    void TearDown() override {
        if (m_cupsd.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_cupsd.processId()), SIGTERM);
            if (!m_cupsd.waitForFinished(10000))
                m_cupsd.kill();
        }
    }

    static void write(const QString& path, const QString& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // The spooled document and control file of job `id`, once the scheduler has taken it.
    QByteArray spooled(int id, const char* kind) const {
        // Job 1 has its control file in spool/c00001 and its first document in spool/d00001-001.
        const QString path = m_dir.filePath(
            QStringLiteral("spool/%1%2").arg(QLatin1String(kind)).arg(id, 5, 10, QLatin1Char('0')) +
            (QByteArray(kind) == "d" ? QStringLiteral("-001") : QString()));
        // Waits up to 10 s, because the scheduler takes the job in a process of its own. If the
        // file never comes, the open below records the failure and the result is empty.
        for (int i = 0; i < 200 && !QFile::exists(path); ++i)
            QThread::msleep(50);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    // An integer attribute of the job as IPP encodes it: tag 0x21, name, a four-byte value.
    static int intAttribute(const QByteArray& control, const QByteArray& name) {
        // For "copies" the key is 21 00 06, the six letters, then 00 04. The pieces holding a zero
        // byte need explicit lengths, or they would end at it. The name's length fills one byte,
        // so names must stay short.
        const QByteArray key =
            QByteArray("\x21\x00", 2) + char(name.size()) + name + QByteArray("\x00\x04", 2);
        // An attribute missing from the job gives -1, which callers use to tell "not sent" from a
        // value.
        const qsizetype at = control.indexOf(key);
        if (at < 0)
            return -1;
        // The four bytes after the key are the value, high byte first.
        return qFromBigEndian<qint32>(control.constData() + at + key.size());
    }

    static QString pdfText(const QByteArray& pdf, const QTemporaryDir& dir) {
        const QString path = dir.filePath(QStringLiteral("job.pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        // Closed before pdftotext starts, so that the other process finds the whole document on
        // disk.
        file.close();
        return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).out);
    }

    // A Unix socket path has room for only about 108 bytes on Linux, and a folder directly below
    // /tmp stays well within that.
    QTemporaryDir m_dir{QStringLiteral("/tmp/vrcups-XXXXXX")};
    QString m_socket;
    // Declared after the folder and so destroyed before it: the process object is gone by the time
    // its files are removed.
    QProcess m_cupsd;
};

} // namespace

TEST_F(CupsQueue, DefaultPrinterGetsTheJobWithItsCopies) {
    // "Padrão" is no queue's name here; it stands for the system default, which SetUp has set.
    EXPECT_EQ(ReportPrinter::resolvePrinter(QStringLiteral("Padrão")), Queue);
    PrintOptions options;
    options.printerName = QStringLiteral("Padrão");
    options.copies = 2;
    options.documentName = QStringLiteral("Carregamento 4711");
    ReportPrinter::print(sampleReport(), options);

    const QByteArray control = spooled(1, "c");
    // The number of copies travels as a job attribute.
    EXPECT_EQ(intAttribute(control, "copies"), 2);
    EXPECT_TRUE(control.contains("Carregamento 4711"));
    const QString text = pdfText(spooled(1, "d"), m_dir);
    EXPECT_TRUE(text.contains(QStringLiteral("Cliente: João & Filhos <Ltda>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Segunda página"))) << text.toStdString();
}

TEST_F(CupsQueue, NamedQueueWithoutTheDialog) {
    PrintOptions options;
    options.printerName = Queue;
    // Only page 2 is asked for, so its text must be in the document and the title from page 1 must
    // not.
    options.fromPage = 2;
    options.toPage = 2;
    EXPECT_TRUE(ReportPrintJob::print(sampleReport(), options, false));
    // One copy is the queue's default, which the job then leaves unsaid.
    const int copies = intAttribute(spooled(1, "c"), "copies");
    EXPECT_TRUE(copies == -1 || copies == 1) << copies;
    const QString text = pdfText(spooled(1, "d"), m_dir);
    EXPECT_TRUE(text.contains(QStringLiteral("Segunda página")));
    EXPECT_FALSE(text.contains(QStringLiteral("PEDIDO DE VENDA")));

    options.printerName = QStringLiteral("NoSuchQueue");
    // An unknown queue is an error; the job does not quietly go to the default printer.
    EXPECT_THROW(ReportPrintJob::print(sampleReport(), options, false), PrintError);
}

TEST_F(CupsQueue, PrinterDialogPrintsOrCancels) {
    PrintOptions options;
    options.copies = 3;
    // Armed before print(), which does not return until the dialog is answered.
    answerPrintDialog(false);
    EXPECT_FALSE(ReportPrintJob::print(sampleReport(), options, true));
    answerPrintDialog(true);
    EXPECT_TRUE(ReportPrintJob::print(sampleReport(), options, true));
    // The dialog starts on the default queue with the copies asked for.
    EXPECT_EQ(intAttribute(spooled(1, "c"), "copies"), 3);
    EXPECT_TRUE(pdfText(spooled(1, "d"), m_dir).contains(QStringLiteral("Segunda página")));
}

// The print dialog's loading copy of a list, through the default queue, two copies of it.
TEST_F(CupsQueue, LoadingCopyOfAnOrderReachesTheDefaultQueue) {
    varnelo::printing::OrderPrintRow row;
    row.PEDIDO = 4711;
    row.codbarra = QStringLiteral("0000004711");
    row.NOME_RAZAO = QStringLiteral("BICICLETARIA MODELO");
    row.NOME_PRODUTO = QStringLiteral("PNEU 26X1.95");
    row.CODIGO_REFERENCIA = 1000031;
    row.QUANTIDADE = 4;
    row.TIPO_PAGAMENTO = QStringLiteral("1");
    row.barra_conferencia = QStringLiteral("1000031");
    // The row passes through the application's own report preparation, so this covers the way from
    // an order's data to the spool.
    const PreparedReport prepared = varnelo::printing::PrepareOrderReport({row}, {});
    EXPECT_TRUE(varnelo::printing::PrintPageDocument(prepared, 2, false));
    EXPECT_EQ(intAttribute(spooled(1, "c"), "copies"), 2);
    const QString text = pdfText(spooled(1, "d"), m_dir);
    EXPECT_TRUE(text.contains(QStringLiteral("CARREGAMENTO"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("BICICLETARIA MODELO"))) << text.toStdString();
}
