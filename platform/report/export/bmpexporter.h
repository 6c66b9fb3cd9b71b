#pragma once
// BMP image export, one file per page.

#include "platform/report/export/imageexporter.h"

namespace varnelo::report {

class BmpExporter : public ImageExporter {
public:
    QString name() const override { return QStringLiteral("bmp"); }
    QString title() const override { return QStringLiteral("BMP image"); }
    QString suffix() const override { return QStringLiteral("bmp"); }

protected:
    QByteArray writerFormat() const override { return "bmp"; }
};

} // namespace varnelo::report
