/*
 * Delivers bytes to a parallel port device, a file or a TCP printer behind one interface. kindOf
 * classifies the output name, open turns it into a connected QTcpSocket or an opened QFile held in
 * m_device, and write and close then choose their steps by m_kind. Those two fields must stay in
 * step, because the device is cast back to its concrete type on the strength of m_kind. fail drops
 * the device before it throws, so after such an error the port is closed and needs a new open.
 */
#include "platform/win/printerport.h"

#include "platform/win/winpath.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

namespace varnelo::win {

namespace {

// "host:port" with a plain host name or IPv4 address; anything with a path separator, a blank
// or a drive-letter shape ("C:\x", "C:") is a path.
bool splitHostPort(const QString& name, QString* host, quint16* port) {
    // Splits at the last colon: "printer:9100" gives host "printer" and port 9100. In "a:b:9100"
    // the left part keeps a colon, which the character check below refuses.
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0 || colon == name.size() - 1)
        return false;
    const QString h = name.left(colon);
    const QString p = name.mid(colon + 1);
    if (h.size() == 1) // a drive letter
        return false;
    for (QChar c : h) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return false;
    }
    for (QChar c : p) {
        if (!c.isDigit() || c.unicode() >= 128)
            return false;
    }
    bool ok = false;
    const uint value = p.toUInt(&ok);
    // Port 0 and numbers above 65535 are refused, so kindOf takes "printer:70000" for a file path.
    if (!ok || value == 0 || value > 65535)
        return false;
    if (host)
        *host = h;
    if (port)
        *port = static_cast<quint16>(value);
    return true;
}

int lptNumberOf(const QString& name) {
    if (name.size() < 4 || name.size() > 5 || !name.startsWith(QLatin1String("LPT"), Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int n = name.mid(3).toInt(&ok);
    // A leading zero is refused, otherwise "LPT01" would be a second name for LPT1.
    if (!ok || n < 1 || n > 10 || name.mid(3).startsWith(QLatin1Char('0')))
        return 0;
    return n;
}

bool looksLikeWindowsPath(const QString& name) {
    return name.contains(QLatin1Char('\\')) ||
           (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter());
}

} // namespace

PrinterPort::PrinterPort() = default;

// Closes the device directly and not through close(), which can throw; an exception leaving a
// destructor ends the program. A caller that must learn of a late write error has to call close()
// first.
PrinterPort::~PrinterPort() {
    if (m_device)
        m_device->close();
}

// Whatever fails the first two tests is a file, so no name is rejected here; open checks for an
// empty one.
PrinterPort::Kind PrinterPort::kindOf(const QString& name, int* lptNumber) {
    const int n = lptNumberOf(name);
    if (lptNumber)
        *lptNumber = n;
    if (n)
        return Kind::Device;
    if (splitHostPort(name, nullptr, nullptr))
        return Kind::Network;
    return Kind::File;
}

// Ports count from 1 and device files from 0, so LPT3 gives /dev/usb/lp2 unless ZAV_LPT3 holds a
// non-empty value.
QString PrinterPort::lptDevicePath(int n) {
    const QByteArray setting = qgetenv(QStringLiteral("ZAV_LPT%1").arg(n).toLatin1().constData());
    if (!setting.isEmpty())
        return QString::fromLocal8Bit(setting);
    return QStringLiteral("/dev/usb/lp%1").arg(n - 1);
}

void PrinterPort::fail(const QString& what, const QString& reason, const char* operation) {
    const QString target =
        m_target.isEmpty() || m_target == m_name ? QString() : QStringLiteral(" (%1)").arg(m_target);
    // A single arg call fills all four markers in one pass, so a "%1" inside a file name or reason
    // is left as it is.
    const QString message = QStringLiteral("%1 \"%2\"%3: %4").arg(what, m_name, target, reason);
    if (m_device)
        m_device->close();
    m_device.reset();
    throw PrinterPortError(message, QString::fromLatin1(operation));
}

void PrinterPort::open(const QString& name, OpenMode mode) {
    // Must run before m_kind is overwritten, since close() casts the old device by the old kind.
    close();
    m_name = name;
    int lpt = 0;
    m_kind = kindOf(name, &lpt);
    if (name.trimmed().isEmpty())
        fail(QStringLiteral("Saída de impressão sem nome"),
             QStringLiteral("nenhum arquivo ou impressora indicado"), "open printer");

    if (m_kind == Kind::Network) {
        QString host;
        quint16 port = 0;
        splitHostPort(name, &host, &port);
        m_target = name;
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(host, port, QIODevice::WriteOnly);
        if (!socket->waitForConnected(NetworkTimeoutMs)) {
            const QString reason = socket->errorString();
            m_device = std::move(socket);
            fail(QStringLiteral("Não foi possível conectar à impressora de rede"), reason, "open printer");
        }
        m_device = std::move(socket);
        return;
    }

    QIODevice::OpenMode flags = QIODevice::WriteOnly;
    if (m_kind == Kind::Device) {
        m_target = lptDevicePath(lpt);
        // A device is a stream: it must exist (a missing port is an error, not a new file), it is
        // never emptied, and every write is passed on at once. A regular file standing in for a
        // port is appended to; a character device cannot seek, so it is opened plainly.
        flags |= QIODevice::Unbuffered | QIODevice::ExistingOnly;
        if (QFileInfo(m_target).isFile())
            flags |= QIODevice::Append;
    } else {
        m_target = looksLikeWindowsPath(name) ? WinPath::toLocal(name) : name;
        flags |= mode == OpenMode::Append ? QIODevice::Append : QIODevice::Truncate;
    }
    auto file = std::make_unique<QFile>(m_target);
    if (!file->open(flags)) {
        const QString reason = file->errorString();
        fail(m_kind == Kind::Device ? QStringLiteral("Não foi possível abrir a porta de impressão")
                                    : QStringLiteral("Não foi possível abrir o arquivo de impressão"),
             reason, "open printer");
    }
    m_device = std::move(file);
}

// For a file the bytes may still sit in QFile's buffer on return, so a full disk may only show up
// in close().
void PrinterPort::write(const QByteArray& bytes) {
    if (!m_device)
        throw PrinterPortError(QStringLiteral("Saída de impressão \"%1\" não está aberta").arg(m_name),
                               QStringLiteral("write printer"));
    qint64 done = 0;
    // A device may take fewer bytes than offered, so each round resumes at the offset reached.
    while (done < bytes.size()) {
        const qint64 n = m_device->write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            fail(QStringLiteral("Erro de escrita na impressora"), m_device->errorString(), "write printer");
        done += n;
    }
    if (m_kind == Kind::Network) {
        auto* socket = static_cast<QTcpSocket*>(m_device.get());
        // Writing to a socket only queues the bytes, so this waits for the queue to drain. The
        // timeout covers each wait and not the whole transfer, so a slow printer that keeps taking
        // data does not fail.
        while (socket->bytesToWrite() > 0) {
            if (!socket->waitForBytesWritten(NetworkTimeoutMs))
                fail(QStringLiteral("Erro de escrita na impressora de rede"), socket->errorString(),
                     "write printer");
        }
    } else if (m_kind == Kind::Device) {
        auto* file = static_cast<QFile*>(m_device.get());
        if (!file->flush())
            fail(QStringLiteral("Erro de escrita na impressora"), file->errorString(), "write printer");
    }
}

void PrinterPort::close() {
    if (!m_device)
        return;
    if (m_kind == Kind::Network) {
        auto* socket = static_cast<QTcpSocket*>(m_device.get());
        while (socket->bytesToWrite() > 0) {
            if (!socket->waitForBytesWritten(NetworkTimeoutMs))
                fail(QStringLiteral("Erro de escrita na impressora de rede"), socket->errorString(),
                     "close printer");
        }
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->waitForDisconnected(NetworkTimeoutMs);
    } else {
        auto* file = static_cast<QFile*>(m_device.get());
        if (!file->flush())
            fail(QStringLiteral("Erro de escrita na impressora"), file->errorString(), "close printer");
        file->close();
        // QFile::close returns nothing, so a failure is visible only through error().
        if (file->error() != QFileDevice::NoError)
            fail(QStringLiteral("Erro ao fechar a saída de impressão"), file->errorString(), "close printer");
    }
    m_device.reset();
}

bool PrinterPort::isOpen() const {
    return m_device != nullptr;
}

} // namespace varnelo::win
