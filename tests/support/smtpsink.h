/*
 * Runs a Python script as a child process and gives tests its port and the mail it stored. The
 * constructor blocks until the child prints its port on standard output. After that the two sides
 * share just a temporary folder of JSON files, which messages() reads afresh on each call. A
 * failed start is recorded as a test failure, not thrown, so the object still exists with port 0.
 */
#pragma once
// A real SMTP server on loopback for the mail tests: tests/support/smtpsink.py (aiosmtpd) run
// by the system's Python, accepting AUTH LOGIN for one user and password, with STARTTLS required
// when a certificate is given. messages() reads back what it received, as Python's e-mail parser
// decoded it. The server stops with the object.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#ifndef VARNELO_SOURCE_DIR
#error "VARNELO_SOURCE_DIR must name the repository root"
#endif

class SmtpSink {
public:
    // A key that is absent or of another type reads as an empty string or list. Header names match
    // by exact case.
    struct Message {
        QJsonObject json;
        QString header(const char* name) const {
            return json[QStringLiteral("headers")].toObject()[QString::fromLatin1(name)].toString();
        }
        QString body() const { return json[QStringLiteral("body")].toString(); }
        QStringList recipients() const {
            QStringList out;
            for (const auto& v : json[QStringLiteral("rcpt_tos")].toArray())
                out << v.toString();
            return out;
        }
    };

    SmtpSink(const QString& user, const QString& password, const QString& certFile = {},
             const QString& keyFile = {}) {
        QStringList args{QStringLiteral(VARNELO_SOURCE_DIR "/tests/support/smtpsink.py"),
                         QStringLiteral("--folder"),
                         m_dir.path(),
                         QStringLiteral("--user"),
                         user,
                         QStringLiteral("--password"),
                         password};
        if (!certFile.isEmpty())
            args << QStringLiteral("--cert") << certFile << QStringLiteral("--key") << keyFile;
        // The child's errors go to the test's own error output, leaving standard output for the
        // port line.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        if (!m_process.waitForStarted(10000)) {
            ADD_FAILURE() << "the SMTP server did not start";
            return;
        }
        // Output may arrive in pieces, so this waits for a whole line; a 15-second silence or the
        // child's exit ends the loop.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(15000)) {
        }
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("PORT ")) {
            ADD_FAILURE() << "the SMTP server did not say its port: " << line.toStdString();
            return;
        }
        // Skips the five characters of the prefix: "PORT 50123" gives 50123.
        m_port = line.mid(5).toInt();
    }
    ~SmtpSink() {
        // The child sees end of input first; terminate() follows only if it is still running after
        // five seconds.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    int port() const { return m_port; }

    // Every message received so far, in order.
    QList<Message> messages() const {
        QList<Message> out;
        // The order is that of the file names as text, where "10.json" comes before "2.json".
        const QStringList files =
            QDir(m_dir.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        for (const QString& name : files) {
            QFile f(m_dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                out << Message{QJsonDocument::fromJson(f.readAll()).object()};
        }
        return out;
    }

private:
    // Declared before m_process, so the folder is removed after the process object is gone.
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};
