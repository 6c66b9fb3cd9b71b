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

} // namespace

QByteArray zlibCompress(const QByteArray& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out;
    out.resize(static_cast<qsizetype>(size));
    // Level 1: on a fast link the answer's time is dominated by compressing, not by sending.
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()), 1);
    if (rc != Z_OK)
        throw Error(QStringLiteral("Falha ao compactar a resposta (zlib %1)").arg(rc), QStringLiteral("compress"));
    out.resize(static_cast<qsizetype>(size));
    return out;
}

bool StatementRunner::login(const QString& connection, const QString& user, const QString& password) const {
    // Always a fresh login, so the answer is the server's own.
    auto att = std::make_unique<firebird::Attachment>();
    try {
        att->attach(connection, user, password, remoteOnly());
    } catch (const firebird::DatabaseError& e) {
        if (isLoginRefusal(e))
            return false;
        throw;
    }
    m_pool.release(connection, user, password, std::move(att));
    return true;
}

StatementResult StatementRunner::run(const QString& connection, const QString& user, const QString& password,
                                     const QString& sql, bool compress) const {
    std::unique_ptr<firebird::Attachment> pooled = m_pool.acquire(connection, user, password, remoteOnly());
    firebird::Attachment& att = *pooled;
    StatementResult result;
    bool cancelled = false;
    {
        CancelTimer timer(att, m_config.statementTimeoutMs);
        firebird::Transaction tr(att);
        tr.start();
        // The text arrives with its values written in; a ":x" left in it is not a parameter.
        firebird::Statement st(tr, sql, false);
        const auto type = st.type();
        if (type == firebird::StatementType::Select || type == firebird::StatementType::SelectForUpdate) {
            dataset::TClientDataSet ds;
            firebird::fetchIntoDataSet(st, ds, m_config.maxRows);
            tr.commit();
            if (ds.memoryUsage() > m_config.maxResultBytes)
                throw Error(QStringLiteral("O resultado excede o limite de %1 bytes").arg(m_config.maxResultBytes),
                            QStringLiteral("sql"));
            QByteArray packet = ds.saveToBuffer();
            if (packet.size() > m_config.maxResultBytes)
                throw Error(QStringLiteral("O resultado excede o limite de %1 bytes").arg(m_config.maxResultBytes),
                            QStringLiteral("sql"));
            result.rows = true;
            result.body = compress ? zlibCompress(packet) : std::move(packet);
        } else {
            st.execute();
            tr.commit();
        }
        cancelled = timer.fired();
    }
    // Reached only without an error; an attachment that failed is detached with `pooled`.
    if (!cancelled)
        m_pool.release(connection, user, password, std::move(pooled));
    return result;
}

} // namespace varnelo::gateway
