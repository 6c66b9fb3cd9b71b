#pragma once
// The main window connected to a small demo centre, with helpers that read the centre database.

#include "platform/ui/scriptedprompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/inbox/tformprincipal.h"
#include "tests/support/moduleenvironment.h"

#include <QStringList>
#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
// Rows read back print as text when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join("; ").toStdString() << ']';
}
QT_END_NAMESPACE

namespace varnelo::test {

struct LoadFixture : DemoFixture {
    void SetUp() override {
        DemoFixture::SetUp();
        form = std::make_unique<inbox::TFormPrincipal>(nullptr, &prompts);
        form->connectMain(env->mainDatabase(), env->demo().user, env->demo().password);
    }

    // The rows of a query on the centre database, each row's columns joined by "|".
    QStringList rows(const QString& sql) const {
        db::TInfoIBTransaction tr(&form->AIBZav());
        db::TInfoIBQuery q(&form->AIBZav(), &tr);
        q.setSQL(sql);
        q.OpenSQL();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList cols;
            for (int i = 0; i < q.fieldCount(); ++i)
                cols << q.fields(i)->asString();
            out << cols.join('|');
        }
        return out;
    }
    QString value(const QString& sql) const { return rows(sql).value(0); }
    // Orders with lines that no lot holds, not written off, of `sellers` different sellers.
    QList<qint64> freeOrders(int sellers) const {
        QList<qint64> out;
        QStringList seen;
        for (const QString& row :
             rows("select m.pedido, m.cod_vendedor from pedidos_mestre m where m.baixado = 'NÃO' "
                  "and not exists (select 1 from lotes_pedidos l where l.pedido = m.pedido) "
                  "and exists (select 1 from pedidos_produtos p where p.cod_pedido = m.pedido) "
                  "and exists (select 1 from pedidos_palm h where h.pedido = m.pedido) order by m.pedido")) {
            const QStringList cols = row.split('|');
            if (seen.contains(cols[1]) || out.size() >= sellers)
                continue;
            seen << cols[1];
            out << cols[0].toLongLong();
        }
        return out;
    }

    ui::ScriptedPrompts prompts;
    std::unique_ptr<inbox::TFormPrincipal> form;
};

} // namespace varnelo::test
