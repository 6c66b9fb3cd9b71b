/*
 * Keeps an image inside a component as the upper-case hex of a small binary property blob, and
 * gets it back out. Setting an image updates the cached bytes and the attribute together. The
 * getter decodes the attribute on first use and then answers from the cache, so later changes to
 * the image have to go through setImageData to be seen.
 */
#include "platform/report/template/pictureview.h"

#include "platform/report/template/reporterror.h"

#include <QFile>
#include <QtEndian>

namespace varnelo::report {

namespace {

constexpr qsizetype kMaxImageBytes = 64 * 1024 * 1024;

// The caller must have checked that four bytes remain at `at`.
quint32 readU32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData() + at));
}

void writeU32(QByteArray& b, quint32 v) {
    char tmp[4];
    qToLittleEndian(v, reinterpret_cast<uchar*>(tmp));
    b.append(tmp, 4);
}

// Goes by the leading signature; an unrecognised format still gets a class name, the general one.
QString graphicClassOf(const QByteArray& encoded) {
    if (encoded.startsWith("\x89PNG")) {
        return QStringLiteral("TPNGObject");
    }
    if (encoded.startsWith("BM")) {
        return QStringLiteral("TBitmap");
    }
    if (encoded.startsWith("\xFF\xD8")) {
        return QStringLiteral("TJPEGImage");
    }
    return QStringLiteral("TPicture");
}

} // namespace

PictureView::PictureView() : ReportComponent(QStringLiteral("TfrxPictureView")) {}

QByteArray PictureView::imageFromPropData(const QByteArray& blob, QString* graphicClass) {
    // Properties: length-prefixed name, a type byte, the value. The picture is the binary "Data"
    // (or "PNG" in some editions): a short string naming the graphic class, then the image.
    qsizetype pos = 0;
    while (pos < blob.size()) {
        int nameLen = uchar(blob[pos]);
        // The name and the type byte after it must both fit: a four-letter name at position 0
        // needs 6 bytes.
        if (nameLen == 0 || pos + 1 + nameLen + 1 > blob.size()) {
            return {};
        }
        QByteArray name = blob.mid(pos + 1, nameLen);
        pos += 1 + nameLen;
        uchar type = uchar(blob[pos++]);
        if (type != 0x0A) {
            return {}; // only binary values are expected in a picture blob
        }
        if (pos + 4 > blob.size()) {
            return {};
        }
        quint32 len = readU32(blob, pos);
        pos += 4;
        // Compared with the bytes left rather than by adding to pos, so a huge length cannot
        // overflow the sum.
        if (len > quint32(blob.size() - pos)) {
            return {};
        }
        QByteArray value = blob.mid(pos, qsizetype(len));
        pos += qsizetype(len);
        // This property holds the image directly, without a class name in front.
        if (name == "PNG") {
            if (graphicClass) {
                *graphicClass = QStringLiteral("TPNGObject");
            }
            return value;
        }
        // pos already stands past this value, so the loop goes on with the next property.
        if (name != "Data" || value.isEmpty()) {
            continue;
        }
        int classLen = uchar(value[0]);
        if (1 + classLen > value.size()) {
            return {};
        }
        QString cls = QString::fromLatin1(value.mid(1, classLen));
        if (graphicClass) {
            *graphicClass = cls;
        }
        QByteArray image = value.mid(1 + classLen);
        // Some graphic classes write their size first; the image itself starts with its signature.
        if (image.size() >= 4 && !image.startsWith("\x89PNG") && !image.startsWith("BM") &&
            !image.startsWith("\xFF\xD8")) {
            quint32 inner = readU32(image, 0);
            // The size is believed only if that many bytes follow it; bytes after the stated size
            // are dropped. Otherwise the data is returned whole.
            if (inner <= quint32(image.size() - 4)) {
                return image.mid(4, qsizetype(inner));
            }
        }
        return image;
    }
    return {};
}

// Builds the layout that imageFromPropData reads. A PNG of 100 bytes gives a value of 1 + 10 + 100
// = 111 bytes and a blob of 1 + 4 + 1 + 4 + 111 = 121; a JPEG of that size has 4 more for its size
// prefix.
QByteArray PictureView::propDataForImage(const QByteArray& encoded) {
    QByteArray value;
    QByteArray cls = graphicClassOf(encoded).toLatin1();
    value.append(char(cls.size()));
    value.append(cls);
    // A PNG goes in without a size; the reader knows it by its signature.
    if (cls != "TPNGObject") {
        writeU32(value, quint32(encoded.size()));
    }
    value.append(encoded);
    QByteArray blob;
    blob.append(char(4));
    blob.append("Data");
    blob.append(char(0x0A));
    writeU32(blob, quint32(value.size()));
    blob.append(value);
    return blob;
}

QByteArray PictureView::imageData() const {
    if (!m_loaded) {
        // Set before decoding, so a missing or undecodable attribute is tried once and then stays
        // an empty image.
        m_loaded = true;
        QString hex = attribute(u"Picture.PropData");
        if (!hex.isEmpty()) {
            m_image = imageFromPropData(QByteArray::fromHex(hex.toLatin1()));
        }
    }
    return m_image;
}

void PictureView::setImageData(const QByteArray& encoded) {
    m_loaded = true;
    m_image = encoded;
    // No image means no attribute, rather than a blob with nothing in it.
    if (encoded.isEmpty()) {
        removeAttribute(u"Picture.PropData");
    } else {
        setAttribute(QStringLiteral("Picture.PropData"),
                     QString::fromLatin1(propDataForImage(encoded).toHex().toUpper()));
    }
}

void PictureView::loadFromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw ReportError(QStringLiteral("%1: não foi possível abrir a imagem '%2': %3")
                              .arg(name(), path, f.errorString()));
    }
    // Checked before reading, so an oversized file is never loaded into memory.
    if (f.size() > kMaxImageBytes) {
        throw ReportError(QStringLiteral("%1: a imagem '%2' é grande demais").arg(name(), path));
    }
    setImageData(f.readAll());
}

void PictureView::clearImage() {
    setImageData({});
}

// Takes over the cache state only, not the attribute. If `other` has not decoded its image yet,
// this object decodes its own attribute on first use.
void PictureView::copyImageFrom(const PictureView& other) {
    m_loaded = other.m_loaded;
    m_image = other.m_image;
}

} // namespace varnelo::report
