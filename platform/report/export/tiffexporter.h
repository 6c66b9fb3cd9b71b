/*
 * Fills in the names, file suffix and "tiff" format key as overrides of the base image exporter,
 * and adds no export logic of its own.
 */
#pragma once
// TIFF image export, one file per page.

#include "platform/report/export/imageexporter.h"

namespace varnelo::report {

class TiffExporter : public ImageExporter {
public:
    QString name() const override { return QStringLiteral("tiff"); }
    QString title() const override { return QStringLiteral("TIFF image"); }
    QString suffix() const override { return QStringLiteral("tiff"); }

protected:
    QByteArray writerFormat() const override { return "tiff"; }
};

} // namespace varnelo::report
