// Printer ports: mapped LPT devices, files and raw network printers on loopback.

#include "platform/win/printerport.h"
#include "tests/support/envguard.h"

#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

using varnelo::win::PrinterPort;
using varnelo::win::PrinterPortError;

namespace {

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Runs `body` and returns the PrinterPortError message it threw (empty when it threw nothing).
template <typename F> QString errorOf(F body) {
    // Other exception types pass through and fail the test, so an unexpected kind of error is not
    // mistaken for the wanted one.
    try {
        body();
    } catch (const PrinterPortError& e) {
        return e.message();
    }
    return {};
}

// A listening TCP socket on 127.0.0.1 with an ephemeral port.
class LoopbackListener {
public:
    LoopbackListener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which asks the system for a free one;
        // getsockname then tells which was chosen. Connections queue up from listen() on, so a
        // client can connect before accept() is called.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_fd, 4);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    ~LoopbackListener() {
        if (m_peer >= 0)
            ::close(m_peer);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    quint16 port() const { return m_port; }
    void accept() {
        // Blocks until a client is there, so in a test with one thread the port has to be opened
        // first.
        m_peer = ::accept(m_fd, nullptr, nullptr);
        // Five seconds at most per receive, so missing data fails the test instead of hanging it.
        timeval tv{5, 0};
        ::setsockopt(m_peer, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    // Reads exactly n bytes (or what arrived before the time-out / end of stream).
    QByteArray read(int n) {
        QByteArray out;
        char buf[256];
        while (out.size() < n) {
            // Asks for no more than is still wanted, so bytes of a later write stay in the socket
            // for the next call. A result of 0 is end of stream, and -1 an error or the time-out.
            const ssize_t got = ::recv(m_peer, buf, std::min<size_t>(sizeof buf, n - out.size()), 0);
            if (got <= 0)
                break;
            out.append(buf, got);
        }
        return out;
    }
    // True when the peer closed its end.
    bool closedByPeer() {
        // Only an orderly end of stream gives 0. The time-out gives -1 and a waiting byte gives 1,
        // so everything sent has to be read before this is asked.
        char c;
        return ::recv(m_peer, &c, 1, 0) == 0;
    }
    void closeListening() {
        ::close(m_fd);
        // Keeps the destructor from closing the same number again, which might by then belong to
        // another descriptor.
        m_fd = -1;
    }

private:
    int m_fd = -1;
    int m_peer = -1;
    quint16 m_port = 0;
};

} // namespace

TEST(PrinterPortNames, KindOfAnOutputName) {
    // LPT takes 1 to 10 in either case, without a leading zero. A host needs a port from 1 to
    // 65535, so 0 and 70000 make the name a file. One letter before the colon is a drive, which
    // makes "C:9100" a file, and so is a path with slashes, whatever follows its colon.
    struct Case {
        const char* name;
        PrinterPort::Kind kind;
        int lpt;
    } cases[] = {
        {"LPT1", PrinterPort::Kind::Device, 1},
        {"lpt10", PrinterPort::Kind::Device, 10},
        {"LPT11", PrinterPort::Kind::File, 0},
        {"LPT0", PrinterPort::Kind::File, 0},
        {"LPT01", PrinterPort::Kind::File, 0},
        {"127.0.0.1:9100", PrinterPort::Kind::Network, 0},
        {"printer-2.local:9100", PrinterPort::Kind::Network, 0},
        {"printer:0", PrinterPort::Kind::File, 0},
        {"printer:70000", PrinterPort::Kind::File, 0},
        {"C:\\Zav\\saida.txt", PrinterPort::Kind::File, 0},
        {"C:9100", PrinterPort::Kind::File, 0},
        {"/var/spool/x:9100", PrinterPort::Kind::File, 0},
        {"saida.txt", PrinterPort::Kind::File, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so the 0 for files and network names proves that
        // kindOf sets it.
        int lpt = -1;
        EXPECT_EQ(PrinterPort::kindOf(QString::fromLatin1(c.name), &lpt), c.kind) << c.name;
        EXPECT_EQ(lpt, c.lpt) << c.name;
    }
}

TEST(PrinterPortNames, LptDevicesDefaultAndSetting) {
    // Keeps a setting in the surrounding environment from hiding the default.
    EnvGuard unset("ZAV_LPT3", std::nullopt);
    EXPECT_EQ(PrinterPort::lptDevicePath(1), QStringLiteral("/dev/usb/lp0"));
    // Device numbers start at 0, so LPT n is lp n - 1: LPT3 gives lp2.
    EXPECT_EQ(PrinterPort::lptDevicePath(3), QStringLiteral("/dev/usb/lp2"));
    EXPECT_EQ(PrinterPort::lptDevicePath(10), QStringLiteral("/dev/usb/lp9"));
    EnvGuard set("ZAV_LPT3", QStringLiteral("/dev/lp7"));
    // The variable is looked up on each call, so the new value counts at once.
    EXPECT_EQ(PrinterPort::lptDevicePath(3), QStringLiteral("/dev/lp7"));
}

TEST(PrinterPortDevice, EveryWriteReachesTheDeviceAndOpeningNeverEmptiesIt) {
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("lp2"));
    // The temporary QFile creates an empty file and closes it at the end of the statement. It has
    // to be there already, since opening a port does not create a missing device.
    QFile(device).open(QIODevice::WriteOnly); // the port exists
    EnvGuard map("ZAV_LPT3", device);
    PrinterPort port;
    port.open(QStringLiteral("LPT3"));
    EXPECT_EQ(port.kind(), PrinterPort::Kind::Device);
    EXPECT_EQ(port.target(), device);
    // The literal is split because A and B are hex digits and would be read as part of the \x40
    // escape.
    port.write("\x1B\x40"
               "AB");
    EXPECT_EQ(readAll(device), QByteArray("\x1B\x40"
                                          "AB")); // before close
    port.close();
    // Truncate has no effect on a device: the bytes of the first opening stay, and "CD" lands
    // after them.
    port.open(QStringLiteral("lpt3"), PrinterPort::OpenMode::Truncate);
    port.write("CD");
    EXPECT_EQ(readAll(device), QByteArray("\x1B\x40"
                                          "ABCD"));
}

TEST(PrinterPortDevice, FailuresNameThePortAndTheDevice) {
    EnvGuard missing("ZAV_LPT2", QStringLiteral("/nonexistent/usb/lp1"));
    PrinterPort port;
    const QString openError = errorOf([&] { port.open(QStringLiteral("LPT2")); });
    EXPECT_TRUE(openError.contains(QStringLiteral("\"LPT2\"")) &&
                openError.contains(QStringLiteral("/nonexistent/usb/lp1")))
        << openError.toStdString();
    EXPECT_FALSE(port.isOpen());

    // A missing device under an existing folder is not created as a file.
    QTemporaryDir dir;
    EnvGuard absent("ZAV_LPT5", dir.filePath(QStringLiteral("lp4")));
    EXPECT_TRUE(errorOf([&] { port.open(QStringLiteral("LPT5")); }).contains(QStringLiteral("\"LPT5\"")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("lp4"))));

    // On Linux /dev/full can be opened but refuses each write for lack of space, so the failure
    // comes from write() and not from open().
    EnvGuard full("ZAV_LPT4", QStringLiteral("/dev/full"));
    port.open(QStringLiteral("LPT4"));
    const QString writeError = errorOf([&] { port.write("x"); });
    EXPECT_TRUE(writeError.contains(QStringLiteral("\"LPT4\"")) &&
                writeError.contains(QStringLiteral("/dev/full")))
        << writeError.toStdString();
    // A failed write closes the port by itself; it takes a new open() to use it again.
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(errorOf([&] { port.write("x"); }).isEmpty()); // a failed port stays closed
}

TEST(PrinterPortFile, TruncateAndAppend) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saida.txt"));
    PrinterPort port;
    // Without a mode given, a file that does not exist yet is created.
    port.open(path);
    port.write("ONE");
    port.close();
    port.open(path, PrinterPort::OpenMode::Append);
    port.write("TWO");
    port.close();
    EXPECT_EQ(readAll(path), QByteArray("ONETWO"));
    port.open(path, PrinterPort::OpenMode::Truncate);
    port.write("3");
    port.close();
    EXPECT_EQ(readAll(path), QByteArray("3"));
    port.close(); // closing twice is harmless
}

TEST(PrinterPortFile, WindowsPathMapsUnderTheDriveRoot) {
    QTemporaryDir dir;
    // The variable names the folder that stands for the root of C:, so "C:\saida.txt" ends up as
    // saida.txt directly in dir.
    EnvGuard drive("ZAV_DRIVE_C", dir.path());
    PrinterPort port;
    port.open(QStringLiteral("C:\\saida.txt"));
    port.write("X");
    port.close();
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("saida.txt"))), QByteArray("X"));
}

TEST(PrinterPortFile, EmptyNameAndUnwritablePathAreErrors) {
    PrinterPort port;
    EXPECT_FALSE(errorOf([&] { port.open(QString()); }).isEmpty());
    // /proc/version is a plain file, so no path below it can be created, not even by root.
    const QString e = errorOf([&] { port.open(QStringLiteral("/proc/version/saida.txt")); });
    EXPECT_TRUE(e.contains(QStringLiteral("/proc/version/saida.txt"))) << e.toStdString();
}

TEST(PrinterPortNetwork, RawSocketReceivesEachWriteAsItIsMade) {
    LoopbackListener printer;
    const QString name = QStringLiteral("127.0.0.1:%1").arg(printer.port());
    PrinterPort port;
    // The system completes the connection through the listen queue, so open() returns although
    // accept() comes only afterwards.
    port.open(name);
    EXPECT_EQ(port.kind(), PrinterPort::Kind::Network);
    printer.accept();
    port.write("\x1B\x40"
               "PAGE");
    // Read while the port is still open: two control bytes and four letters have to arrive without
    // waiting for close().
    EXPECT_EQ(printer.read(6), QByteArray("\x1B\x40"
                                          "PAGE"));
    port.write("\x0C");
    EXPECT_EQ(printer.read(1), QByteArray("\x0C"));
    port.close();
    // Both writes have been read in full by now, so the next thing to receive is the end of the
    // stream.
    EXPECT_TRUE(printer.closedByPeer());
}

TEST(PrinterPortNetwork, UnreachablePrinterNamesHostAndPort) {
    // A port number that was free a moment ago: the listener gets it from the system and lets go
    // of it, so connecting to it is refused.
    quint16 closedPort = 0;
    {
        LoopbackListener gone;
        closedPort = gone.port();
        gone.closeListening();
    }
    const QString name = QStringLiteral("127.0.0.1:%1").arg(closedPort);
    PrinterPort port;
    const QString e = errorOf([&] { port.open(name); });
    // The message has to contain the name as it was given, host and port together.
    EXPECT_TRUE(e.contains(name)) << e.toStdString();
    EXPECT_FALSE(port.isOpen());
}
