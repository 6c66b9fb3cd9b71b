/*
 * Names the JPEG format for ImageExporter: files end in jpg, while the writer name "jpeg" is what
 * makes write() apply the quality option.
 */
#pragma once
// JPEG image export, one file per page.

#include "platform/report/export/imageexporter.h"

namespace varnelo::report {

class JpegExporter : public ImageExporter {
public:
    QString name() const override { return QStringLiteral("jpeg"); }
    QString title() const override { return QStringLiteral("JPEG image"); }
    QString suffix() const override { return QStringLiteral("jpg"); }

protected:
    QByteArray writerFormat() const override { return "jpeg"; }
};

} // namespace varnelo::report
