#pragma once
// Small helpers of the schema tests: a demo set built once per test program in a temporary
// folder (embedded, fixed seed and date), and one-line queries on a database.

#include "platform/firebird/attachment.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "schema/schema.h"

#include <QTemporaryDir>
#include <QVariant>
#include <memory>

namespace varnelo::schema::test {

inline const QDate kReference(2026, 12, 23);

inline DemoOptions smallOptions() {
    DemoOptions o;
    o.seed = 4242;
    o.referenceDate = kReference;
    o.orders = 120;
    o.otherCentreOrders = 45;
    o.linesPerOrder = 6;
    o.centres = 3;
    return o;
}

// Attaches to a demo database in embedded mode, or through a server for a server string.
inline firebird::Attachment attach(const QString& database, const QString& user = QStringLiteral("SYSDBA"),
                                   const QString& password = {}) {
    firebird::Attachment db;
    firebird::AttachOptions options;
    options.embeddedOnly = database.startsWith(u'/');
    db.attach(database, user, password, options);
    return db;
}

// The first column of the first row, or a null QVariant when there is no row.
inline QVariant scalar(firebird::Attachment& db, const QString& sql, const QVariantList& params = {}) {
    firebird::Transaction tr(db);
    tr.start();
    firebird::Statement st(tr, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParameter(i, params[i]);
    st.openCursor();
    QVariant v;
    if (st.fetch())
        v = st.value(0);
    st.closeCursor();
    tr.commit();
    return v;
}

inline void exec(firebird::Attachment& db, const QString& sql, const QVariantList& params = {}) {
    firebird::Transaction tr(db);
    tr.start();
    firebird::Statement st(tr, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParameter(i, params[i]);
    st.execute();
    tr.commit();
}

// One demo set per test program, built on first use and removed with the program.
inline const DemoSet& sharedDemoSet() {
    static std::unique_ptr<QTemporaryDir> dir;
    static DemoSet set;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        set = createDemoSet(dir->filePath(QStringLiteral("demo")), smallOptions());
    }
    return set;
}

} // namespace varnelo::schema::test
