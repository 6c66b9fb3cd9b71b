#pragma once
// TField: one column of a TClientDataSet (the client-dataset field of the original platform): its
// definition (name, type, size, labels, origin, display hints) and typed access to its value in the
// dataset's current row, or in the edit buffer while the dataset is in Edit or Insert state.
//
// Ownership: fields are created and owned by their TClientDataSet; a TField* stays valid until the
// dataset's fields are cleared or replaced (clearFields(), loadFromFile(), loadFromBuffer()).
//
// Errors: reading a value of a closed or empty dataset, writing outside Edit/Insert, a value that
// does not convert to the field's type (a text that is no number, a text with characters outside
// code page 1252 for an 8-bit text field, a text longer than the field's size) throw DataSetError
// naming the field. Reading a null gives the type's empty value (0, "", invalid date, false).
//
// Text conventions: asString() is locale-neutral: integers in decimal, floats in the shortest form
// that reads back exactly with "." as decimal point, BCD with exactly scale() decimals, dates
// "yyyy-MM-dd", times "HH:mm:ss" (".zzz" when there are milliseconds), timestamps
// "yyyy-MM-dd HH:mm:ss[.zzz]", booleans "True"/"False", binary as raw Latin-1 bytes. Regional
// display formatting (displayFormat()) is the caller's job.

#include "platform/dataset/packetproperty.h"
#include "platform/dataset/tfieldtype.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstdint>

namespace varnelo::dataset {

class TClientDataSet;
struct CellView;
struct Slot;
struct EditBuffer;

class TField {
public:
    // Attribute bits, as a packet stores them.
    enum Attribute : std::uint16_t {
        AttrHidden = 0x0001,
        AttrReadOnly = 0x0002,
        AttrRequired = 0x0004,
        AttrLink = 0x0008,
    };

    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    // --- definition -----------------------------------------------------------------------------
    TClientDataSet* dataSet() const { return m_dataSet; }
    int index() const { return m_index; } // 0-based column position
    int fieldNo() const { return m_index + 1; }

    const QString& fieldName() const { return m_name; }
    TFieldType dataType() const { return m_type; }
    // Declared size: bytes of an 8-bit text, characters of a wide text, bytes of a binary field,
    // the size hint of a blob; 0 for the other types.
    int size() const { return m_size; }
    // Digits and decimals of a BCD field (precision 1..18, scale 0..precision).
    int precision() const { return m_precision; }
    int scale() const { return m_scale; }

    // The caption a grid shows; the field name when never set.
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString& label) { m_displayLabel = label; }
    // Table-qualified column the value comes from, e.g. "PEDIDOS_PALM.PEDIDO"; may be empty.
    const QString& origin() const { return m_origin; }
    void setOrigin(const QString& origin) { m_origin = origin; }
    // Horizontal alignment for display: Qt::AlignLeft for text, Qt::AlignRight for numbers by default.
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment a) {
        m_alignment = a;
        m_alignmentSet = true;
    }
    // A display mask such as "#,###,###,##0.00" or "dd/mm/yyyy"; empty = plain text.
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format) { m_displayFormat = format; }
    // Characters a grid column should be wide; 0 = let the grid decide.
    int displayWidth() const { return m_displayWidth; }
    void setDisplayWidth(int w) { m_displayWidth = w; }
    bool visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    bool required() const { return (m_attributes & AttrRequired) != 0; }
    void setRequired(bool v);
    bool readOnly() const { return (m_attributes & AttrReadOnly) != 0; }
    void setReadOnly(bool v);
    std::uint16_t attributes() const { return m_attributes; }
    void setAttributes(std::uint16_t a) { m_attributes = a; }

    // Field properties of a loaded packet, kept verbatim in their stored order so that saving
    // rewrites them unchanged. Type, size, precision and scale cannot change after loading, so
    // WIDTH, DECIMALS and SUBTYPE stay valid; ORIGIN is rewritten when setOrigin() changed it.
    // A field defined in code starts with none and gets the usual ones on save.
    const QList<PacketProperty>& packetProperties() const { return m_properties; }
    void setPacketProperties(const QList<PacketProperty>& props) { m_properties = props; }

    // How the field travels in a packet: the descriptor's size and type words. A field read from
    // a packet keeps those it was read with; 0/0 lets the writer choose the usual encoding. Setting
    // an encoding that cannot carry this field's type throws DataSetError.
    std::uint16_t packetSizeWord() const { return m_packetSize; }
    std::uint16_t packetTypeWord() const { return m_packetType; }
    void setPacketEncoding(std::uint16_t sizeWord, std::uint16_t typeWord);

    // --- value in the current row -------------------------------------------------------------
    bool isNull() const;
    QString asString() const;
    std::int32_t asInteger() const; // throws when the value does not fit 32 bits
    std::int64_t asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const; // local-zone-free (Qt::LocalTime with no conversion applied)
    // The number a date (epoch day), time (milliseconds of the day) or timestamp (milliseconds from
    // day 0) field stores, valid moment or not, so that a broken value can be shown; 0 when null.
    double storedMoment() const;
    QByteArray asBytes() const; // stored bytes: 8-bit text as code page 1252, wide as UTF-16LE
    // BCD: the unscaled integer (value × 10^scale()); other numeric types convert.
    std::int64_t asBcdUnscaled() const;
    // Null -> invalid QVariant; else int (integers up to 32 bits), qlonglong, double (float,
    // currency, BCD), bool, QDate, QTime, QDateTime, QString (text), QByteArray (binary).
    QVariant value() const;

    // --- setters (Edit/Insert state only) --------------------------------------------------------
    void setNull();
    void setValue(const QVariant& v); // invalid or null QVariant -> null
    void setAsString(const QString& v);
    void setAsInteger(std::int32_t v);
    void setAsLargeInt(std::int64_t v);
    void setAsFloat(double v);
    void setAsBoolean(bool v);
    void setAsDate(const QDate& v);
    void setAsTime(const QTime& v);
    void setAsDateTime(const QDateTime& v);
    void setAsBytes(const QByteArray& v);

private:
    friend class TClientDataSet;
    friend class RowAppender;
    friend class DataPacketReader;
    friend class DataPacketWriter;
    TField(TClientDataSet* ds, int index, const QString& name, TFieldType type, int size, int precision,
           int scale);
    // The record the value is read from; false when the dataset has no current row.
    bool cell(CellView& view) const;
    // The readers above, on a given record (the dataset's reads by record number share them).
    QVariant valueIn(const CellView& view) const;
    QString stringIn(const CellView& view) const;
    QByteArray bytesIn(const CellView& view) const;
    const Slot& slot() const;
    // Error naming this field.
    [[noreturn]] void fail(const QString& what) const;
    EditBuffer& editBuffer() const; // checks the dataset is in Edit or Insert state
    void storeText(const QString& v);
    void storeInteger(std::int64_t v);
    void storeDouble(double v);
    void storeBytes(const QByteArray& v);

    TClientDataSet* m_dataSet;
    int m_index;
    QString m_name;
    TFieldType m_type;
    int m_size;
    int m_precision;
    int m_scale;
    QString m_displayLabel;
    QString m_origin;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_alignmentSet = false;
    QString m_displayFormat;
    int m_displayWidth = 0;
    bool m_visible = true;
    std::uint16_t m_attributes = 0;
    QList<PacketProperty> m_properties;
    // Where the value sits in a record (set up by the dataset at createDataSet()).
    int m_slotOffset = 0;
    int m_slotWidth = 0;
    // Packet encoding this field was read with (0 = choose the default on save).
    std::uint16_t m_packetSize = 0;
    std::uint16_t m_packetType = 0;
};

} // namespace varnelo::dataset
