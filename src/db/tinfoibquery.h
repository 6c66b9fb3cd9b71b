#pragma once
// TInfoIBQuery: the one query class every statement of the module runs through. Whatever the
// connection's mode, OpenSQL leaves the rows in this dataset (a local in-memory result set with
// field names, types, sizes and origins) for grids, reports and code to read; ExecSQL runs a
// statement without rows.
//
//   TInfoIBQuery q(&db, &tr);
//   tr.setActive(false); tr.setActive(true);
//   q.setSQL("select * from pedidos_palm where pedido = :xpedido");
//   q.ParamByName("xpedido").setAsInteger(123);
//   q.OpenSQL();                                   // rows are here: q.fieldByName("STATUS")...
//
//   tr.setActive(false); tr.StartWork();
//   q.setSQL("update ... where pedido = :xpedido"); q.ParamByName("xpedido").setAsInteger(123);
//   q.ExecSQL(); tr.CommitWork();
//
// Direct mode: parameters are bound (never written into the SQL text); OpenSQL starts the
// transaction when needed, fetches every row, then commits and deactivates the transaction;
// ExecSQL starts the transaction when needed and commits nothing. Multi-tier mode: both send the
// statement to the gateway (see TZavAppDataSet).
//
// Ownership: database and transaction are borrowed and must outlive their use here.
//
// Errors: direct-mode server errors propagate unchanged (firebird::DatabaseError, with the SQL);
// gateway failures as described in TZavAppDataSet::FetchFromGateway; no database or transaction
// assigned, or an OpenSQL whose gateway request loaded nothing: varnelo::Error / GatewayError.

#include "src/db/tzavappdataset.h"

#include <QString>
#include <QStringList>

namespace varnelo::db {

class TInfoIBDatabase;
class TInfoIBTransaction;

class TInfoIBQuery : public TZavAppDataSet {
public:
    explicit TInfoIBQuery(TInfoIBDatabase* database = nullptr, TInfoIBTransaction* transaction = nullptr);
    ~TInfoIBQuery();

    // The statement. Setting a different text rebuilds the parameter list (one parameter of unknown
    // type per distinct ":NAME"); setting the same text changes nothing. Lines are joined by "\n".
    const QString& SQL() const { return m_sql; }
    void setSQL(const QString& text);
    void setSQL(const QStringList& lines);
    // Appends one line (like adding a line to the statement's line list).
    void addSQL(const QString& line);

    TInfoIBDatabase* Database() const { return m_database; }
    void setDatabase(TInfoIBDatabase* database) { m_database = database; }
    TInfoIBTransaction* Transaction() const { return m_transaction; }
    void setTransaction(TInfoIBTransaction* transaction) { m_transaction = transaction; }

    // Runs SQL as a query and opens this dataset on its rows (replacing earlier rows).
    void OpenSQL();
    // Runs SQL as a statement without a result set.
    void ExecSQL();

    // Rows changed by the last direct-mode ExecSQL (0 when unknown or in multi-tier mode).
    quint64 RowsAffected() const { return m_rowsAffected; }

private:
    bool multiTier() const;
    void copyGatewaySettings();

    QString m_sql;
    TInfoIBDatabase* m_database = nullptr;
    TInfoIBTransaction* m_transaction = nullptr;
    quint64 m_rowsAffected = 0;
};

} // namespace varnelo::db
