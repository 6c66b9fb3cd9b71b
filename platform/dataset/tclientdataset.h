#pragma once
// TClientDataSet: the in-memory table every query result, grid, working list, cached table and
// gateway answer rests on (the client dataset of the original platform). It holds typed fields,
// rows with nulls in a compact record store (no QVariant per cell), a cursor, edits, filters,
// indexes and Locate, and reads and writes the binary data-packet format.
//
// Ownership: the dataset owns its fields (TField*), its rows and its filter tree; listeners are not
// owned. Not copyable; not thread-safe (one thread at a time).
//
// Errors: every failure throws DataSetError (PacketError for packets) with a message a user can
// read: "Campo 'X' não encontrado", the closed-dataset error, filter syntax errors, and so on. A
// failed load leaves the dataset closed and without fields; a failed post keeps the edit buffer.
//
// Record numbers are 1-based positions in the current order (filter and active index applied);
// recNo() is 0 when the dataset is empty or closed.

#include "platform/dataset/packetproperty.h"
#include "platform/dataset/tfield.h"
#include "platform/dataset/tfieldtype.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace varnelo::dataset {

// Options of TClientDataSet::locate().
struct LocateOptions {
    bool caseInsensitive = false;
    // A text value matches every value that begins with it; other types compare their asString().
    bool partialKey = false;
};

// Options of an index definition: all its fields descending, text compared without regard to case.
struct IndexOptions {
    bool descending = false;
    bool caseInsensitive = false;
};

class DataSetListener;
class RowAppender;
class RecordStore;
class FilterExpression;
struct EditBuffer;
struct CellView;

// One field of the active order, as the dataset resolved it.
struct SortKey {
    int col = 0;
    bool descending = false;
    bool caseInsensitive = false;
};

class TClientDataSet {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    using LocateOptions = dataset::LocateOptions;
    using IndexOptions = dataset::IndexOptions;

    struct IndexDef {
        QString name;
        QString fields;     // "A;B;C"
        QString descFields; // fields of `fields` sorted descending ("B"), besides options.descending
        IndexOptions options;
    };

    TClientDataSet();
    ~TClientDataSet();
    TClientDataSet(const TClientDataSet&) = delete;
    TClientDataSet& operator=(const TClientDataSet&) = delete;

    // --- field definitions (only while closed) --------------------------------------------------
    // size: bytes/characters for text and binary fields; ignored otherwise. Names must be unique
    // (without regard to case) and non-empty. Returns the new field, owned by the dataset.
    TField* addField(const QString& name, TFieldType type, int size = 0, bool required = false);
    // ftBCD / ftFMTBcd with precision 1..18 and scale 0..precision.
    TField* addBcdField(const QString& name, int precision, int scale, TFieldType type = ftBCD,
                        bool required = false);
    // Removes all fields (and closes the dataset). Invalidates every TField* of this dataset.
    void clearFields();
    // Opens an empty dataset on the defined fields.
    void createDataSet();

    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // Drops the rows and closes; fields stay defined. Cancels a pending edit.
    void close();
    // Removes every row; stays open.
    void emptyDataSet();

    int fieldCount() const { return int(m_fields.size()); }
    TField* fields(int i) const;                    // throws when i is out of range
    TField* fieldByName(const QString& name) const; // case-insensitive; throws naming the field
    TField* findField(const QString& name) const;   // case-insensitive; nullptr when missing
    QStringList fieldNames() const;

    // --- cursor (all throw the closed-dataset error when inactive) -------------------------------
    int recordCount() const; // rows visible in the current order (filter applied)
    bool isEmpty() const { return recordCount() == 0; }
    void first();
    void last();
    void next();  // past the last row sets eof() and stays on the last row
    void prior(); // before the first row sets bof() and stays on the first row
    int moveBy(int distance);
    bool eof() const;
    bool bof() const;
    int recNo() const;
    void setRecNo(int recNo); // 1..recordCount(); throws otherwise

    // --- reading any row, the cursor left alone -------------------------------------------------
    // The value of field `fieldIndex` (0-based) in the row at `recNo` (1..recordCount(), the same
    // numbering as recNo(): filter and active index applied). Nothing moves, nothing is posted and
    // no listener hears of it, so views may read the rows they paint. In Edit state the row being
    // edited shows the edit buffer, as the fields do; a row being inserted (Insert state) has no
    // record number yet and is not among them. Same conversions as TField::value() and
    // TField::asString(). Throw the closed-dataset error when inactive and DataSetError when recNo
    // or fieldIndex is out of range.
    QVariant valueAt(int recNo, int fieldIndex) const;
    bool isNullAt(int recNo, int fieldIndex) const;
    QString asStringAt(int recNo, int fieldIndex) const;

    // A bookmark is a row identity that survives sorting and filtering (until the row is deleted or
    // the dataset emptied or reloaded). -1 when there is no current row.
    qint64 bookmark() const;
    bool gotoBookmark(qint64 bookmark); // false when the row is not visible or gone

    // --- editing --------------------------------------------------------------------------------
    void append(); // Insert state on a new row, all fields null
    void insert() { append(); }
    void edit();         // Edit state on the current row; throws when empty
    void post();         // checks required fields, stores the row, back to Browse
    void cancel();       // drops the edit buffer
    void deleteRecord(); // deletes the current row; the cursor stays at the same record number

    // --- search, filter, indexes ----------------------------------------------------------------
    // fields: "A" or "A;B"; values: one value, or a QVariantList with one value per field. Moves the
    // cursor to the first match in the current order and returns true; else the cursor stays.
    bool locate(const QString& fields, const QVariant& values, LocateOptions options = {});

    // Filter expression, e.g. "nome = 'O''NEIL' and (valor >= 10.5 or data < '2024-01-31')" or
    // "obs is not null". Parsed when it becomes active (setFiltered(true) or setFilter() while
    // filtered); a syntax error or unknown field throws DataSetError and leaves the previous filter.
    void setFilter(const QString& text);
    const QString& filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    // Text comparisons in the filter without regard to case (default: case-sensitive).
    void setFilterCaseInsensitive(bool on);
    bool filterCaseInsensitive() const { return m_filterCaseInsensitive; }

    // Index definitions; an active index orders the rows. Nulls sort first (last when descending).
    void addIndex(const QString& name, const QString& fields, const QString& descFields = {},
                  IndexOptions options = {});
    void deleteIndex(const QString& name); // deactivates it first when active
    void clearIndexes();                   // deactivates and removes every definition
    const QList<IndexDef>& indexDefs() const { return m_indexDefs; }
    QStringList indexNames() const;
    // Activates the named index (empty = physical order); throws when no such index exists.
    void setIndexName(const QString& name);
    const QString& indexName() const { return m_indexName; }
    // Orders by the fields "A;B;C", ascending. An item that is no field name but names an index
    // stands for that index's fields with their directions. Empty = physical order; unknown names
    // throw and leave the order unchanged.
    void setIndexFieldNames(const QString& names);
    const QString& indexFieldNames() const { return m_indexFieldNames; }

    // --- views ----------------------------------------------------------------------------------
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }
    void addListener(DataSetListener* listener);
    void removeListener(DataSetListener* listener);

    // --- packets --------------------------------------------------------------------------------
    // Replace fields and rows with the packet's; the dataset is open afterwards. Throw PacketError
    // (dataset then closed without fields) on any defect; never read outside the buffer.
    void loadFromBuffer(const QByteArray& packet);
    void loadFromFile(const QString& path);
    // Every row in physical order (filter and index do not apply), as the format notes prescribe.
    QByteArray saveToBuffer() const;
    void saveToFile(const QString& path) const; // writes a temporary file, then renames

    // Dataset properties of the packet (LCID, DEFAULT_ORDER, PRIMARY_KEY, ...), kept verbatim for
    // saving; a fresh dataset carries LCID 1046 (pt-BR, code page 1252). A loaded pending-change log
    // is applied at load time and not kept.
    const QList<PacketProperty>& packetProperties() const { return m_properties; }
    void setPacketProperties(const QList<PacketProperty>& props) { m_properties = props; }

    // --- fast bulk loading ----------------------------------------------------------------------
    // Opens the dataset if needed and returns an appender that adds rows with typed setters and no
    // QVariant; see rowappender.h. Views see one rowsReset() when the appender finishes.
    RowAppender beginLoad();

    // Bytes the buffers of rows and order have taken, room kept for growth included: what a limit
    // on a dataset's memory checks.
    qint64 memoryUsage() const;
    // The part of memoryUsage() that holds rows and order now (old versions of edited rows
    // included until the store compacts); the rest is reserved room not yet written.
    qint64 memoryUsed() const;

private:
    friend class TField;
    friend class RowAppender;
    friend class DataPacketReader;
    friend class DataPacketWriter;

    void requireActive() const;
    void requireClosed(const char* what) const;
    void layoutRecords();
    // Recomputes the visible rows (filter, index) and puts the cursor on keepRow when it is visible,
    // else on the same position.
    void rebuildOrder(qint64 keepRow);
    void checkBrowse(); // posts a pending edit, as moving the cursor does
    void compact();
    std::vector<SortKey> resolveKeys(const QString& names) const;
    void applyOrder(const std::vector<SortKey>& keys, qint64 keepRow);
    void notifyReset();
    void notifyCursor();
    void notifyState();
    int checkedPosition() const;
    // The record the fields show: the edit buffer in Edit/Insert, else the current row; false when
    // there is none (empty dataset).
    bool currentView(CellView& view) const;
    // The record at recNo (the edit buffer for the row under edit); throws when out of range.
    CellView viewAt(int recNo, int fieldIndex) const;
    void requireEditing(const TField& f) const;

    std::vector<std::unique_ptr<TField>> m_fields;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<EditBuffer> m_edit;
    std::vector<std::uint32_t> m_order; // visible rows (store row ids) in display order
    int m_pos = -1;                     // index into m_order, -1 when empty
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
    qint64 m_editRow = -1;

    QString m_filterText;
    bool m_filtered = false;
    bool m_filterCaseInsensitive = false;
    std::unique_ptr<FilterExpression> m_filterTree;

    QList<IndexDef> m_indexDefs;
    QString m_indexName;
    QString m_indexFieldNames;
    std::unique_ptr<std::vector<SortKey>> m_keys; // active sort keys, null = physical order

    int m_disableCount = 0;
    bool m_pendingReset = false;
    std::vector<DataSetListener*> m_listeners;

    QList<PacketProperty> m_properties;
};

} // namespace varnelo::dataset
