/*
 * Converts a binary packet to lines of JSON and back, with a TClientDataSet in the middle. The
 * first line describes the fields and the properties of the fields and the dataset; each later
 * line is one row as an object. Writing walks the dataset's cursor and turns each field into JSON
 * text. Reading builds the fields and properties first, then creates the dataset, loads the rows
 * through a RowAppender and saves the result as a packet. Reading errors found here are thrown as
 * PacketError with the number of the line.
 */
#include "platform/dataset/packetjson.h"

#include "platform/dataset/packeterror.h"
#include "platform/dataset/rowappender.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/dataset/valueconvert.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstring>

namespace varnelo::dataset {

namespace {

// These are the same bits as packet::kArray and packet::kVarying in packetformat.h; a change to
// one pair must be made in the other.
constexpr std::uint16_t kArrayFlag = 0x0080;
constexpr std::uint16_t kVaryingFlag = 0x0040;

// QJsonDocument holds only an array or an object at the top, so the value is wrapped in a
// one-element array and the brackets are cut off: [\"a\"] becomes \"a\". This leaves Qt to do the
// escaping and number formatting.
QByteArray scalar(const QJsonValue& v) {
    QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

// Writes the lowest `width` bytes, least significant first. A negative number cast to unsigned
// keeps its two's complement form, so -2 in two bytes is FE FF.
void appendLe(QByteArray& out, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) {
        out.append(char((v >> (8 * i)) & 0xFF));
    }
}

// Encodes a property value from its JSON form; false when the form does not fit the words.
bool encodeProperty(const PacketProperty& shape, const QJsonValue& v, QByteArray& out) {
    out.clear();
    // The delta flag does not affect how the value is laid out, so it is removed before the type
    // is examined.
    std::uint16_t type = shape.type & ~PacketProperty::IncludeInDelta;
    std::uint16_t code = type & PacketProperty::TypeMask;
    int size = shape.size;
    if (type & kArrayFlag) {
        if (!v.isArray() || (code != PacketProperty::Int && code != PacketProperty::UInt) ||
            (size != 1 && size != 2 && size != 4 && size != 8)) {
            return false;
        }
        QJsonArray a = v.toArray();
        // An array is a four-byte element count followed by the elements, each `size` bytes wide.
        appendLe(out, std::uint64_t(a.size()), 4);
        for (const QJsonValue& e : a) {
            if (!e.isDouble()) {
                return false;
            }
            appendLe(out, std::uint64_t(e.toInteger()), size);
        }
        return true;
    }
    if (type & kVaryingFlag) {
        if (!v.isString() || code != PacketProperty::ZString || (size != 1 && size != 2 && size != 4)) {
            return false;
        }
        PacketProperty z = PacketProperty::zstring(shape.name, v.toString());
        // The first two bytes of zstring's value are dropped and replaced below by a length of the
        // width that the shape asks for, 1, 2 or 4 bytes.
        QByteArray body = z.value.mid(2);
        // The length must fit its prefix: with size 1 the limit is 1 << 8, so 255 bytes pass and
        // 256 fail. Size 4 is excluded first because shifting an int by 32 is undefined.
        if (size < 4 && body.size() >= (1 << (8 * size))) {
            return false;
        }
        appendLe(out, std::uint64_t(body.size()), size);
        out.append(body);
        return true;
    }
    if (code == PacketProperty::Bool && v.isBool() && (size == 1 || size == 2 || size == 4)) {
        appendLe(out, v.toBool() ? 1 : 0, size);
        return true;
    }
    if ((code == PacketProperty::Int || code == PacketProperty::UInt) && v.isDouble() &&
        (size == 1 || size == 2 || size == 4 || size == 8)) {
        appendLe(out, std::uint64_t(v.toInteger()), size);
        return true;
    }
    if (code == PacketProperty::Float && size == 8 && v.isDouble()) {
        double d = v.toDouble();
        out.resize(8);
        std::memcpy(out.data(), &d, 8);
        return true;
    }
    return false;
}

// The decoded value is written only if encoding it again gives exactly the stored bytes; otherwise
// the bytes go out as base64 under \"raw\". An array of booleans, for instance, is refused by
// encodeProperty and so takes the raw form. propertyFromJson accepts both, which keeps the round
// trip exact.
QJsonObject propertyToJson(const PacketProperty& p) {
    QJsonObject o;
    o["name"] = QString::fromLatin1(p.name);
    o["size"] = p.size;
    o["type"] = p.type;
    QJsonValue decoded = QJsonValue::fromVariant(p.toVariant());
    QByteArray again;
    bool exact = false;
    // An encoding error is not a failure of the dump: `exact` stays false and the raw form is
    // used.
    try {
        exact = encodeProperty(p, decoded, again) && again == p.value;
    } catch (const PacketError&) {
    }
    if (exact) {
        o["value"] = decoded;
    } else {
        o["raw"] = QString::fromLatin1(p.value.toBase64());
    }
    return o;
}

// Never returns, so callers can rely on the condition they have just checked. `what` is inserted
// last, so a percent marker inside a field name or message is not taken for a placeholder.
[[noreturn]] void fail(int line, const QString& what) {
    throw PacketError(QStringLiteral("JSON linha %1: %2").arg(line).arg(what));
}

// Reads what propertyToJson writes. \"raw\" takes precedence over \"value\" and its bytes are used
// as they stand; a \"value\" has to be encodable with the given size and type words.
PacketProperty propertyFromJson(const QJsonValue& v, int line) {
    if (!v.isObject()) {
        fail(line, QStringLiteral("propriedade não é um objeto"));
    }
    QJsonObject o = v.toObject();
    PacketProperty p;
    p.name = o["name"].toString().toLatin1();
    if (p.name.isEmpty() || !o["size"].isDouble() || !o["type"].isDouble()) {
        fail(line, QStringLiteral("propriedade sem name, size ou type"));
    }
    p.size = std::uint16_t(o["size"].toInteger());
    p.type = std::uint16_t(o["type"].toInteger());
    if (o.contains("raw")) {
        // With this option a character outside the base64 alphabet is an error; by default Qt
        // would skip it and return altered bytes.
        auto r = QByteArray::fromBase64Encoding(o["raw"].toString().toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors);
        if (!r) {
            fail(line, QStringLiteral("propriedade '%1': base64 inválido").arg(QString::fromLatin1(p.name)));
        }
        p.value = *r;
    } else if (!encodeProperty(p, o["value"], p.value)) {
        fail(line, QStringLiteral("propriedade '%1': valor não combina com size/type")
                       .arg(QString::fromLatin1(p.name)));
    }
    return p;
}

// A date, time or timestamp the dump could not write back as text: the stored number is shown
// instead, marked, so that a broken table is seen rather than dumped as an empty value.
bool validMoment(const TField& f, double stored) {
    // Computed once, on the first call. 9999 is the last year that the four-digit yyyy of the text
    // form can show.
    static const std::int32_t lastDay = convert::dayFromDate(QDate(9999, 12, 31));
    switch (f.dataType()) {
    case ftDate:
        // NaN fails every comparison, so it counts as invalid here and for times as well.
        return stored >= 1 && stored <= lastDay;
    case ftTime:
        return stored >= 0 && stored < double(convert::kMsPerDay);
    default:
        // Timestamps are counted in milliseconds, with day 1 starting at kMsPerDay. The upper
        // bound stops half a millisecond before the midnight that ends the last day, since
        // anything closer would round to a date in year 10000.
        return std::isfinite(stored) && stored >= double(convert::kMsPerDay) &&
               stored < (double(lastDay) + 1) * double(convert::kMsPerDay) - 0.5;
    }
}

const char* momentName(TFieldType t) {
    return t == ftDate ? "data inválida" : t == ftTime ? "hora inválida" : "data e hora inválida";
}

// Returns finished JSON text rather than a QJsonValue, so that integers and short decimals keep
// their digits as the field gives them. A date or time out of range becomes {\"invalid\":number}
// and is also described in `problems`, when that is not null. valueFromJson refuses such an
// object, because it expects text there.
QByteArray valueToJson(const TField& f, int line, QStringList* problems) {
    if (f.isNull()) {
        return "null";
    }
    TFieldType t = f.dataType();
    if (t == ftDate || t == ftTime || t == ftDateTime) {
        double stored = f.storedMoment();
        if (!validMoment(f, stored)) {
            // JSON has no notation for NaN or the infinities, so they are written as strings, as
            // for float fields below.
            QByteArray number = std::isnan(stored) ? QByteArray("\"NaN\"")
                                : std::isinf(stored)
                                    ? QByteArray(stored > 0 ? "\"Infinity\"" : "\"-Infinity\"")
                                    : scalar(QJsonValue(stored));
            if (problems) {
                *problems << QStringLiteral("JSON linha %1, campo '%2': %3 (número guardado %4)")
                                 .arg(line)
                                 .arg(f.fieldName(), QString::fromUtf8(momentName(t)),
                                      QString::fromLatin1(number));
            }
            return "{\"invalid\":" + number + "}";
        }
    }
    switch (t) {
    case ftBoolean:
        return f.asBoolean() ? "true" : "false";
    case ftFloat:
    case ftCurrency: {
        double d = f.asFloat();
        if (std::isnan(d)) {
            return "\"NaN\"";
        }
        if (std::isinf(d)) {
            return d > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        }
        return scalar(QJsonValue(d));
    }
    case ftBCD:
    case ftFMTBcd: {
        QString text = f.asString();
        int digits = 0;
        for (QChar c : text) {
            digits += c.isDigit() ? 1 : 0;
        }
        // Reading turns a bare JSON number into a double, which is sure to keep only 15 decimal
        // digits. 123456789012.3456 has 16, so it is written as a string, which valueFromJson
        // hands to setString without going through a double. Leading zeros count too, so the
        // choice errs on the side of text.
        return digits > 15 ? scalar(QJsonValue(text)) : text.toLatin1();
    }
    case ftDate:
        return scalar(QJsonValue(f.asDate().toString(QStringLiteral("yyyy-MM-dd"))));
    case ftTime:
        return scalar(QJsonValue(f.asTime().toString(QStringLiteral("HH:mm:ss.zzz"))));
    case ftDateTime:
        return scalar(QJsonValue(f.asDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))));
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
        return scalar(QJsonValue(QString::fromLatin1(f.asBytes().toBase64())));
    default:
        break;
    }
    if (isIntegerType(t)) {
        return QByteArray::number(qlonglong(f.asLargeInt()));
    }
    return scalar(QJsonValue(f.asString()));
}

// What the ISO parsers would accept but the field cannot keep: a time-zone offset (the fields
// hold local time), a time given to a date, and 24:00, which they turn into 00:00.
template <typename Bad> void checkMomentText(const QString& s, TFieldType t, const Bad& bad) {
    // Group 1 is the part after the date. Only that part is searched for an offset, since
    // otherwise the \"-15\" at the end of 2024-03-15 would match as one.
    static const QRegularExpression dateTime(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}(?:[T ](.*))?$"));
    static const QRegularExpression offset(QStringLiteral("(?:[Zz]|[+-]\\d{2}(?::?\\d{2})?)$"));
    QString time = s;
    if (t != ftTime) {
        QRegularExpressionMatch m = dateTime.match(s);
        if (!m.hasMatch()) {
            return; // the parser reports it
        }
        // yyyy-MM-dd is ten characters long, so anything more is a time or a stray separator.
        if (t == ftDate && s.size() > 10) {
            bad("um campo de data não guarda hora; escreva só yyyy-MM-dd");
        }
        time = m.captured(1);
    }
    if (time.isEmpty()) {
        return;
    }
    if (offset.match(time).hasMatch()) {
        bad("fuso horário não é aceito; o campo guarda a hora local, sem fuso");
    }
    if (time.startsWith(QLatin1String("24"))) {
        bad("24:00:00 não é uma hora válida; use 00:00:00 do dia seguinte");
    }
}

// Stores one JSON value in the appender's current row, choosing the setter by field type and
// accepting the forms that valueToJson writes, except the marker for invalid dates and times. A
// key missing from the row arrives as undefined and is stored as null, just like an explicit null.
void valueFromJson(RowAppender& app, const TField& f, const QJsonValue& v, int line) {
    int col = f.index();
    if (v.isNull() || v.isUndefined()) {
        app.setNull(col);
        return;
    }
    // Throws through fail, so the code after each call runs only when the check has passed.
    auto bad = [&](const char* what) {
        fail(line, QStringLiteral("campo '%1': %2").arg(f.fieldName(), QString::fromUtf8(what)));
    };
    TFieldType t = f.dataType();
    try {
        if (isIntegerType(t)) {
            // Compares the number with its floor so that 2.5 is refused instead of being cut to 2,
            // while 2.0 is accepted.
            if (!v.isDouble() || v.toDouble() != std::floor(v.toDouble())) {
                bad("esperado um número inteiro");
            }
            // toInteger() answers its default for a number beyond 64 bits; two defaults tell it apart.
            if (v.toInteger(0) == 0 && v.toInteger(1) == 1) {
                fail(line, QStringLiteral("campo '%1': valor %2 fora do intervalo do campo")
                               .arg(f.fieldName(), QString::fromLatin1(scalar(v))));
            }
            app.setInt64(col, v.toInteger());
        } else if (t == ftBoolean) {
            if (!v.isBool()) {
                bad("esperado true ou false");
            }
            app.setBool(col, v.toBool());
        } else if (t == ftFloat || t == ftCurrency) {
            if (v.isDouble()) {
                // Only the three exact strings below stand in for a number. A value that is not a
                // string gives an empty text, matches none of them and is refused.
                app.setDouble(col, v.toDouble());
            } else if (v.toString() == QLatin1String("NaN")) {
                app.setDouble(col, std::nan(""));
            } else if (v.toString() == QLatin1String("Infinity") ||
                       v.toString() == QLatin1String("-Infinity")) {
                app.setDouble(col, v.toString().startsWith('-') ? -INFINITY : INFINITY);
            } else {
                bad("esperado um número");
            }
        } else if (isDecimalType(t)) {
            if (v.isDouble()) {
                app.setDouble(col, v.toDouble());
            } else if (v.isString()) {
                // The path for decimals of more than 15 digits: the text never passes through a
                // double.
                app.setString(col, v.toString());
            } else {
                bad("esperado um número");
            }
        } else if (t == ftDate || t == ftTime || t == ftDateTime) {
            if (!v.isString()) {
                bad("esperada uma data ou hora em texto ISO 8601");
            }
            QString s = v.toString();
            // Must come before the parsing, which would accept an offset or 24:00 and leave no
            // trace of it in the result.
            checkMomentText(s, t, bad);
            if (t == ftDate) {
                QDate d = QDate::fromString(s, Qt::ISODate);
                if (!d.isValid()) {
                    bad("data inválida");
                }
                app.setDate(col, d);
            } else if (t == ftTime) {
                QTime tm = QTime::fromString(s, Qt::ISODateWithMs);
                if (!tm.isValid()) {
                    bad("hora inválida");
                }
                app.setTime(col, tm);
            } else {
                QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
                if (!dt.isValid()) {
                    bad("data e hora inválida");
                }
                // Rebuilt from date and time alone, so that the field receives a plain local time.
                app.setDateTime(col, QDateTime(dt.date(), dt.time()));
            }
        } else if (isBinaryType(t)) {
            auto r = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
            // A value that is not a string gives an empty text, which decodes without error, so
            // the type has to be tested as well as the result.
            if (!v.isString() || !r) {
                bad("esperado base64");
            }
            app.setBytes(col, r.decoded.constData(), std::size_t(r.decoded.size()));
        } else {
            if (!v.isString()) {
                bad("esperado um texto");
            }
            if (v.toString().contains(QChar(0))) {
                bad("texto com caractere nulo (\\u0000), que o pacote não guarda");
            }
            app.setString(col, v.toString());
        }
    } catch (const PacketError&) {
        // PacketError derives from DataSetError, so it must be caught first; otherwise an error
        // that already has its line number would be wrapped in a second one. Other dataset errors,
        // such as those raised by a setter, get the line added below.
        throw;
    } catch (const DataSetError& e) {
        fail(line, e.message());
    }
}

} // namespace

// Loads the packet into a temporary dataset and dumps that; an error while loading passes through
// to the caller.
QByteArray PacketJson::toJsonLines(const QByteArray& packet, QStringList* problems) {
    TClientDataSet ds;
    ds.loadFromBuffer(packet);
    return toJsonLines(ds, problems);
}

// Moves the dataset's own cursor from the first row to the end and does not put it back, so a
// caller that needs its position must save it.
QByteArray PacketJson::toJsonLines(TClientDataSet& ds, QStringList* problems) {
    QJsonArray fields;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const TField& f = *ds.fields(i);
        QJsonObject o;
        o["name"] = f.fieldName();
        o["type"] = fieldTypeName(f.dataType());
        o["size"] = f.size();
        if (isDecimalType(f.dataType())) {
            o["precision"] = f.precision();
            o["scale"] = f.scale();
        }
        o["attributes"] = f.attributes();
        // The packet words are written only when the field has a type word. fromJsonLines looks
        // for the key packetType and sets the encoding only if it is there, so a field without
        // recorded words stays that way.
        if (f.packetTypeWord()) {
            o["packetSize"] = f.packetSizeWord();
            o["packetType"] = f.packetTypeWord();
        }
        QJsonArray props;
        for (const PacketProperty& p : f.packetProperties()) {
            props.append(propertyToJson(p));
        }
        o["properties"] = props;
        fields.append(o);
    }
    QJsonArray dsProps;
    for (const PacketProperty& p : ds.packetProperties()) {
        dsProps.append(propertyToJson(p));
    }
    QJsonObject head;
    head["fields"] = fields;
    head["properties"] = dsProps;
    QByteArray out = QJsonDocument(head).toJson(QJsonDocument::Compact);
    out.append('\n');
    // The names are quoted and escaped once here, not again for every row.
    QList<QByteArray> keys;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        keys << scalar(QJsonValue(ds.fields(i)->fieldName()));
    }
    int line = 1;
    for (ds.first(); !ds.eof(); ds.next()) {
        ++line;
        // Rows are put together by hand because QJsonObject would sort the keys by name and take
        // numbers only as JSON values; this way the fields stay in dataset order and the text from
        // valueToJson is kept as it is.
        out.append('{');
        for (int i = 0; i < ds.fieldCount(); ++i) {
            if (i) {
                out.append(',');
            }
            out.append(keys[i]);
            out.append(':');
            out.append(valueToJson(*ds.fields(i), line, problems));
        }
        out.append("}\n");
    }
    return out;
}

// The order matters: fields with their properties, dataset properties, createDataSet, rows,
// finish, and only then saving. Any error ends the whole conversion with an exception, so no
// partial packet is returned.
QByteArray PacketJson::fromJsonLines(const QByteArray& jsonLines) {
    QList<QByteArray> lines = jsonLines.split('\n');
    int lineNo = 0;
    // Skips blank lines but still counts them, so after a successful call lineNo is the 1-based
    // number of the line just returned, as an editor would show it.
    auto nextLine = [&](QByteArray& line) {
        while (lineNo < lines.size()) {
            line = lines[lineNo++].trimmed();
            if (!line.isEmpty()) {
                return true;
            }
        }
        return false;
    };
    QByteArray line;
    if (!nextLine(line)) {
        fail(1, QStringLiteral("falta a linha de descrição dos campos"));
    }
    QJsonParseError err;
    QJsonDocument doc = QJsonDocument::fromJson(line, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject() || !doc.object()["fields"].isArray()) {
        fail(lineNo, QStringLiteral("descrição dos campos inválida: %1").arg(err.errorString()));
    }
    TClientDataSet ds;
    QJsonObject head = doc.object();
    for (const QJsonValue& fv : head["fields"].toArray()) {
        QJsonObject o = fv.toObject();
        QString name = o["name"].toString();
        TFieldType type = fieldTypeFromName(o["type"].toString());
        if (name.isEmpty() || type == ftUnknown) {
            fail(lineNo, QStringLiteral("campo '%1' com tipo '%2' inválido").arg(name, o["type"].toString()));
        }
        try {
            // Decimal fields are defined by precision and scale, 18 and 0 when absent; the others
            // by size, 0 when absent.
            TField* f = isDecimalType(type)
                            ? ds.addBcdField(name, o["precision"].toInt(18), o["scale"].toInt(0), type)
                            : ds.addField(name, type, o["size"].toInt(0));
            f->setAttributes(std::uint16_t(o["attributes"].toInt(0)));
            QList<PacketProperty> props;
            for (const QJsonValue& pv : o["properties"].toArray()) {
                props << propertyFromJson(pv, lineNo);
            }
            for (const PacketProperty& p : props) {
                // The ORIGIN property also fills the field's origin, and it stays in the list, so
                // it is stored with the other properties too.
                if (p.name == "ORIGIN") {
                    f->setOrigin(p.toText());
                }
            }
            f->setPacketProperties(props);
            if (o.contains("packetType")) {
                f->setPacketEncoding(std::uint16_t(o["packetSize"].toInt()),
                                     std::uint16_t(o["packetType"].toInt()));
            }
        } catch (const PacketError&) {
            // Passed on unchanged, because errors from propertyFromJson already carry the line
            // number.
            throw;
        } catch (const DataSetError& e) {
            fail(lineNo, e.message());
        }
    }
    if (ds.fieldCount() == 0) {
        fail(lineNo, QStringLiteral("nenhum campo"));
    }
    QList<PacketProperty> dsProps;
    for (const QJsonValue& pv : head["properties"].toArray()) {
        dsProps << propertyFromJson(pv, lineNo);
    }
    ds.setPacketProperties(dsProps);
    ds.createDataSet();
    RowAppender app = ds.beginLoad();
    while (nextLine(line)) {
        QJsonDocument row = QJsonDocument::fromJson(line, &err);
        if (err.error != QJsonParseError::NoError || !row.isObject()) {
            fail(lineNo, QStringLiteral("linha não é um objeto JSON: %1").arg(err.errorString()));
        }
        QJsonObject o = row.object();
        for (auto it = o.begin(); it != o.end(); ++it) {
            // The loop below looks up only the dataset's own fields, so without this check a
            // misspelt key would be ignored and its field silently loaded as null.
            if (!ds.findField(it.key())) {
                fail(lineNo, QStringLiteral("campo '%1' desconhecido").arg(it.key()));
            }
        }
        // Goes through the fields rather than the keys, so each column is set in every row,
        // whatever the order of the keys or the number left out.
        for (int i = 0; i < ds.fieldCount(); ++i) {
            valueFromJson(app, *ds.fields(i), o.value(ds.fields(i)->fieldName()), lineNo);
        }
        app.commitRow();
    }
    // Ends the load before the dataset is saved.
    app.finish();
    return ds.saveToBuffer();
}

} // namespace varnelo::dataset
