#include "host/gateway/statementrunner.h"

#include "host/gateway/attachmentpool.h"
#include "host/gateway/canceltimer.h"
#include "host/gateway/gatewayconfig.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/firebird/attachment.h"
#include "platform/firebird/databaseerror.h"
#include "platform/firebird/datasetfetch.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "platform/net/clientlink.h"

#include <zlib.h>

namespace varnelo::gateway {

namespace {

firebird::AttachOptions remoteOnly() {
    firebird::AttachOptions o;
    o.config << QStringLiteral("Providers=Remote");
    return o;
}

bool isLoginRefusal(const firebird::DatabaseError& e) {
    return e.sqlState() == QStringLiteral("28000") || e.hasGdsCode(335544472); // isc_login
}

// Whether the server still knows the attachment's user as active. Any failure (a dead attachment
// after a server restart, a user the view does not show) counts as no: the caller then logs in anew
// and the server's answer to that login decides.
bool userStillActive(firebird::Attachment& att) {
    try {
        firebird::Transaction tr(att);
        tr.start();
        firebird::Statement st(
            tr, QStringLiteral("select sec$active from sec$users where sec$user_name = current_user"), false);
        st.openCursor();
        const bool active = st.fetch() && !st.isNull(0) && st.value(0).toBool();
        st.closeCursor();
        tr.commit();
        return active;
    } catch (const std::exception&) {
        return false;
    }
}

// Cancels the attachment's running statement when the client goes away, for as long as it lives.
class CancelOnDisconnect {
public:
    CancelOnDisconnect(net::ClientLink* link, firebird::Attachment& att) : m_link(link) {
        if (m_link)
            m_link->onGone([&att] { att.cancelOperation(); });
    }
    ~CancelOnDisconnect() {
        if (m_link)
            m_link->onGone({});
    }
    CancelOnDisconnect(const CancelOnDisconnect&) = delete;
    CancelOnDisconnect& operator=(const CancelOnDisconnect&) = delete;

private:
    net::ClientLink* m_link;
};

} // namespace

QByteArray zlibCompress(const QByteArray& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out;
    out.resize(static_cast<qsizetype>(size));
    // Level 1: on a fast link the answer's time is dominated by compressing, not by sending.
    const int rc =
        compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()), 1);
    if (rc != Z_OK)
        throw Error(QStringLiteral("Falha ao compactar a resposta (zlib %1)").arg(rc),
                    QStringLiteral("compress"));
    out.resize(static_cast<qsizetype>(size));
    return out;
}

bool StatementRunner::login(const QString& connection, const QString& user, const QString& password) const {
    // Always a fresh login, so the answer is the server's own.
    AttachmentPool::Lease lease;
    try {
        lease = AttachmentPool::attachNew(connection, user, password, remoteOnly());
    } catch (const firebird::DatabaseError& e) {
        if (isLoginRefusal(e))
            return false;
        throw;
    }
    m_pool.release(connection, user, password, std::move(lease));
    return true;
}

StatementResult StatementRunner::run(const QString& connection, const QString& user, const QString& password,
                                     const QString& sql, bool compress, net::ClientLink* client) const {
    const auto fresh = [&] {
        AttachmentPool::Lease l = AttachmentPool::attachNew(connection, user, password, remoteOnly());
        m_pool.markChecked(connection, user, password);
        return l;
    };
    AttachmentPool::Lease lease = m_pool.acquire(connection, user, password, remoteOnly());
    if (!lease.reused) {
        m_pool.markChecked(connection, user, password);
    } else if (m_pool.claimCheck(connection, user, password,
                                 std::chrono::milliseconds(m_config.userCheckMs))) {
        // Looking the user up costs the server more than the statement itself: once in a while,
        // by one request of those with the same credentials.
        if (!userStillActive(*lease.attachment)) {
            m_pool.forgetCheck(connection, user, password);
            lease = fresh();
        }
    }
    // Starting the transaction is the first word with the server: a pooled attachment that died
    // with a server restart fails here, before the statement was sent, and is replaced once.
    auto tr = std::make_unique<firebird::Transaction>(*lease.attachment);
    try {
        tr->start();
    } catch (const firebird::DatabaseError&) {
        if (!lease.reused)
            throw;
        tr.reset();
        lease = fresh();
        tr = std::make_unique<firebird::Transaction>(*lease.attachment);
        tr->start();
    }
    firebird::Attachment& att = *lease.attachment;
    StatementResult result;
    bool cancelled = false;
    {
        CancelOnDisconnect onDisconnect(client, att);
        CancelTimer timer(att, m_config.statementTimeoutMs);
        // The text arrives with its values written in; a ":x" left in it is not a parameter.
        firebird::Statement st(*tr, sql, false);
        // A client that left before the statement started gets nothing run for it: a cancel sent
        // while the attachment is idle does not reach the statement that follows.
        if (client && client->gone())
            throw Error(QStringLiteral("O cliente desconectou antes da execução do comando"),
                        QStringLiteral("sql"));
        const auto type = st.type();
        if (type == firebird::StatementType::Select || type == firebird::StatementType::SelectForUpdate) {
            dataset::TClientDataSet ds;
            firebird::fetchIntoDataSet(st, ds, m_config.maxRows, m_config.maxResultBytes);
            tr->commit();
            QByteArray packet = ds.saveToBuffer();
            ds.close();
            if (packet.size() > m_config.maxResultBytes)
                throw Error(
                    QStringLiteral("O resultado excede o limite de %1 bytes").arg(m_config.maxResultBytes),
                    QStringLiteral("sql"));
            result.rows = true;
            result.body = compress ? zlibCompress(packet) : std::move(packet);
        } else {
            st.execute();
            tr->commit();
        }
        cancelled = timer.fired() || (client && client->gone());
    }
    // Reached only without an error; an attachment that failed is detached with the lease.
    if (!cancelled)
        m_pool.release(connection, user, password, std::move(lease));
    return result;
}

} // namespace varnelo::gateway
