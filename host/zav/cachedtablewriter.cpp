/*
 * Runs three fixed queries against one attachment and saves each result as a data-packet file.
 * Every query passes through readTable(), which derives the fields from the statement's columns
 * with defineField() and copies the rows into an in-memory dataset. writeAll() finishes all
 * reading and commits before it touches the disk, so a failed query leaves the existing files
 * alone. The column names and aliases in the SELECT texts become the field names in the files.
 */
#include "host/zav/cachedtablewriter.h"

#include "platform/core/error.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/firebird/attachment.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"

#include <QDir>
#include <memory>

namespace varnelo::zavhost {

namespace {

using dataset::TClientDataSet;

// Firebird's SQL type codes (without the nullable bit).
constexpr unsigned SqlVarying = 448, SqlText = 452, SqlDouble = 480, SqlFloat = 482, SqlLong = 496,
                   SqlShort = 500, SqlTimestamp = 510, SqlBlob = 520, SqlTime = 560, SqlDate = 570,
                   SqlInt64 = 580, SqlBoolean = 32764;

// Adds one field to a dataset that has not been created yet. The type code must come without the
// nullable bit: a nullable VARCHAR given as 449 instead of 448 would land in the default branch
// and throw.
void defineField(TClientDataSet& ds, const firebird::ColumnInfo& c) {
    using namespace dataset;
    switch (c.sqlType) {
    case SqlVarying:
    case SqlText:
        // The length is at least 1, so a column that reports zero characters still gets a usable
        // string field.
        ds.addField(c.name, ftString, int(std::max(1u, c.charLength())));
        break;
    case SqlShort:
    case SqlLong:
        // Firebird keeps NUMERIC and DECIMAL as scaled integers: 12.34 in a NUMERIC(9,2) column is
        // 1234 with scale -2. A negative scale therefore needs a float field, or the fraction
        // would be lost.
        ds.addField(c.name, c.scale < 0 ? ftFloat : ftInteger);
        break;
    case SqlInt64:
        ds.addField(c.name, c.scale < 0 ? ftFloat : ftLargeint);
        break;
    case SqlDouble:
    case SqlFloat:
        ds.addField(c.name, ftFloat);
        break;
    case SqlDate:
        ds.addField(c.name, ftDate);
        break;
    case SqlTime:
        ds.addField(c.name, ftTime);
        break;
    case SqlTimestamp:
        ds.addField(c.name, ftDateTime);
        break;
    case SqlBoolean:
        ds.addField(c.name, ftBoolean);
        break;
    case SqlBlob:
        // Blob subtype 1 is Firebird's text blob; other subtypes stay binary.
        ds.addField(c.name, c.subType == 1 ? ftMemo : ftBlob);
        break;
    default:
        throw Error(QStringLiteral("Tipo de coluna não suportado em %1: %2").arg(c.name).arg(c.sqlType));
    }
}

// The transaction must already be started. A query without rows still gives a dataset with all its
// fields, and so a file with a structure but no records.
std::unique_ptr<TClientDataSet> readTable(firebird::Transaction& tr, const QString& sql) {
    firebird::Statement st(tr, sql);
    auto ds = std::make_unique<TClientDataSet>();
    for (const firebird::ColumnInfo& c : st.columns())
        defineField(*ds, c);
    // Fields have to be defined before this call. They were added in column order, which lets the
    // copy loop use one index for both column and field.
    ds->createDataSet();
    st.openCursor();
    while (st.fetch()) {
        ds->append();
        for (int i = 0; i < st.columnCount(); ++i)
            ds->fields(i)->setValue(st.isNull(i) ? QVariant() : st.value(i));
        ds->post();
    }
    st.closeCursor();
    return ds;
}

} // namespace

CachedTableWriter::CachedTableWriter(QString folder) : m_folder(std::move(folder)) {}

QString CachedTableWriter::serverDateSql() {
    // rdb$database holds exactly one row, so this yields one date. The alias is quoted because
    // CURRENT_DATE is a reserved word.
    return QStringLiteral("select current_date as \"CURRENT_DATE\" from rdb$database");
}

QString CachedTableWriter::configurationSql() {
    return QStringLiteral("select first 1 url_xml_upload, juros_cobranca, cc_vales from configuracoes");
}

QString CachedTableWriter::centresSql() {
    return QStringLiteral(
        "select descricao as NOME, db as DB, cd as CD, excluir_pedido, altera_pedido_original, marca_falta,"
        " troca_cliente, trocar_prazos, impressao_pedido_livre, excluir_boleto, baixar_boleto,"
        " limite_fat_entrada from cds order by descricao");
}

QStringList CachedTableWriter::writeAll(firebird::Attachment& database) {
    firebird::Transaction tr(database);
    tr.start();
    auto seg00 = readTable(tr, serverDateSql());
    auto seg05 = readTable(tr, configurationSql());
    auto seg07 = readTable(tr, centresSql());
    // The datasets hold their rows in memory, so they stay usable once the transaction has ended.
    tr.commit();

    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder))
        throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(m_folder));
    const QDir dir(m_folder);
    QStringList written;
    const std::pair<const char*, TClientDataSet*> files[] = {
        {"seg00.data", seg00.get()}, {"seg05.data", seg05.get()}, {"seg07.data", seg07.get()}};
    for (const auto& [name, ds] : files) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ds->saveToFile(path);
        written << path;
    }
    return written;
}

} // namespace varnelo::zavhost
