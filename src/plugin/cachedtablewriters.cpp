// The two cached files the module writes itself, from the database.
#include "src/db/temporaryconnection.h"
#include "src/plugin/cachedtables.h"

#include <QDir>
#include <QFileInfo>

namespace varnelo::plugin {

namespace {

// Runs the query on a temporary connection of its own and saves the rows as a cached file. The
// query comes before the folder check, so database errors propagate even if the folder cannot be
// created.
void cacheQuery(const db::TInfoIBDatabase& connection, const QStringList& sql, const QString& fileName) {
    db::TemporaryConnection tmp(connection);
    // Ends any transaction already open, so the query reads in a newly started one.
    tmp.transaction().setActive(false);
    tmp.transaction().setActive(true);
    tmp.query().setSQL(sql);
    tmp.query().OpenSQL();
    const QString folder = cachedTablesFolder();
    QDir().mkpath(folder);
    // mkpath's result is ignored; what counts is whether the folder exists now.
    if (!QFileInfo(folder).isDir())
        return;
    tmp.query().saveToFile(cachedTablePath(fileName));
}

} // namespace

void CacheSellers(const db::TInfoIBDatabase& connection) {
    cacheQuery(connection,
               {QStringLiteral("select distinct codigo, nome, funcao, cod_fornecedor from vendedores"),
                QStringLiteral("where ativo = 'SIM'"), QStringLiteral("order by nome")},
               QStringLiteral("seg04.data"));
}

void CachePaymentTypes(const db::TInfoIBDatabase& connection) {
    cacheQuery(connection, {QStringLiteral("select * from tipos_prest order by descricao")},
               QStringLiteral("seg09.data"));
}

} // namespace varnelo::plugin
