/*
 * Holds a table in memory as packed records in one arena, with an offset for each row id and a
 * separate list, m_order, of the row ids to show. Filter and index never move records:
 * rebuildOrder() scans the live rows, drops those the filter rejects, sorts the rest and places
 * the cursor, m_pos, a zero-based index into m_order. Edits are made in a separate buffer and
 * reach the arena in post(), which cursor moves call implicitly through checkBrowse(). Fields must
 * be defined while closed; createDataSet() then fixes the record layout and resolves the stored
 * filter and index texts against it. Listeners hear of changes through the notify methods, which
 * hold everything back while controls are disabled.
 */
#include "platform/dataset/tclientdataset.h"

#include "platform/dataset/ansicodec.h"
#include "platform/dataset/datapacketreader.h"
#include "platform/dataset/datapacketwriter.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/datasetlistener.h"
#include "platform/dataset/filterexpression.h"
#include "platform/dataset/packeterror.h"
#include "platform/dataset/recordstore.h"
#include "platform/dataset/rowappender.h"
#include "platform/dataset/rowsorter.h"
#include "platform/dataset/valueconvert.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace varnelo::dataset {

namespace {

QString closedMessage() {
    return QStringLiteral("Não é possível executar esta operação em um dataset fechado");
}

// Blank parts are dropped and the rest trimmed, so " A; ;B" gives A and B, and a text of
// separators alone gives an empty list, which callers test for.
QStringList splitNames(const QString& names) {
    QStringList out;
    for (const QString& part : names.split(QLatin1Char(';'))) {
        QString t = part.trimmed();
        if (!t.isEmpty()) {
            out << t;
        }
    }
    return out;
}

} // namespace

TClientDataSet::TClientDataSet()
    : m_store(std::make_unique<RecordStore>()), m_edit(std::make_unique<EditBuffer>()) {
    m_properties << PacketProperty::int32("LCID", 1046);
}

TClientDataSet::~TClientDataSet() {
    // Walks a copy of the list, because a listener may remove itself from m_listeners during the
    // call and would otherwise invalidate the iteration. The notify methods do the same.
    for (DataSetListener* l : std::vector<DataSetListener*>(m_listeners)) {
        l->datasetDestroyed(*this);
    }
}

// ---------------------------------------------------------------------------------------------
// definitions

void TClientDataSet::requireActive() const {
    if (m_state == State::Inactive) {
        throw DataSetError(closedMessage());
    }
}

// `what` is put into the middle of the message, so it must be a verb phrase such as "definir
// campos".
void TClientDataSet::requireClosed(const char* what) const {
    if (m_state != State::Inactive) {
        throw DataSetError(
            QStringLiteral("Não é possível %1 com o dataset aberto").arg(QString::fromUtf8(what)));
    }
}

// The new field's index is the current field count, and it must stay equal to the field's column
// number in the store, since cells are looked up by it. For decimal types `size` means the scale:
// it is clamped to 0..18 and the precision is 18. For fixed-width types the size is checked for
// being negative but then stored as 0.
TField* TClientDataSet::addField(const QString& name, TFieldType type, int size, bool required) {
    requireClosed("definir campos");
    if (name.trimmed().isEmpty() || name.contains(QChar(0))) {
        throw DataSetError(QStringLiteral("Nome de campo vazio ou inválido"));
    }
    if (findField(name)) {
        throw DataSetError(QStringLiteral("Campo '%1' duplicado").arg(name));
    }
    if (type == ftUnknown) {
        throw DataSetError(QStringLiteral("Campo '%1': tipo desconhecido").arg(name));
    }
    if (isDecimalType(type)) {
        return addBcdField(name, 18, size < 0 ? 0 : std::min(size, 18), type, required);
    }
    if (size < 0) {
        throw DataSetError(QStringLiteral("Campo '%1': tamanho inválido").arg(name));
    }
    auto f = std::unique_ptr<TField>(
        new TField(this, int(m_fields.size()), name, type, isVariableType(type) ? size : 0, 0, 0));
    f->setRequired(required);
    if (type == ftAutoInc) {
        f->setReadOnly(true);
    }
    m_fields.push_back(std::move(f));
    return m_fields.back().get();
}

TField* TClientDataSet::addBcdField(const QString& name, int precision, int scale, TFieldType type,
                                    bool required) {
    requireClosed("definir campos");
    if (!isDecimalType(type)) {
        throw DataSetError(QStringLiteral("Campo '%1': tipo decimal esperado").arg(name));
    }
    // Eighteen digits is the most that fits any unscaled value in a signed 64-bit integer:
    // 999999999999999999 is below 2^63, while nineteen nines are not. The scale counts digits
    // within the precision, so NUMERIC(4,5) is refused.
    if (precision < 1 || precision > 18 || scale < 0 || scale > precision) {
        throw DataSetError(
            QStringLiteral("Campo '%1': precisão %2 e escala %3 não suportadas (precisão até 18)")
                .arg(name)
                .arg(precision)
                .arg(scale));
    }
    if (name.trimmed().isEmpty() || name.contains(QChar(0))) {
        throw DataSetError(QStringLiteral("Nome de campo vazio ou inválido"));
    }
    if (findField(name)) {
        throw DataSetError(QStringLiteral("Campo '%1' duplicado").arg(name));
    }
    auto f = std::unique_ptr<TField>(new TField(this, int(m_fields.size()), name, type, 0, precision, scale));
    f->setRequired(required);
    m_fields.push_back(std::move(f));
    return m_fields.back().get();
}

// Closes first, so that no rows or filter tree are left that depend on the fields and columns
// being dropped.
void TClientDataSet::clearFields() {
    close();
    m_fields.clear();
    m_store->columns.clear();
}

// Computes the record layout from the field types in field order, then copies each column's offset
// and width into its field. Both copies must agree, so this has to run after the last field is
// added and before a record is written.
void TClientDataSet::layoutRecords() {
    std::vector<TFieldType> types;
    types.reserve(m_fields.size());
    for (const auto& f : m_fields) {
        types.push_back(f->dataType());
    }
    m_store->layout(types);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->m_slotOffset = m_store->columns[i].offset;
        m_fields[i]->m_slotWidth = m_store->columns[i].width;
    }
}

// Opens the dataset with no rows, closing it first when it was open. Records written under an
// earlier layout can't be read under a new one, so the rows are dropped as the layout is computed.
void TClientDataSet::createDataSet() {
    if (m_fields.empty()) {
        throw DataSetError(QStringLiteral("O dataset não tem campos definidos"));
    }
    if (active()) {
        close();
    }
    layoutRecords();
    m_store->clearRows();
    // The state becomes Browse before the index is applied, since the index setters rebuild the
    // order and notify only when the dataset is active.
    m_state = State::Browse;
    m_filterTree.reset();
    m_keys.reset();
    try {
        // Only the filter text survives a close; the tree is parsed again here because it is bound
        // to the fields and columns of the current layout.
        if (m_filtered && !m_filterText.trimmed().isEmpty()) {
            std::vector<TField*> fs;
            for (const auto& f : m_fields) {
                fs.push_back(f.get());
            }
            m_filterTree = FilterExpression::parse(m_filterText, fs, m_store->columns);
        }
        // An index name wins over a list of field names, though the setters keep at most one of
        // them filled. Going through the setter turns the stored text into column numbers of the
        // new layout.
        if (!m_indexName.isEmpty()) {
            QString name = m_indexName;
            m_indexName.clear();
            setIndexName(name);
        } else if (!m_indexFieldNames.isEmpty()) {
            QString names = m_indexFieldNames;
            m_indexFieldNames.clear();
            setIndexFieldNames(names);
        }
    } catch (...) {
        // A filter or index that can't be resolved leaves the dataset closed, not open with rows
        // in the wrong order.
        m_state = State::Inactive;
        throw;
    }
    // Needed when no index is set, as nothing has placed the cursor yet: with no rows this gives
    // position -1 with both bof and eof true.
    rebuildOrder(-1);
    notifyState();
    notifyReset();
}

// An edit in progress is lost, not posted. The filter and index texts, the fields and the columns
// stay, so that createDataSet() can open the same table again; what was derived from the texts,
// the tree and the keys, is dropped.
void TClientDataSet::close() {
    if (m_state == State::Inactive) {
        return;
    }
    m_state = State::Inactive;
    m_store->clearRows();
    m_order.clear();
    m_order.shrink_to_fit();
    m_pos = -1;
    m_eof = m_bof = true;
    m_editRow = -1;
    m_filterTree.reset();
    m_keys.reset();
    notifyState();
    notifyReset();
}

// Unlike a cursor move, this cancels a pending edit: posting it could fail on a required field,
// and its row would be thrown away in any case.
void TClientDataSet::emptyDataSet() {
    requireActive();
    if (m_state != State::Browse) {
        cancel();
    }
    m_store->clearRows();
    rebuildOrder(-1);
    notifyReset();
}

TField* TClientDataSet::fields(int i) const {
    if (i < 0 || i >= int(m_fields.size())) {
        throw DataSetError(QStringLiteral("Índice de campo %1 fora do intervalo").arg(i));
    }
    return m_fields[std::size_t(i)].get();
}

TField* TClientDataSet::findField(const QString& name) const {
    for (const auto& f : m_fields) {
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) {
            return f.get();
        }
    }
    return nullptr;
}

TField* TClientDataSet::fieldByName(const QString& name) const {
    TField* f = findField(name);
    if (!f) {
        throw DataSetError(QStringLiteral("Campo '%1' não encontrado").arg(name));
    }
    return f;
}

QStringList TClientDataSet::fieldNames() const {
    QStringList out;
    for (const auto& f : m_fields) {
        out << f->fieldName();
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// cursor

int TClientDataSet::recordCount() const {
    requireActive();
    return int(m_order.size());
}

// During an edit or insert the caller sees the unposted values from the edit buffer; otherwise the
// stored record. False means there is no current row, and `view` is left as it was. A view points
// into memory that post() may grow or compact, so it must not be kept across a change.
bool TClientDataSet::currentView(CellView& view) const {
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert) {
        view = m_edit->view();
        return true;
    }
    if (m_pos < 0 || m_pos >= int(m_order.size())) {
        return false;
    }
    view = m_store->view(m_order[std::size_t(m_pos)]);
    return true;
}

// Random access by 1-based record number without moving the cursor. The row being edited is read
// from the edit buffer, so a grid shows the typed values in it; a row being inserted has no record
// number and can't be reached here.
CellView TClientDataSet::viewAt(int recNo, int fieldIndex) const {
    requireActive();
    if (recNo < 1 || recNo > int(m_order.size())) {
        throw DataSetError(
            QStringLiteral("Registro %1 fora do intervalo (1 a %2)").arg(recNo).arg(m_order.size()));
    }
    if (fieldIndex < 0 || fieldIndex >= int(m_fields.size())) {
        throw DataSetError(QStringLiteral("Campo de índice %1 fora do intervalo (0 a %2)")
                               .arg(fieldIndex)
                               .arg(int(m_fields.size()) - 1));
    }
    const std::uint32_t row = m_order[std::size_t(recNo - 1)];
    if (m_state == State::Edit && qint64(row) == m_editRow) {
        return m_edit->view();
    }
    return m_store->view(row);
}

QVariant TClientDataSet::valueAt(int recNo, int fieldIndex) const {
    const CellView v = viewAt(recNo, fieldIndex);
    return m_fields[std::size_t(fieldIndex)]->valueIn(v);
}

bool TClientDataSet::isNullAt(int recNo, int fieldIndex) const {
    return viewAt(recNo, fieldIndex).isNull(fieldIndex);
}

QString TClientDataSet::asStringAt(int recNo, int fieldIndex) const {
    const CellView v = viewAt(recNo, fieldIndex);
    return m_fields[std::size_t(fieldIndex)]->stringIn(v);
}

void TClientDataSet::requireEditing(const TField& f) const {
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert) {
        throw DataSetError(
            QStringLiteral("Campo '%1': o dataset não está em edição ou inserção").arg(f.fieldName()));
    }
}

// Every cursor move and order change starts here, so leaving a row posts it. When post() throws,
// for example on an empty required field, the caller stops before touching the position and the
// dataset stays in edit.
void TClientDataSet::checkBrowse() {
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert) {
        post();
    }
}

// bof is true even with rows present, while eof is true only when there are none, so a loop of
// first(), then next() until eof(), handles an empty dataset without a special case.
void TClientDataSet::first() {
    checkBrowse();
    m_pos = m_order.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_order.empty();
    notifyCursor();
}

void TClientDataSet::last() {
    checkBrowse();
    m_pos = int(m_order.size()) - 1;
    m_eof = true;
    m_bof = m_order.empty();
    notifyCursor();
}

// On the last row the position stays and only eof is set: with 3 rows, the third next() after
// first() leaves the cursor on record 3 with eof true. Listeners aren't told, as the current row
// is the same.
void TClientDataSet::next() {
    checkBrowse();
    if (m_pos + 1 < int(m_order.size())) {
        ++m_pos;
        m_bof = false;
        m_eof = false;
        notifyCursor();
    } else {
        m_eof = true;
    }
}

void TClientDataSet::prior() {
    checkBrowse();
    if (m_pos > 0) {
        --m_pos;
        m_bof = false;
        m_eof = false;
        notifyCursor();
    } else {
        m_bof = true;
    }
}

// Returns how far the cursor really went. With 5 rows and m_pos 3, moveBy(4) aims at 7, sets eof,
// stops at 4 and returns 1. The flags are taken from the target before it is clamped; afterwards
// an overshoot could no longer be seen.
int TClientDataSet::moveBy(int distance) {
    checkBrowse();
    if (m_order.empty()) {
        m_eof = m_bof = true;
        return 0;
    }
    long target = long(m_pos) + distance;
    m_eof = target >= long(m_order.size());
    m_bof = target < 0;
    target = std::clamp(target, 0L, long(m_order.size()) - 1);
    int moved = int(target - m_pos);
    m_pos = int(target);
    if (moved) {
        notifyCursor();
    }
    return moved;
}

bool TClientDataSet::eof() const {
    requireActive();
    return m_eof;
}

bool TClientDataSet::bof() const {
    requireActive();
    return m_bof;
}

// Gives 0 while inserting, as the new record has no place in the order yet, although m_pos still
// holds the row the cursor was on before.
int TClientDataSet::recNo() const {
    requireActive();
    if (m_state == State::Insert) {
        return 0;
    }
    return m_pos + 1;
}

// The range is tested after checkBrowse(), because posting may change how many rows the filter
// shows. Unlike moveBy(), an out-of-range number throws and doesn't clamp.
void TClientDataSet::setRecNo(int recNo) {
    checkBrowse();
    if (recNo < 1 || recNo > int(m_order.size())) {
        throw DataSetError(
            QStringLiteral("Registro %1 fora do intervalo (1 a %2)").arg(recNo).arg(m_order.size()));
    }
    m_pos = recNo - 1;
    m_eof = m_bof = false;
    notifyCursor();
}

// A bookmark is the row id, its index in the store's offsets, not its position. It therefore
// survives a new sort, a new filter and compact(), which change positions or arena offsets but not
// ids. It is -1 when there is no current row.
qint64 TClientDataSet::bookmark() const {
    requireActive();
    if (m_pos < 0 || m_pos >= int(m_order.size())) {
        return -1;
    }
    return m_order[std::size_t(m_pos)];
}

// A linear search through the visible rows: a row that was deleted or is hidden by the filter
// isn't found, and the cursor then stays where it was.
bool TClientDataSet::gotoBookmark(qint64 bm) {
    checkBrowse();
    auto it = std::find(m_order.begin(), m_order.end(), std::uint32_t(bm));
    if (bm < 0 || it == m_order.end()) {
        return false;
    }
    m_pos = int(it - m_order.begin());
    m_eof = m_bof = false;
    notifyCursor();
    return true;
}

// ---------------------------------------------------------------------------------------------
// editing

void TClientDataSet::append() {
    checkBrowse();
    if (m_fields.empty()) {
        throw DataSetError(closedMessage());
    }
    m_edit->reset(*m_store);
    m_editRow = -1;
    m_state = State::Insert;
    notifyState();
}

// Copies the stored record into the edit buffer and remembers its row id. The id is needed because
// a position can change when the order is rebuilt.
void TClientDataSet::edit() {
    checkBrowse();
    if (m_pos < 0 || m_pos >= int(m_order.size())) {
        throw DataSetError(QStringLiteral("Não é possível editar: o dataset está vazio"));
    }
    m_editRow = m_order[std::size_t(m_pos)];
    m_edit->load(*m_store, m_store->view(std::size_t(m_editRow)));
    m_state = State::Edit;
    notifyState();
}

// Nothing has to be restored, since the stored record was never altered. Leaving the edit state is
// enough to make views read the store again; the cursor notice makes listeners read the old values
// back.
void TClientDataSet::cancel() {
    requireActive();
    if (m_state == State::Browse) {
        return;
    }
    m_state = State::Browse;
    m_editRow = -1;
    notifyState();
    notifyCursor();
}

// Writes the edit buffer as a new record at the end of the arena and points a row id at it: a
// fresh id for an insert, the old one for an edit. The checks come before any change, so a record
// that is refused stays in the buffer, still in edit or insert, for the user to correct.
void TClientDataSet::post() {
    requireActive();
    if (m_state == State::Browse) {
        return;
    }
    CellView v = m_edit->view();
    for (const auto& f : m_fields) {
        // Auto-increment fields are exempt: they may be posted as null even when marked required.
        if (f->required() && v.isNull(f->index()) && f->dataType() != ftAutoInc) {
            throw DataSetError(QStringLiteral("Campo '%1' deve ter um valor").arg(f->fieldName()));
        }
    }
    // Row ids are kept as 32-bit values in m_order, so the number of slots in the offset table,
    // deleted ones included, has to stay within that range.
    if (m_store->offsets.size() >= 0xFFFFFFFEu) {
        throw DataSetError(QStringLiteral("O dataset está cheio"));
    }
    std::size_t at = m_edit->store(m_store->arena, *m_store);
    bool inserted = m_state == State::Insert;
    qint64 row;
    int oldPos = m_pos;
    if (inserted) {
        row = qint64(m_store->offsets.size());
        m_store->offsets.push_back(at);
        ++m_store->live;
    } else {
        row = m_editRow;
        // The old record's size must be taken before its offset is replaced on the next line,
        // since it is found through the row id. The old bytes stay in the arena and count as
        // garbage until compact() runs.
        m_store->garbage += m_store->recordSize(std::size_t(row));
        m_store->offsets[std::size_t(row)] = at;
    }
    m_state = State::Browse;
    m_editRow = -1;
    // Without filter or keys m_order is just the live row ids in ascending order. An insert then
    // goes at the end and an edit changes nothing in it, which saves a scan of the whole store for
    // each post.
    bool plain = !m_filterTree && !m_keys;
    if (plain && inserted) {
        m_order.push_back(std::uint32_t(row));
        m_pos = int(m_order.size()) - 1;
    } else if (!plain) {
        // The row may have moved or no longer pass the filter. Passing its id keeps the cursor on
        // it when it is still visible, and near its old position when it isn't.
        rebuildOrder(row);
    }
    m_eof = m_bof = false;
    // Compacts only when garbage is above 1 MiB and also above half the arena, so the copying is
    // spread over many edits. With 3 MiB of garbage, a 5 MiB arena is compacted and an 8 MiB one
    // is not.
    if (m_store->garbage > (1u << 20) && m_store->garbage > m_store->arena.size() / 2) {
        compact();
    }
    notifyState();
    if (m_disableCount == 0) {
        if (plain && inserted) {
            for (DataSetListener* l : m_listeners) {
                // m_pos is already the new row's index, so adding 1 gives its record number.
                l->rowInserted(*this, m_pos + 1);
            }
        } else if (plain ||
                   (!inserted && m_pos == oldPos && m_pos >= 0 && m_order[std::size_t(m_pos)] == row)) {
            for (DataSetListener* l : m_listeners) {
                l->rowChanged(*this, m_pos + 1);
            }
        } else {
            notifyReset();
        }
    } else {
        m_pendingReset = true;
    }
    notifyCursor();
}

// During an insert there is no stored row yet, so deleting just drops the buffer. During an edit
// the changes are dropped and then the stored row itself is deleted.
void TClientDataSet::deleteRecord() {
    requireActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit) {
        cancel();
    }
    if (m_pos < 0 || m_pos >= int(m_order.size())) {
        throw DataSetError(QStringLiteral("Não é possível excluir: o dataset está vazio"));
    }
    int removedAt = m_pos;
    m_store->remove(m_order[std::size_t(m_pos)]);
    m_order.erase(m_order.begin() + m_pos);
    // The cursor keeps its position, which now holds the following row. Deleting the last row
    // steps back to the new last one, and deleting the sole row gives -1.
    if (m_pos >= int(m_order.size())) {
        m_pos = int(m_order.size()) - 1;
    }
    m_eof = m_order.empty() || m_pos == int(m_order.size()) - 1 ? m_order.empty() : false;
    m_bof = m_order.empty();
    if (m_disableCount == 0) {
        for (DataSetListener* l : m_listeners) {
            // The record number the row had before removal; m_pos may already be different by now.
            l->rowRemoved(*this, removedAt + 1);
        }
    } else {
        m_pendingReset = true;
    }
    notifyCursor();
}

// Copies the live records, without the gaps, into a new arena. Row ids don't change, only the
// offsets behind them, so m_order, bookmarks and the sort keys stay valid. Pointers and views into
// the old arena do not.
void TClientDataSet::compact() {
    Arena fresh;
    fresh.reserve(m_store->arena.size() - m_store->garbage + 64);
    for (std::size_t r = 0; r < m_store->offsets.size(); ++r) {
        // A deleted row keeps its slot in the offset table, otherwise the ids of the rows after it
        // would shift.
        if (!m_store->isLive(r)) {
            continue;
        }
        std::size_t n = m_store->recordSize(r);
        std::size_t at = fresh.grow(n);
        // The source is found through the old offset, so this copy must come before the offset is
        // overwritten.
        std::memcpy(fresh.data() + at, m_store->arena.data() + m_store->offsets[r], n);
        m_store->offsets[r] = at;
    }
    m_store->arena.swap(fresh);
    m_store->garbage = 0;
}

// ---------------------------------------------------------------------------------------------
// order: filter and index

void TClientDataSet::rebuildOrder(qint64 keepRow) {
    int oldPos = m_pos;
    m_order.clear();
    const RecordStore& st = *m_store;
    m_order.reserve(st.live);
    for (std::size_t r = 0; r < st.offsets.size(); ++r) {
        if (st.offsets[r] == RecordStore::kDeleted) {
            continue;
        }
        if (m_filterTree && !m_filterTree->matches(st.view(r), m_filterCaseInsensitive)) {
            continue;
        }
        m_order.push_back(std::uint32_t(r));
    }
    if (m_keys && !m_keys->empty()) {
        RowSorter::sort(st, *m_keys, m_order);
    }
    m_pos = -1;
    if (keepRow >= 0) {
        auto it = std::find(m_order.begin(), m_order.end(), std::uint32_t(keepRow));
        if (it != m_order.end()) {
            m_pos = int(it - m_order.begin());
        }
    }
    if (m_pos < 0 && !m_order.empty()) {
        // keepRow was asked for but is hidden now, so the cursor stays as near as it can: from
        // position 7 with 5 rows left it goes to 4.
        m_pos = keepRow >= 0 ? std::clamp(oldPos, 0, int(m_order.size()) - 1) : 0;
    }
    m_bof = m_pos <= 0;
    m_eof = m_order.empty();
}

// While the dataset is closed or the filter is off, the text is only stored, and a mistake in it
// shows when the filter is put to use. Otherwise the rows are filtered at once and the cursor goes
// to the first one.
void TClientDataSet::setFilter(const QString& text) {
    if (text == m_filterText) {
        return;
    }
    if (m_filtered && active()) {
        std::unique_ptr<FilterExpression> tree;
        if (!text.trimmed().isEmpty()) {
            std::vector<TField*> fs;
            for (const auto& f : m_fields) {
                fs.push_back(f.get());
            }
            // Parsed before anything changes, so a text with an error throws with the old filter,
            // the cursor and a pending edit all intact. A blank text skips this, and the null tree
            // lets every row through.
            tree = FilterExpression::parse(text, fs, m_store->columns);
        }
        // Posts under the old filter. A failed post leaves the new text and tree unused.
        checkBrowse();
        m_filterText = text;
        m_filterTree = std::move(tree);
        rebuildOrder(bookmark());
        if (!m_order.empty()) {
            m_pos = 0;
        }
        notifyReset();
        notifyCursor();
        return;
    }
    m_filterText = text;
}

void TClientDataSet::setFiltered(bool on) {
    if (on == m_filtered) {
        return;
    }
    if (!active()) {
        m_filtered = on;
        return;
    }
    // Same order as in setFilter(): parse, then post, then switch, so a failure in the first two
    // leaves the filter as it was.
    std::unique_ptr<FilterExpression> tree;
    if (on && !m_filterText.trimmed().isEmpty()) {
        std::vector<TField*> fs;
        for (const auto& f : m_fields) {
            fs.push_back(f.get());
        }
        tree = FilterExpression::parse(m_filterText, fs, m_store->columns);
    }
    checkBrowse();
    m_filtered = on;
    m_filterTree = std::move(tree);
    rebuildOrder(-1);
    notifyReset();
    notifyCursor();
}

void TClientDataSet::setFilterCaseInsensitive(bool on) {
    if (on == m_filterCaseInsensitive) {
        return;
    }
    m_filterCaseInsensitive = on;
    // The tree needn't be parsed again, as case is an argument of each match, but the set of
    // matching rows may differ and is computed anew.
    if (active() && m_filterTree) {
        checkBrowse();
        rebuildOrder(-1);
        notifyReset();
        notifyCursor();
    }
}

// Only records the definition; the row order changes when the index is selected. Field names are
// checked here if fields exist, and otherwise when the index is resolved, so indexes may be
// defined before the fields.
void TClientDataSet::addIndex(const QString& name, const QString& fields, const QString& descFields,
                              IndexOptions options) {
    if (name.trimmed().isEmpty()) {
        throw DataSetError(QStringLiteral("Nome de índice vazio"));
    }
    for (const IndexDef& d : m_indexDefs) {
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) {
            throw DataSetError(QStringLiteral("Índice '%1' duplicado").arg(name));
        }
    }
    QStringList names = splitNames(fields);
    if (names.isEmpty()) {
        throw DataSetError(QStringLiteral("Índice '%1' sem campos").arg(name));
    }
    if (!m_fields.empty()) {
        for (const QString& n : names + splitNames(descFields)) {
            fieldByName(n);
        }
    }
    m_indexDefs.append(IndexDef{name, fields, descFields, options});
}

void TClientDataSet::deleteIndex(const QString& name) {
    for (qsizetype i = 0; i < m_indexDefs.size(); ++i) {
        if (m_indexDefs[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            // An index in use is deselected first, which puts the rows back in storage order with
            // the cursor on the same row.
            if (m_indexName.compare(name, Qt::CaseInsensitive) == 0) {
                setIndexName(QString());
            }
            m_indexDefs.removeAt(i);
            return;
        }
    }
    throw DataSetError(QStringLiteral("Índice '%1' não encontrado").arg(name));
}

void TClientDataSet::clearIndexes() {
    if (!m_indexName.isEmpty()) {
        setIndexName(QString());
    }
    if (!m_indexFieldNames.isEmpty()) {
        setIndexFieldNames(QString());
    }
    m_indexDefs.clear();
}

QStringList TClientDataSet::indexNames() const {
    QStringList out;
    for (const IndexDef& d : m_indexDefs) {
        out << d.name;
    }
    return out;
}

// Turns a list that may mix field and index names into sort keys, most significant first. A field
// name wins over an index of the same name. An index expands in place: if BYDATE is an index on D
// with D descending, "CITY;BYDATE" gives CITY ascending, then D descending.
std::vector<SortKey> TClientDataSet::resolveKeys(const QString& names) const {
    std::vector<SortKey> keys;
    auto keyFor = [&](TField* f, bool desc, bool ci) {
        SortKey k;
        k.col = f->index();
        k.descending = desc;
        k.caseInsensitive = ci;
        // Refuses binary blobs only; short binary fields can be sorted, and compare byte by byte.
        if (isBinaryType(f->dataType()) && isBlobType(f->dataType())) {
            throw DataSetError(QStringLiteral("Campo '%1': não é possível ordenar por um campo binário")
                                   .arg(f->fieldName()));
        }
        return k;
    };
    for (const QString& n : splitNames(names)) {
        if (TField* f = findField(n)) {
            keys.push_back(keyFor(f, false, false));
            continue;
        }
        const IndexDef* def = nullptr;
        for (const IndexDef& d : m_indexDefs) {
            if (d.name.compare(n, Qt::CaseInsensitive) == 0) {
                def = &d;
            }
        }
        if (!def) {
            throw DataSetError(QStringLiteral("Campo '%1' não encontrado").arg(n));
        }
        QStringList desc = splitNames(def->descFields);
        for (const QString& fn : splitNames(def->fields)) {
            // The index's descending option applies to its whole field list, and descFields can't
            // turn a single field back to ascending.
            bool d = def->options.descending || desc.contains(fn, Qt::CaseInsensitive);
            keys.push_back(keyFor(fieldByName(fn), d, def->options.caseInsensitive));
        }
    }
    return keys;
}

// Stores a copy of the keys; no keys means storage order. On a closed dataset nothing is rebuilt,
// as createDataSet() resolves the names again.
void TClientDataSet::applyOrder(const std::vector<SortKey>& keys, qint64 keepRow) {
    if (keys.empty()) {
        m_keys.reset();
    } else {
        m_keys = std::make_unique<std::vector<SortKey>>(keys);
    }
    if (active()) {
        rebuildOrder(keepRow);
        notifyReset();
        notifyCursor();
    }
}

void TClientDataSet::setIndexName(const QString& name) {
    // A pending edit is posted first, since that may move the row, and the bookmark taken below
    // must be that of the row then current.
    if (active()) {
        checkBrowse();
    }
    if (name.isEmpty()) {
        m_indexName.clear();
        m_indexFieldNames.clear();
        applyOrder({}, active() ? bookmark() : -1);
        return;
    }
    const IndexDef* def = nullptr;
    for (const IndexDef& d : m_indexDefs) {
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) {
            def = &d;
        }
    }
    if (!def) {
        throw DataSetError(QStringLiteral("Índice '%1' não encontrado").arg(name));
    }
    std::vector<SortKey> keys;
    // Before the first layout there are no columns to resolve against, so only the name is kept
    // and createDataSet() calls back here to build the keys.
    if (!m_fields.empty() && !m_store->columns.empty()) {
        // Resolve through the definition itself, so that a field named like another index is not
        // mistaken for it.
        QStringList desc = splitNames(def->descFields);
        for (const QString& fn : splitNames(def->fields)) {
            TField* f = fieldByName(fn);
            SortKey k;
            k.col = f->index();
            k.descending = def->options.descending || desc.contains(fn, Qt::CaseInsensitive);
            k.caseInsensitive = def->options.caseInsensitive;
            keys.push_back(k);
        }
    }
    // Set after every field has been found, so an unknown field leaves the earlier index in force.
    // The two ways of naming an order exclude each other, hence the other text is cleared.
    m_indexName = def->name;
    m_indexFieldNames.clear();
    applyOrder(keys, active() ? bookmark() : -1);
}

void TClientDataSet::setIndexFieldNames(const QString& names) {
    if (active()) {
        checkBrowse();
    }
    std::vector<SortKey> keys;
    if (!m_fields.empty() && !m_store->columns.empty()) {
        // May throw on an unknown name, so it comes before the members are changed.
        keys = resolveKeys(names);
    }
    m_indexFieldNames = names;
    m_indexName.clear();
    applyOrder(keys, active() ? bookmark() : -1);
}

// ---------------------------------------------------------------------------------------------
// locate

bool TClientDataSet::locate(const QString& fieldList, const QVariant& values, LocateOptions options) {
    checkBrowse();
    QStringList names = splitNames(fieldList);
    if (names.isEmpty()) {
        throw DataSetError(QStringLiteral("Locate sem campos"));
    }
    QVariantList vals;
    // One field takes a plain value or a list of one. Several fields need a list of the same
    // length: "A;B" with a single value throws.
    if (names.size() == 1) {
        vals << (values.typeId() == QMetaType::QVariantList && values.toList().size() == 1
                     ? values.toList().first()
                     : values);
    } else {
        vals = values.toList();
        if (vals.size() != names.size()) {
            throw DataSetError(
                QStringLiteral("Locate: %1 campos e %2 valores").arg(names.size()).arg(vals.size()));
        }
    }
    // What one field must match. One of the flags, or none for numbers, dates and the like,
    // selects which value member the scan compares with.
    struct Probe {
        TField* field;
        Slot slot;
        bool null = false;
        bool text = false; // 8-bit text compared on bytes
        bool wide = false;
        bool asText = false; // other types compared through asString()
        QByteArray bytes;
        QString str;
        std::int64_t integer = 0;
        double dbl = 0;
    };
    std::vector<Probe> probes;
    // Converting a value to a field's type goes through a scratch dataset with one field of the
    // same definition, so that the rules of the setters apply unchanged.
    for (int i = 0; i < names.size(); ++i) {
        Probe p;
        p.field = fieldByName(names[i]);
        p.slot = m_store->columns[std::size_t(p.field->index())];
        const QVariant& v = vals[i];
        TFieldType t = p.field->dataType();
        if (!v.isValid() || v.isNull()) {
            p.null = true;
        } else if (isTextType(t) && !isWideType(t)) {
            p.text = true;
            if (!ansi::encode(v.toString(), p.bytes)) {
                return false; // no stored 8-bit text can equal it
            }
        } else if (isWideType(t)) {
            p.wide = true;
            p.str = v.toString();
        } else if (options.partialKey || isBinaryType(t)) {
            p.asText = true;
            p.str = isBinaryType(t) ? QString::fromLatin1(v.toByteArray()) : v.toString();
        } else {
            TClientDataSet scratch;
            TField* sf = isDecimalType(t) ? scratch.addBcdField(QStringLiteral("V"), p.field->precision(),
                                                                p.field->scale(), t)
                                          : scratch.addField(QStringLiteral("V"), t, p.field->size());
            scratch.createDataSet();
            scratch.append();
            try {
                sf->setValue(v);
            } catch (const DataSetError&) {
                return false; // a value of another kind matches nothing
            }
            scratch.post();
            // The view points into the scratch dataset's memory, so the value is copied out of it
            // before that dataset goes out of scope. For decimals it is the unscaled integer:
            // 12.34 at scale 2 is compared as 1234.
            CellView sv;
            scratch.currentView(sv);
            const Slot& ss = scratch.m_store->columns[0];
            if (t == ftFloat || t == ftCurrency || t == ftDateTime) {
                p.dbl = sv.get<double>(ss);
            } else {
                p.integer = readInteger(sv, ss);
            }
        }
        probes.push_back(std::move(p));
    }
    const RecordStore& st = *m_store;
    bool ci = options.caseInsensitive;
    int startPos = m_pos;
    for (std::size_t pos = 0; pos < m_order.size(); ++pos) {
        CellView row = st.view(m_order[pos]);
        bool all = true;
        for (const Probe& p : probes) {
            int col = p.field->index();
            bool null = row.isNull(col);
            if (p.null || null) {
                // Null matches only null, also with partialKey.
                all = p.null && null;
            } else if (p.text) {
                std::uint32_t len;
                const char* b = row.bytes(p.slot, len);
                all = options.partialKey
                          ? ansi::startsWith(b, len, p.bytes.constData(), std::size_t(p.bytes.size()), ci)
                          : ansi::equal(b, len, p.bytes.constData(), std::size_t(p.bytes.size()), ci);
            } else if (p.wide) {
                std::uint32_t len;
                const char* b = row.bytes(p.slot, len);
                QStringView s(reinterpret_cast<const QChar*>(b), qsizetype(len / 2));
                Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
                all = options.partialKey ? s.startsWith(p.str, cs) : s.compare(p.str, cs) == 0;
            } else if (p.asText) {
                m_pos = int(pos); // asString reads the current row
                QString s = p.field->asString();
                Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
                all = options.partialKey ? s.startsWith(p.str, cs) : s.compare(p.str, cs) == 0;
            } else if (p.slot.type == ftFloat || p.slot.type == ftCurrency || p.slot.type == ftDateTime) {
                all = row.get<double>(p.slot) == p.dbl;
            } else {
                all = readInteger(row, p.slot) == p.integer;
            }
            if (!all) {
                break;
            }
        }
        if (all) {
            m_pos = int(pos);
            m_eof = m_bof = false;
            notifyCursor();
            return true;
        }
    }
    // Comparing through asString() moves m_pos along the rows without notice, so the starting
    // position has to be put back.
    m_pos = startPos;
    return false;
}

// ---------------------------------------------------------------------------------------------
// views

void TClientDataSet::disableControls() {
    ++m_disableCount;
}

void TClientDataSet::enableControls() {
    if (m_disableCount == 0) {
        return;
    }
    // Whatever was held back arrives as one full reset and one cursor notice, however many changes
    // there were. The flag is cleared before the calls, so a listener that disables and enables
    // controls itself doesn't trigger the same reset again.
    if (--m_disableCount == 0 && m_pendingReset) {
        m_pendingReset = false;
        for (DataSetListener* l : std::vector<DataSetListener*>(m_listeners)) {
            l->rowsReset(*this);
        }
        for (DataSetListener* l : std::vector<DataSetListener*>(m_listeners)) {
            l->cursorMoved(*this, m_pos + 1);
        }
    }
}

void TClientDataSet::addListener(DataSetListener* listener) {
    // Null and repeated listeners are ignored, so a listener gets each notice once. The dataset
    // doesn't own them; one that dies first must remove itself.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
        m_listeners.push_back(listener);
    }
}

void TClientDataSet::removeListener(DataSetListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void TClientDataSet::notifyReset() {
    if (m_disableCount > 0) {
        m_pendingReset = true;
        return;
    }
    for (DataSetListener* l : std::vector<DataSetListener*>(m_listeners)) {
        l->rowsReset(*this);
    }
}

void TClientDataSet::notifyCursor() {
    if (m_disableCount > 0) {
        m_pendingReset = true;
        return;
    }
    // Listeners get a 1-based record number, and 0 when the dataset is closed or has no current
    // row.
    int rec = active() ? m_pos + 1 : 0;
    for (DataSetListener* l : std::vector<DataSetListener*>(m_listeners)) {
        l->cursorMoved(*this, rec);
    }
}

void TClientDataSet::notifyState() {
    if (m_disableCount > 0) {
        m_pendingReset = true;
        return;
    }
    for (DataSetListener* l : std::vector<DataSetListener*>(m_listeners)) {
        l->stateChanged(*this);
    }
}

int TClientDataSet::checkedPosition() const {
    requireActive();
    return m_pos;
}

// ---------------------------------------------------------------------------------------------
// packets and bulk loading

void TClientDataSet::loadFromBuffer(const QByteArray& packet) {
    if (m_state != State::Inactive) {
        m_state = State::Browse;
    }
    close();
    m_fields.clear();
    m_store->columns.clear();
    try {
        DataPacketReader::read(packet, *this);
    } catch (...) {
        // A packet that fails halfway may have left fields and rows behind. They are cleared so
        // that the caller finds a closed dataset without fields, never a partly loaded one.
        m_state = State::Inactive;
        m_fields.clear();
        m_store->clearRows();
        m_store->columns.clear();
        m_order.clear();
        m_pos = -1;
        throw;
    }
}

void TClientDataSet::loadFromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // An unreadable file empties the dataset just as a bad packet does, so callers face one
        // outcome for every failed load.
        clearFields();
        throw DataSetError(
            QStringLiteral("Não foi possível abrir o arquivo '%1': %2").arg(path, f.errorString()));
    }
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        clearFields();
        throw DataSetError(QStringLiteral("Erro ao ler o arquivo '%1': %2").arg(path, f.errorString()));
    }
    try {
        loadFromBuffer(data);
    } catch (const PacketError& e) {
        // Adds the path, which the packet reader doesn't know; other exceptions pass through
        // unchanged.
        throw PacketError(QStringLiteral("%1: %2").arg(path, e.message()));
    }
}

QByteArray TClientDataSet::saveToBuffer() const {
    requireActive();
    // A const method can't post, so a pending edit is refused; otherwise the packet would lack the
    // changes seen on screen.
    if (m_state != State::Browse) {
        throw DataSetError(QStringLiteral("Não é possível salvar com uma edição pendente"));
    }
    return DataPacketWriter::write(*this);
}

void TClientDataSet::saveToFile(const QString& path) const {
    // The packet is built before the file is opened, and QSaveFile replaces the target only in
    // commit(), so any failure on the way leaves the existing file as it was.
    QByteArray data = saveToBuffer();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        throw DataSetError(
            QStringLiteral("Não foi possível gravar o arquivo '%1': %2").arg(path, f.errorString()));
    }
}

// Opens the dataset when it is closed, because the appender writes records in the current layout,
// and posts a pending edit before the load begins.
RowAppender TClientDataSet::beginLoad() {
    if (!active()) {
        createDataSet();
    }
    checkBrowse();
    return RowAppender(*this);
}

// Counts reserved capacity, while memoryUsed() counts the part in use, garbage in the arena
// included. Neither includes the fields or the edit buffer.
qint64 TClientDataSet::memoryUsage() const {
    return qint64(m_store->arena.capacity() + m_store->offsets.capacity() * sizeof(std::uint64_t) +
                  m_order.capacity() * sizeof(std::uint32_t));
}

qint64 TClientDataSet::memoryUsed() const {
    return qint64(m_store->arena.size() + m_store->offsets.size() * sizeof(std::uint64_t) +
                  m_order.size() * sizeof(std::uint32_t));
}

} // namespace varnelo::dataset
