/*
 * Sends mail through SmtpClient to an SmtpSink, which reports each message as its own parser read
 * it, so headers and body are compared after decoding and not as bytes on the wire. The helpers
 * build one sample message and a client with short limits, and turn a failed send into its
 * NetError kind and text. The failure tests check the kind, that the password stays out of the
 * text, and that the sink has received no message. The last test creates a certificate with the
 * openssl tool to cover encrypted sending.
 */
#include "platform/net/neterror.h"
#include "platform/net/smtpclient.h"
#include "tests/support/smtpsink.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>

using namespace varnelo;
using namespace varnelo::net;

namespace {

const QString kUser = QStringLiteral("relatorios");
// The colon and the non-ASCII letter must reach the server unchanged through the login's encoding.
const QString kPassword = QStringLiteral("s3nha:Ç!");

MailMessage sample() {
    MailMessage m;
    m.fromAddress = QStringLiteral("relatorios@veldra.example.test");
    m.fromName = QStringLiteral("Relatórios Veldra");
    m.to = {QStringLiteral("gerencia@example.test"), QStringLiteral("financeiro@example.test")};
    // Letters and a dash outside ASCII force the subject to be encoded in its header; the sink's
    // header() is expected to give it back decoded.
    m.subject = QStringLiteral("PEDIDOS DA SEMANA – AÇÚCAR");
    // One long line, as the report tables are.
    m.htmlBody = QStringLiteral("<table><tr><td>ação</td></tr>") +
                 QStringLiteral("<tr><td>1.234,50</td></tr>").repeated(200) + QStringLiteral("</table>");
    m.highPriority = true;
    return m;
}

// Connecting and the conversation have separate limits, 3 s and 10 s here. No connection is
// attempted until send().
std::unique_ptr<SmtpClient> client(int port) {
    auto c = std::make_unique<SmtpClient>();
    c->setServer(QStringLiteral("127.0.0.1"), port);
    c->setLogin(kUser, kPassword);
    c->setConnectTimeoutMs(3000);
    c->setTimeoutMs(10000);
    return c;
}

// Gives the error's kind and puts its text in `message`. If the send succeeds, the test is marked
// as failed, `message` keeps its earlier text, and the returned kind is only a filler.
NetError::Kind failureOf(SmtpClient& c, const MailMessage& m, QString& message) {
    try {
        c.send(m);
    } catch (const NetError& e) {
        message = e.message();
        return e.kind();
    }
    ADD_FAILURE() << "send did not fail";
    return NetError::Kind::Transfer;
}

// The listener closes on return, leaving a port number on which nothing answers.
int closedPort() {
    QTcpServer s;
    EXPECT_TRUE(s.listen(QHostAddress::LocalHost));
    return s.serverPort();
}

} // namespace

TEST(SmtpClient, SendsTheMessageWithLoginHeadersAndBodyAsTheServerReadsThem) {
    SmtpSink server(kUser, kPassword);
    ASSERT_GT(server.port(), 0);
    auto c = client(server.port());
    const MailMessage m = sample();
    c->send(m);

    const auto got = server.messages();
    // Stops here on a wrong count, since the next line takes the first element.
    ASSERT_EQ(got.size(), 1);
    const auto& r = got[0];
    EXPECT_EQ(r.json[QStringLiteral("login")].toString(), kUser);
    EXPECT_EQ(r.json[QStringLiteral("password")].toString(), kPassword);
    EXPECT_FALSE(r.json[QStringLiteral("tls")].toBool());
    EXPECT_EQ(r.json[QStringLiteral("mail_from")].toString(), m.fromAddress);
    EXPECT_EQ(r.recipients(), m.to);
    EXPECT_EQ(r.header("subject"), m.subject);
    EXPECT_EQ(r.header("from"), QStringLiteral("Relatórios Veldra <relatorios@veldra.example.test>"));
    EXPECT_EQ(r.header("to"), QStringLiteral("gerencia@example.test, financeiro@example.test"));
    EXPECT_EQ(r.header("x-priority"), QStringLiteral("1 (Highest)"));
    EXPECT_EQ(r.header("importance"), QStringLiteral("High"));
    EXPECT_EQ(r.json[QStringLiteral("content_type")].toString(), QStringLiteral("text/html"));
    EXPECT_EQ(r.json[QStringLiteral("charset")].toString(), QStringLiteral("utf-8"));
    // The body is a single line of over 5200 characters (200 rows of 26), while an SMTP line may
    // hold 998. Equality therefore shows that its transfer encoding is undone without loss. Line
    // ends around the body do not count.
    EXPECT_EQ(r.body().trimmed(), m.htmlBody);
}

TEST(SmtpClient, RefusedLoginUnreachableAndSilentServersFailWithoutThePassword) {
    QString message;
    {
        // This sink expects another password, so the login itself is what fails, with code 535.
        SmtpSink server(kUser, QStringLiteral("another"));
        auto c = client(server.port());
        EXPECT_EQ(failureOf(*c, sample(), message), NetError::Kind::Refused);
        EXPECT_TRUE(message.contains(QStringLiteral("535"))) << message.toStdString(); // the server's answer
        EXPECT_TRUE(message.contains(QStringLiteral("127.0.0.1:%1").arg(server.port())))
            << message.toStdString();
        EXPECT_FALSE(message.contains(kPassword));
        // Encryption demanded of a server that offers none: nothing is sent in the clear.
        c->setTls(SmtpClient::Tls::Required);
        EXPECT_EQ(failureOf(*c, sample(), message), NetError::Kind::Refused) << message.toStdString();
        EXPECT_TRUE(server.messages().isEmpty());
    }

    auto unreachable = client(closedPort());
    EXPECT_EQ(failureOf(*unreachable, sample(), message), NetError::Kind::Unreachable)
        << message.toStdString();

    // Accepted by the kernel, never greeted: the conversation limit ends it.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // The connection succeeds, so the connect limit plays no part and the 1500 ms set next must
    // end the wait.
    auto waiting = client(silent.serverPort());
    waiting->setTimeoutMs(1500);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failureOf(*waiting, sample(), message), NetError::Kind::TimedOut) << message.toStdString();
    // Eight seconds lies below the helper's default of ten, so the shorter limit must have been
    // the one in force.
    EXPECT_LT(clock.elapsed(), 8000);
}

TEST(SmtpClient, AddressesThatCouldInjectHeadersOrCommandsAreRefusedBeforeConnecting) {
    // Nothing listens on this port. Were an address checked only after connecting, the kind would
    // be Unreachable instead of Refused.
    auto c = client(closedPort());
    QString message;
    for (const QString& bad : {QStringLiteral("a@b.test\r\nBcc: x@y.test"), QStringLiteral("a b@c.test"),
                               QStringLiteral("<a@b.test>"), QStringLiteral("nobody")}) {
        MailMessage m = sample();
        m.to = {bad};
        EXPECT_EQ(failureOf(*c, m, message), NetError::Kind::Refused) << bad.toStdString();
        // Starts from a good message again, so that the sender is now the only bad address.
        m = sample();
        m.fromAddress = bad;
        EXPECT_EQ(failureOf(*c, m, message), NetError::Kind::Refused) << bad.toStdString();
    }
    // A line break in the subject or the name stays inside its header.
    MailMessage m = sample();
    m.subject = QStringLiteral("A\r\nBcc: x@y.test");
    const QByteArray text = composeMail(m, QDateTime::currentDateTime());
    // A header begins after a line break, so this sequence would mean that the subject had
    // produced a Bcc header of its own.
    EXPECT_FALSE(text.contains("\r\nBcc:"));
}

TEST(SmtpClient, StartTlsWithTheServersCertificate) {
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    // Makes a self-signed certificate, valid for one day. The client connects by IP address, so
    // the address has to stand in subjectAltName for the certificate to match its host.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    // Given a certificate and key, the sink offers encryption. The client's TLS mode is left at
    // its default, which takes up the offer.
    SmtpSink server(kUser, kPassword, cert, key);
    ASSERT_GT(server.port(), 0);
    auto c = client(server.port());
    QString message;
    // A certificate nobody vouches for is refused ...
    EXPECT_EQ(failureOf(*c, sample(), message), NetError::Kind::Transfer);
    EXPECT_TRUE(message.contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
        << message.toStdString();
    // A failed certificate check must not fall back to sending in the clear.
    EXPECT_TRUE(server.messages().isEmpty());
    // ... and accepted when trusted; the login then travels encrypted.
    c->setCaFile(cert);
    c->send(sample());
    const auto got = server.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].json[QStringLiteral("tls")].toBool());
    EXPECT_EQ(got[0].json[QStringLiteral("password")].toString(), kPassword);
    EXPECT_EQ(got[0].header("subject"), sample().subject);
}
