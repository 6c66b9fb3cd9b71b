/*
 * Saves the selected pages as separate image files. write() settles the page range and checks the
 * resolution before anything is painted, then takes a name from pagePath() for each page, renders
 * it through PageRenderer and saves it in the format the subclass names. The first failure throws;
 * otherwise the file names come back in page order.
 */
#include "platform/report/export/imageexporter.h"

#include "platform/report/export/exporterror.h"
#include "platform/report/render/pagerenderer.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace varnelo::report {

QString ImageExporter::pagePath(const QString& path, int index) {
    if (index == 0)
        return path;
    const QFileInfo info(path);
    const QString stem = info.completeSuffix().isEmpty() ? info.fileName() : info.completeBaseName();
    // One arg() call with every part keeps a "%1" inside the file name from being substituted in
    // turn. For index 1, "sales.png" becomes "sales_2.png" and "sales" becomes "sales_2".
    const QString name =
        info.suffix().isEmpty()
            ? QStringLiteral("%1_%2").arg(stem, QString::number(index + 1))
            : QStringLiteral("%1_%2.%3").arg(stem, QString::number(index + 1), info.suffix());
    return info.dir().filePath(name);
}

QStringList ImageExporter::write(const PreparedReport& report, const QString& path,
                                 const ExportOptions& options) const {
    const auto [first, last] = pageRange(report, options);
    if (options.dpi < 10 || options.dpi > 1200)
        throw ExportError(QStringLiteral("%1: resolução de %2 dpi fora do intervalo (10 a 1200)")
                              .arg(path, QString::number(options.dpi)),
                          QStringLiteral("export"));
    QStringList written;
    for (int i = first; i <= last; ++i) {
        // Counted from the first exported page: pages 3 to 5 go to `path`, then _2 and _3.
        const QString file = pagePath(path, i - first);
        const QImage image = PageRenderer::toImage(report.pages[i], options.dpi);
        QImageWriter writer(file, writerFormat());
        if (writerFormat() == "jpeg")
            writer.setQuality(options.jpegQuality);
        if (!writer.write(image))
            throw ExportError(QStringLiteral("%1 %2: %3").arg(title(), file, writer.errorString()),
                              QStringLiteral("export"));
        written << file;
    }
    return written;
}

} // namespace varnelo::report
