/*
 * Runs one SQL statement either directly on a Firebird connection or through the gateway; the
 * database's settings pick the path at each call. setSQL rebuilds the parameter list, the caller
 * fills in the values, and OpenSQL or ExecSQL then sends them: bound through bindValue in direct
 * mode, written into the text by FetchFromGateway in multi-tier mode. The direct path gets its
 * running transaction from ensureStarted. OpenSQL ends by committing that transaction, while
 * ExecSQL leaves it open for the caller.
 */
#include "src/db/tinfoibquery.h"

#include "platform/firebird/datasetfetch.h"
#include "platform/firebird/namedparameters.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "src/db/gatewayerror.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibtransaction.h"

namespace varnelo::db {

namespace {

// The value as the statement binds it: converted to what the parameter's data type means.
QVariant bindValue(const TParam& p) {
    using namespace dataset;
    const QVariant& v = p.Value();
    // A null is bound as an empty QVariant whatever the data type, so the conversions below see
    // real values only.
    if (v.isNull())
        return {};
    switch (p.DataType()) {
    case ftDate:
        return v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().date()) : QVariant(v.toDate());
    case ftTime:
        return v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().time()) : QVariant(v.toTime());
    case ftDateTime:
        // A plain date becomes the first moment of that day, so 2024-03-05 is bound as 2024-03-05
        // 00:00 where the day starts at midnight.
        return v.typeId() == QMetaType::QDate ? QVariant(v.toDate().startOfDay()) : v;
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftWideMemo:
        // Byte arrays pass through untouched because their text encoding is unknown here; other
        // values become text, so the integer 7 is bound as "7".
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString());
    default:
        return v;
    }
}

} // namespace

TInfoIBQuery::TInfoIBQuery(TInfoIBDatabase* database, TInfoIBTransaction* transaction)
    : m_database(database), m_transaction(transaction) {}

TInfoIBQuery::~TInfoIBQuery() = default;

void TInfoIBQuery::setSQL(const QString& text) {
    // Returning early keeps the parameter values already set, so one statement can be run
    // repeatedly with only some values changed.
    if (text == m_sql)
        return;
    m_sql = text;
    rebuildParams(firebird::NamedParameters::parse(m_sql).names);
}

void TInfoIBQuery::setSQL(const QStringList& lines) {
    setSQL(lines.join(u'\n'));
}

// Appending changes the text, so the parameter list is rebuilt and values set earlier are lost;
// set parameters after the last line.
void TInfoIBQuery::addSQL(const QString& line) {
    setSQL(m_sql.isEmpty() ? line : m_sql + u'\n' + line);
}

bool TInfoIBQuery::multiTier() const {
    return m_database && m_database->multiTier();
}

// Called before each gateway request, so the current database settings replace whatever was set on
// this query. Needs a non-null m_database. UI hooks are the exception: the query's own take
// precedence.
void TInfoIBQuery::copyGatewaySettings() {
    const TInfoMultiTierProps& p = m_database->InfoMultiTierProps();
    setURL(p.URL);
    setDataBaseName(m_database->DatabaseName());
    setWebServer(p.WebServer);
    setAltWebServer(p.AltWebServer);
    setUser(m_database->paramValue(QStringLiteral("user_name")));
    setPassword(m_database->paramValue(QStringLiteral("password")));
    setProxyHost(p.ProxyHost);
    setProxyPass(p.ProxyPass);
    setProxyPort(p.ProxyPort);
    setProxyUser(p.ProxyUser);
    setUseProxy(p.UseProxy);
    setCompressed(p.Compressed);
    if (!ownUiHooks() && m_database->ownUiHooks())
        setUiHooks(m_database->ownUiHooks());
}

void TInfoIBQuery::OpenSQL() {
    if (!m_database)
        throw Error(QStringLiteral("Consulta sem banco de dados"), QStringLiteral("OpenSQL"), m_sql);
    m_rowsAffected = 0;
    // Connecting reads the settings again, so the mode is known only afterwards.
    if (!multiTier() && !m_database->Connected())
        m_database->setConnected(true);
    if (multiTier()) {
        copyGatewaySettings();
        FetchFromGateway(m_sql, m_database->InfoMultiTierProps().ShowWait);
        if (!active())
            throw GatewayError(QStringLiteral("O WebServer não devolveu registros para a consulta"),
                               QStringLiteral("OpenSQL"), m_sql);
        return;
    }
    if (!m_transaction)
        throw Error(QStringLiteral("Consulta sem transação"), QStringLiteral("OpenSQL"), m_sql);
    close();
    firebird::Transaction& tr = m_transaction->ensureStarted();
    {
        // The inner block destroys the statement before CommitWork runs, so it never outlives the
        // transaction it was created in.
        firebird::Statement st(tr, m_sql);
        for (const QString& name : st.parameterNames())
            if (const TParam* p = FindParam(name))
                st.setParameter(name, bindValue(*p));
        firebird::fetchIntoDataSet(st, *this);
    }
    // The rows are already in this dataset, so committing does not lose them. A transaction that
    // was already running is committed too, including work done earlier by ExecSQL in it.
    m_transaction->CommitWork();
    if (!active())
        throw Error(QStringLiteral("A consulta não abriu"), QStringLiteral("OpenSQL"), m_sql);
}

void TInfoIBQuery::ExecSQL() {
    if (!m_database)
        throw Error(QStringLiteral("Consulta sem banco de dados"), QStringLiteral("ExecSQL"), m_sql);
    m_rowsAffected = 0;
    if (!multiTier() && !m_database->Connected())
        m_database->setConnected(true);
    if (multiTier()) {
        copyGatewaySettings();
        FetchFromGateway(m_sql, m_database->InfoMultiTierProps().ShowWait);
        return;
    }
    if (!m_transaction)
        throw Error(QStringLiteral("Consulta sem transação"), QStringLiteral("ExecSQL"), m_sql);
    firebird::Transaction& tr = m_transaction->ensureStarted();
    firebird::Statement st(tr, m_sql);
    for (const QString& name : st.parameterNames())
        if (const TParam* p = FindParam(name))
            st.setParameter(name, bindValue(*p));
    // A select run here only opens and closes its cursor: no row is fetched into the dataset and
    // RowsAffected stays 0.
    if (st.type() == firebird::StatementType::Select ||
        st.type() == firebird::StatementType::SelectForUpdate) {
        st.openCursor();
        st.closeCursor();
        return;
    }
    st.execute();
    m_rowsAffected = st.rowsAffected();
}

} // namespace varnelo::db
