#pragma once
// The byte sink behind a text printer: a parallel port, a file or a network printer.
//
// The output name is the one a Windows program would open:
//   - "LPT1" ... "LPT10" (any letter case): a device file, named by the setting ZAV_LPT<n> (an
//     environment variable) and by default /dev/usb/lp0 ... /dev/usb/lp9;
//   - "host:port" (a host name or address, a colon and a port number, nothing else): a raw TCP
//     connection to a network printer (port 9100 style);
//   - anything else: a path, mapped through WinPath when it is a Windows path ("C:\...").
// Devices and network printers are streams: opening never empties them, and every write is
// passed on before write() returns. A file is created or emptied by open(Truncate), extended by
// open(Append), and is complete when close() returns.
//
// Ownership: the port owns its file or socket and closes it in its destructor.
// Errors: every failure to open, write or close throws PrinterPortError, whose message names the
// output ("LPT1", the path or host:port) and the system's reason. Nothing is retried.

#include "platform/core/error.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

namespace varnelo::win {

class PrinterPortError : public Error {
public:
    using Error::Error;
};

class PrinterPort {
public:
    enum class Kind {
        Device, // a mapped LPT port
        File,   // a file path
        Network // a raw host:port connection
    };
    enum class OpenMode {
        Truncate, // a file is created or emptied
        Append    // a file is created or extended
    };

    PrinterPort();
    ~PrinterPort();
    PrinterPort(const PrinterPort&) = delete;
    PrinterPort& operator=(const PrinterPort&) = delete;

    // What an output name refers to, and for LPT ports the number 1..10 (0 otherwise).
    static Kind kindOf(const QString& name, int* lptNumber = nullptr);
    // The device file of LPT port n (1..10).
    static QString lptDevicePath(int n);
    // Milliseconds to wait for a network printer to accept a connection or take a write.
    static constexpr int NetworkTimeoutMs = 15000;

    // Opens the output; a port already open is closed first.
    void open(const QString& name, OpenMode mode = OpenMode::Truncate);
    // Writes all bytes, passing them on at once for devices and network printers.
    void write(const QByteArray& bytes);
    // Flushes and closes; closing a closed port does nothing.
    void close();

    bool isOpen() const;
    Kind kind() const { return m_kind; }
    // The output name given to open().
    const QString& name() const { return m_name; }
    // Where the bytes go: the device or file path, or host:port.
    const QString& target() const { return m_target; }

private:
    [[noreturn]] void fail(const QString& what, const QString& reason, const char* operation);

    std::unique_ptr<QIODevice> m_device;
    Kind m_kind = Kind::File;
    QString m_name;
    QString m_target;
};

} // namespace varnelo::win
