/*
 * Runs one SQL statement at a time through the Firebird interfaces, with the handles, bound values
 * and current row kept in a shared StatementState. prepare() comes first and sizes the value slots
 * and the output buffer; values are then set, and either execute() or openCursor() followed by
 * fetch() sends them and fills that buffer. hasRow tells the value readers whether the buffer
 * holds a row. Moving the object leaves a null m_state behind: simple queries answer that with 0,
 * false or Unknown, while methods that need the state throw.
 */
#include "platform/firebird/statement.h"

#include "platform/firebird/detail/states.h"
#include "platform/firebird/detail/textcodec.h"
#include "platform/firebird/transaction.h"

namespace varnelo::firebird {

using detail::StatementState;
using detail::Status;

namespace {

StatementType typeFromInfo(unsigned type) {
    switch (type) {
    case isc_info_sql_stmt_select:
        return StatementType::Select;
    case isc_info_sql_stmt_insert:
        return StatementType::Insert;
    case isc_info_sql_stmt_update:
        return StatementType::Update;
    case isc_info_sql_stmt_delete:
        return StatementType::Delete;
    case isc_info_sql_stmt_ddl:
        return StatementType::Ddl;
    case isc_info_sql_stmt_get_segment:
        return StatementType::GetSegment;
    case isc_info_sql_stmt_put_segment:
        return StatementType::PutSegment;
    case isc_info_sql_stmt_exec_procedure:
        return StatementType::ExecProcedure;
    case isc_info_sql_stmt_start_trans:
        return StatementType::StartTransaction;
    case isc_info_sql_stmt_commit:
        return StatementType::Commit;
    case isc_info_sql_stmt_rollback:
        return StatementType::Rollback;
    case isc_info_sql_stmt_select_for_upd:
        return StatementType::SelectForUpdate;
    case isc_info_sql_stmt_set_generator:
        return StatementType::SetGenerator;
    case isc_info_sql_stmt_savepoint:
        return StatementType::SavePoint;
    default:
        return StatementType::Unknown;
    }
}

bool opensCursor(StatementType type) {
    return type == StatementType::Select || type == StatementType::SelectForUpdate;
}

const QString kMoved = QStringLiteral("O comando SQL não foi preparado.");

StatementState& stateOf(const std::shared_ptr<StatementState>& state, const QString& operation) {
    // m_state is null after the object was moved from.
    if (!state)
        throw Error(kMoved, operation);
    return *state;
}

} // namespace

Statement::Statement(Transaction& transaction) : m_state(std::make_shared<StatementState>()) {
    if (!transaction.state())
        throw Error(QStringLiteral("A transação não está ativa."), QStringLiteral("prepare"));
    // The statement owns a share of both states, so they outlive it whatever order the public
    // objects go in; the attachment keeps only a weak pointer back, which avoids a cycle.
    m_state->transaction = transaction.state();
    m_state->attachment = m_state->transaction->attachment;
    m_state->attachment->track(m_state);
}

Statement::Statement(Transaction& transaction, const QString& sql, bool namedParameters)
    : Statement(transaction) {
    // The delegated constructor has finished by now, so if prepare() throws the destructor still
    // runs and drops the state.
    prepare(sql, namedParameters);
}

Statement::~Statement() = default;
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;

void Statement::prepare(const QString& sql, bool namedParameters) {
    const QString operation = QStringLiteral("prepare");
    StatementState& s = stateOf(m_state, operation);
    s.attachment->requireConnected(operation);
    // The old server statement goes before the new text is encoded or sent, so a failure there
    // leaves no earlier statement ready to run.
    s.release();
    s.sql = sql;
    // Without rewriting, positions stays empty, so the count check at the end accepts only a text
    // in which the server finds no parameters.
    s.parameters = namedParameters ? NamedParameters::parse(sql) : NamedParameters{sql, {}, {}};
    s.preparedSql = s.parameters.sql;
    s.values.clear();
    s.wireShapes.clear();
    s.type = StatementType::Unknown;
    const QByteArray text = detail::encodeSql(s.preparedSql, operation);

    // Preparing needs a transaction for the metadata lookups; borrow a short read-only one
    // when the statement's own is not running.
    Status st;
    Firebird::ITransaction* tra = s.transaction->handle;
    Firebird::ITransaction* own = nullptr;
    if (!tra) {
        static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version,
                                            isc_tpb_read, isc_tpb_nowait};
        own = s.attachment->handle->startTransaction(st.get(), sizeof tpb, tpb);
        st.check(operation, sql);
        tra = own;
    }
    auto endOwn = [&] {
        if (own) {
            // A status of its own keeps the prepare error in st intact for st.raise(). A
            // successful commit releases the interface itself, so release() is for a failed one
            // only.
            Status st2;
            own->commit(st2.get());
            if (st2.failed())
                own->release();
            own = nullptr;
        }
    };
    s.handle = s.attachment->handle->prepare(st.get(), tra, unsigned(text.size()), text.constData(),
                                             SQL_DIALECT_V6, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    if (st.failed()) {
        s.handle = nullptr;
        endOwn();
        st.raise(operation, sql);
    }
    endOwn();
    // From here s.handle is set, so a failure in the steps below must free it and any metadata
    // already obtained.
    try {
        s.type = typeFromInfo(s.handle->getType(st.get()));
        st.check(operation, sql);
        s.inDeclared = s.handle->getInputMetadata(st.get());
        st.check(operation, sql);
        s.outMeta = s.handle->getOutputMetadata(st.get());
        st.check(operation, sql);
        s.inInfo = detail::describe(s.inDeclared);
        s.outInfo = detail::describe(s.outMeta);
        const unsigned columns = unsigned(s.outInfo.size());
        s.outOffsets.resize(columns);
        s.outNullOffsets.resize(columns);
        for (unsigned i = 0; i < columns; ++i) {
            s.outOffsets[i] = s.outMeta->getOffset(st.get(), i);
            s.outNullOffsets[i] = s.outMeta->getNullOffset(st.get(), i);
        }
        // One message long: the buffer holds a single row, and each fetch or execute with outputs
        // writes over the last one.
        s.outBuffer.resize(s.outMeta->getMessageLength(st.get()));
        st.check(operation, sql);
    } catch (...) {
        s.release();
        throw;
    }
    // Both sides count "?" marks, not names: "a = :X or b = :X" has one name but two positions and
    // two server parameters.
    if (s.parameters.positions.size() != s.inInfo.size()) {
        // The text scan and the server disagree on where the parameters are: binding by name
        // could put values in the wrong places, so refuse the statement.
        const QString message = QStringLiteral("O comando tem %1 parâmetros para o servidor e %2 no texto.")
                                    .arg(s.inInfo.size())
                                    .arg(s.parameters.positions.size());
        s.release();
        s.inInfo.clear();
        s.outInfo.clear();
        throw Error(message, operation, sql);
    }
    // One empty value per "?"; a slot not set before running stays an empty QVariant.
    s.values.assign(s.inInfo.size(), QVariant());
}

bool Statement::isPrepared() const {
    return m_state && m_state->handle && m_state->attachment->connected();
}

const QString& Statement::sql() const {
    return stateOf(m_state, QStringLiteral("sql")).sql;
}

const QString& Statement::preparedSql() const {
    return stateOf(m_state, QStringLiteral("sql")).preparedSql;
}

StatementType Statement::type() const {
    return m_state ? m_state->type : StatementType::Unknown;
}

int Statement::parameterCount() const {
    // Counts "?" slots, so a name used twice counts twice.
    return m_state ? int(m_state->inInfo.size()) : 0;
}

const QStringList& Statement::parameterNames() const {
    return stateOf(m_state, QStringLiteral("parameters")).parameters.names;
}

const ColumnInfo& Statement::parameterInfo(int position) const {
    const StatementState& s = stateOf(m_state, QStringLiteral("parameters"));
    // Positions start at 0 but the message counts from 1: position 2 is reported as #3.
    if (position < 0 || position >= int(s.inInfo.size()))
        throw Error(QStringLiteral("Parâmetro #%1 não existe.").arg(position + 1), QStringLiteral("bind"),
                    s.sql);
    return s.inInfo[position];
}

bool Statement::hasParameter(const QString& name) const {
    return m_state && m_state->parameters.indexOf(name) >= 0;
}

void Statement::setParameter(int position, const QVariant& value) {
    StatementState& s = stateOf(m_state, QStringLiteral("bind"));
    if (position < 0 || position >= int(s.values.size()))
        throw Error(QStringLiteral("Parâmetro #%1 não existe.").arg(position + 1), QStringLiteral("bind"),
                    s.sql);
    // Fills this one slot; other occurrences of the same name keep their values, unlike the
    // overload by name.
    s.values[position] = value;
}

void Statement::setParameter(const QString& name, const QVariant& value) {
    StatementState& s = stateOf(m_state, QStringLiteral("bind"));
    const int index = s.parameters.indexOf(name);
    if (index < 0)
        throw Error(QStringLiteral("Parâmetro %1 não encontrado.").arg(name), QStringLiteral("bind"), s.sql);
    // With positions {0, 1, 0}, setting the first name writes slots 0 and 2. A bare "?" holds -1
    // and cannot match, so it is set by position only.
    for (size_t pos = 0; pos < s.parameters.positions.size(); ++pos)
        if (s.parameters.positions[pos] == index)
            s.values[pos] = value;
}

void Statement::clearParameters() {
    // The slots stay and only their contents go, so the statement can be bound and run again
    // without a new prepare.
    if (m_state)
        for (QVariant& v : m_state->values)
            v = QVariant();
}

int Statement::columnCount() const {
    return m_state ? int(m_state->outInfo.size()) : 0;
}

const std::vector<ColumnInfo>& Statement::columns() const {
    return stateOf(m_state, QStringLiteral("columns")).outInfo;
}

const ColumnInfo& Statement::column(int index) const {
    const StatementState& s = stateOf(m_state, QStringLiteral("columns"));
    if (index < 0 || index >= int(s.outInfo.size()))
        throw Error(QStringLiteral("Coluna #%1 não existe.").arg(index + 1), QStringLiteral("columns"),
                    s.sql);
    return s.outInfo[index];
}

int Statement::columnIndex(const QString& name) const {
    if (!m_state)
        return -1;
    // If several columns share a name, the first one wins; the others can be reached by index
    // only.
    for (size_t i = 0; i < m_state->outInfo.size(); ++i)
        if (m_state->outInfo[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void Statement::execute() {
    const QString operation = QStringLiteral("execute");
    StatementState& s = stateOf(m_state, operation);
    Firebird::ITransaction* tra = s.requireTransaction(operation);
    // Checked before buildInput(), which may create BLOBs in the transaction, so a refused
    // statement leaves nothing behind.
    if (opensCursor(s.type))
        throw Error(QStringLiteral("Um SELECT deve ser aberto com um cursor."), operation, s.sql);
    if (s.type == StatementType::StartTransaction || s.type == StatementType::Commit ||
        s.type == StatementType::Rollback)
        throw Error(QStringLiteral("Transações são controladas pelo objeto de transação."), operation, s.sql);
    s.closeCursorQuietly();
    s.buildInput(tra);
    Status st;
    const bool outputs = !s.outInfo.empty();
    // Cleared before the call so that a failed run does not leave the previous row readable.
    s.hasRow = false;
    s.handle->execute(st.get(), tra, s.inWire, s.inBuffer.data(), outputs ? s.outMeta : nullptr,
                      outputs ? s.outBuffer.data() : nullptr);
    st.check(operation, s.sql);
    s.hasRow = outputs;
    // The statement has already run by now, so failing to get the count is not an error: the count
    // becomes 0 and the status is cleared.
    s.affected = s.handle->getAffectedRecords(st.get());
    if (st.failed()) {
        s.affected = 0;
        st.clear();
    }
}

QVariantList Statement::executeProcedure() {
    execute();
    QVariantList outputs;
    for (int i = 0; i < columnCount(); ++i)
        outputs.push_back(value(i));
    return outputs;
}

quint64 Statement::rowsAffected() const {
    return m_state ? m_state->affected : 0;
}

void Statement::openCursor() {
    const QString operation = QStringLiteral("open");
    StatementState& s = stateOf(m_state, operation);
    Firebird::ITransaction* tra = s.requireTransaction(operation);
    s.closeCursorQuietly();
    s.buildInput(tra);
    Status st;
    Firebird::IResultSet* cursor =
        s.handle->openCursor(st.get(), tra, s.inWire, s.inBuffer.data(), s.outMeta, 0);
    st.check(operation, s.sql);
    s.cursor = cursor;
    // If the transaction is at start 3 here and is then committed and started again, it is at 4
    // and fetch() refuses the cursor.
    s.cursorGeneration = s.transaction->generation;
    s.hasRow = false;
    s.affected = 0;
}

bool Statement::fetch() {
    const QString operation = QStringLiteral("fetch");
    StatementState& s = stateOf(m_state, operation);
    if (!s.cursor)
        throw Error(QStringLiteral("O cursor não está aberto."), operation, s.sql);
    // An active transaction is not proof enough: it may be a later start than the cursor's, which
    // the generation test catches.
    s.requireTransaction(operation);
    if (s.transaction->generation != s.cursorGeneration)
        throw Error(QStringLiteral("A transação do cursor terminou."), operation, s.sql);
    Status st;
    const int rc = s.cursor->fetchNext(st.get(), s.outBuffer.data());
    if (st.failed()) {
        s.hasRow = false;
        st.raise(operation, s.sql);
    }
    // At the end of the rows rc is another code, so hasRow turns false and value() throws from
    // then on.
    s.hasRow = rc == Firebird::IStatus::RESULT_OK;
    return s.hasRow;
}

void Statement::closeCursor() {
    if (m_state)
        m_state->closeCursorQuietly();
}

bool Statement::isCursorOpen() const {
    return m_state && m_state->cursor;
}

bool Statement::isNull(int column) const {
    const StatementState& s = stateOf(m_state, QStringLiteral("value"));
    // Called for its range check; this-> is needed because the parameter hides the method's name.
    this->column(column);
    if (!s.hasRow)
        throw Error(QStringLiteral("Não há linha corrente."), QStringLiteral("value"), s.sql);
    return s.isNull(column);
}

QVariant Statement::value(int column) const {
    const StatementState& s = stateOf(m_state, QStringLiteral("value"));
    this->column(column);
    if (!s.hasRow)
        throw Error(QStringLiteral("Não há linha corrente."), QStringLiteral("value"), s.sql);
    // The transaction handle goes along for BLOB columns, whose contents are read from the server.
    return s.value(column, s.transaction->handle);
}

QVariant Statement::value(const QString& columnName) const {
    const int index = columnIndex(columnName);
    // Also reached with a null m_state, for which columnIndex() gives -1, hence the test in the
    // message arguments.
    if (index < 0)
        throw Error(QStringLiteral("Coluna %1 não encontrada.").arg(columnName), QStringLiteral("value"),
                    m_state ? m_state->sql : QString());
    return value(index);
}

} // namespace varnelo::firebird
