#pragma once
// Shared pieces of the query-layer tests: observed UI hooks, a settings file in a temporary
// folder, the private Firebird server from the VARNELO_FB_* variables, and a loopback HTTP peer.

#include "platform/core/error.h"
#include "platform/firebird/attachment.h"
#include "platform/net/httpserver.h"
#include "src/db/hostsettingssource.h"
#include "src/db/uihooks.h"
#include "tests/support/loopbackserver.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace dbtest {

// Records every hook call as "wait:TEXT", "endwait", "info:TEXT", "error:TEXT".
class RecordingHooks : public varnelo::db::UiHooks {
public:
    QStringList events;
    bool waitOpen = false;
    void showWait(const QString& text) override {
        waitOpen = true;
        events << QStringLiteral("wait:") + text;
    }
    void hideWait() override {
        if (waitOpen)
            events << QStringLiteral("endwait");
        waitOpen = false;
    }
    void information(const QString& text) override { events << QStringLiteral("info:") + text; }
    void error(const QString& text) override {
        // A box must never appear over an open wait window.
        EXPECT_FALSE(waitOpen) << text.toStdString();
        events << QStringLiteral("error:") + text;
    }
    QStringList errors() const {
        QStringList out;
        for (const QString& e : events)
            if (e.startsWith(QStringLiteral("error:")))
                out << e;
        return out;
    }
};

// A settings file "Zav.ini" in a temporary folder.
class SettingsFile {
public:
    SettingsFile() : m_path(m_dir.filePath(QStringLiteral("Zav.ini"))) {}
    void write(const QString& generalSection) {
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\r\n");
        f.write(generalSection.toLatin1());
        f.write("\r\n");
    }
    std::shared_ptr<const varnelo::db::HostSettingsSource> source() const {
        return std::make_shared<varnelo::db::IniHostSettings>(m_path);
    }
    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The private server of the test run; a missing variable fails the test.
struct Server {
    QString host, user, password, data;
    static Server fromEnvironment() {
        Server s;
        const auto need = [](const char* name) {
            const char* v = std::getenv(name);
            if (!v || !*v)
                throw varnelo::Error(QStringLiteral("variável %1 não definida").arg(QLatin1String(name)));
            return QString::fromLocal8Bit(v);
        };
        s.host = need("VARNELO_FB_HOST");
        s.user = need("VARNELO_FB_USER");
        s.password = need("VARNELO_FB_PASSWORD");
        s.data = need("VARNELO_FB_DATA");
        return s;
    }
    // A new database file on the server, filled by `ddl` (one statement per item).
    QString createDatabase(const QString& stem, const QStringList& ddl) const {
        const QString path = data + u'/' + stem + u'-' + QUuid::createUuid().toString(QUuid::Id128).left(12) +
                             QStringLiteral(".fdb");
        const QString name = host + u':' + path;
        varnelo::firebird::Attachment att;
        att.create(name, user, password);
        for (const QString& s : ddl)
            att.executeImmediate(s);
        att.detach();
        return name;
    }
    void dropDatabase(const QString& name) const {
        try {
            varnelo::firebird::Attachment att;
            att.attach(name, user, password);
            att.dropDatabase();
        } catch (...) {
        }
    }
};

using varnelo::test::LoopbackServer;

// Characters code page 1252 lacks, each inside a name; both modes must refuse them, with the same
// message, rather than let the database see "?" in their place.
struct LackingCharacter {
    const char* name;
    QString text;
};

inline std::vector<LackingCharacter> lackingCharacters() {
    return {{"modifierApostrophe", QStringLiteral("D") + QChar(0x02BC) + QStringLiteral("ÁVILA")},
            {"fullwidthApostrophe", QStringLiteral("D") + QChar(0xFF07) + QStringLiteral("ÁVILA")},
            {"greekQuestionMark", QStringLiteral("AÇÃO") + QChar(0x037E)},
            {"loneSurrogate", QStringLiteral("AÇÃO") + QChar(0xD800)}};
}

inline QString lackingParameterMessage(const QString& name) {
    return QStringLiteral("Parâmetro :%1: o texto contém caracteres que não existem na página de código 1252")
        .arg(name);
}

inline const QString lackingSqlMessage =
    QStringLiteral("O comando SQL contém caracteres que não existem na página de código 1252.");

// Runs `run` and expects a varnelo::Error carrying exactly `message`.
inline void expectRefused(const std::function<void()>& run, const QString& message) {
    try {
        run();
        ADD_FAILURE() << "not refused; expected: " << message.toStdString();
    } catch (const varnelo::Error& e) {
        EXPECT_EQ(e.message().toStdString(), message.toStdString());
    }
}

inline varnelo::net::HttpReply reply(QByteArray body, std::string contentType = "text/plain",
                                     int status = 200) {
    varnelo::net::HttpReply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

inline std::string str(const QByteArray& b) {
    return std::string(b.constData(), std::size_t(b.size()));
}

} // namespace dbtest
