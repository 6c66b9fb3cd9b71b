#pragma once
// PictureView: an image in a box — embedded in the template ("Picture.PropData"), loaded from a
// file by the program, or read from a binary field of a dataset row at layout time.
//
// The embedded image is kept as the encoded file bytes (PNG, JPEG, BMP ...); decoding happens
// when the report is laid out, so a damaged picture is reported there, naming the object.

#include "platform/report/template/reportcomponent.h"

#include <QByteArray>

namespace varnelo::report {

class PictureView : public ReportComponent {
public:
    PictureView();

    // The encoded image, empty when there is none. Reads "Picture.PropData" the first time.
    QByteArray imageData() const;
    // Replaces the embedded image with these encoded bytes and rewrites "Picture.PropData".
    void setImageData(const QByteArray& encoded);
    // Reads the file into the template; throws ReportError naming the file when it cannot be read.
    void loadFromFile(const QString& path);
    void clearImage();
    void copyImageFrom(const PictureView& other);

    QString dataSetName() const { return attribute(u"DataSetName"); }
    QString dataField() const { return attribute(u"DataField"); }
    // A file name given in the template, read at layout time.
    QString fileLink() const { return attribute(u"FileLink"); }
    bool stretched() const { return flag(u"Stretched", true); }
    bool keepAspectRatio() const { return flag(u"KeepAspectRatio", true); }
    bool center() const { return flag(u"Center", false); }

    // The encoded image inside a picture property blob (hex already decoded); empty when the
    // blob holds none. The graphic class name goes to `graphicClass` when given.
    static QByteArray imageFromPropData(const QByteArray& blob, QString* graphicClass = nullptr);
    static QByteArray propDataForImage(const QByteArray& encoded);

private:
    mutable bool m_loaded = false;
    mutable QByteArray m_image;
};

} // namespace varnelo::report
