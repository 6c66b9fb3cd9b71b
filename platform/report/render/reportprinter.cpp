/*
 * Prints prepared reports by resolving a queue name, configuring a QPrinter and painting the
 * chosen pages onto it. Both print overloads end in the same paint function, which works on any
 * paged device and gives every page its own paper layout. Configuration has to be complete before
 * painting starts, because beginning the painter opens the first device page. Failures surface as
 * PrintError.
 */
#include "platform/report/render/reportprinter.h"

#include "platform/report/render/pagerenderer.h"
#include "platform/report/render/printerror.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace varnelo::report {

const QString ReportPrinter::DefaultPrinterAlias = QStringLiteral("Padrão");

QString ReportPrinter::resolvePrinter(const QString& name) {
    const QString wanted = name.trimmed();
    // Surrounding spaces, case and a missing accent are tolerated, so " PADRAO " also means the
    // default printer.
    if (wanted.isEmpty() || wanted.compare(DefaultPrinterAlias, Qt::CaseInsensitive) == 0 ||
        wanted.compare(QStringLiteral("Padrao"), Qt::CaseInsensitive) == 0) {
        const QString fallback = QPrinterInfo::defaultPrinterName();
        if (fallback.isEmpty())
            throw PrintError(QStringLiteral("Nenhuma impressora padrão configurada neste sistema"),
                             QStringLiteral("print"));
        return fallback;
    }
    if (QPrinterInfo::printerInfo(wanted).isNull())
        throw PrintError(QStringLiteral("Impressora não encontrada: %1").arg(wanted),
                         QStringLiteral("print"));
    return wanted;
}

QPageLayout ReportPrinter::pageLayout(const PreparedPage& page) {
    const bool landscape = page.orientation == PreparedPage::Orientation::Landscape;
    // QPageSize wants the sheet upright; the orientation turns it back.
    const QSizeF upright =
        landscape ? QSizeF(page.heightMm, page.widthMm) : QSizeF(page.widthMm, page.heightMm);
    // A landscape page 297 wide and 210 high is passed as 210 x 297 plus Landscape. The fuzzy
    // match lets a size within Qt's tolerance count as a standard one.
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
}

void ReportPrinter::paint(const PreparedReport& report, QPagedPaintDevice& device, int fromPage, int toPage) {
    const int first = qMax(1, fromPage);
    // Of 5 pages, 2 to 9 becomes 2 to 5. Starting at 6 leaves nothing, and an empty report gives 1
    // to 0; both throw before the device is touched.
    const int last = toPage <= 0 ? report.pageCount() : qMin(toPage, report.pageCount());
    if (first > last)
        throw PrintError(QStringLiteral("Nenhuma página a imprimir (páginas %1 a %2 de %3)")
                             .arg(first)
                             .arg(last)
                             .arg(report.pageCount()),
                         QStringLiteral("print"));
    device.setPageLayout(pageLayout(report.pages[first - 1]));
    QPainter painter;
    if (!painter.begin(&device))
        throw PrintError(QStringLiteral("Não foi possível iniciar a impressão"), QStringLiteral("print"));
    for (int i = first; i <= last; ++i) {
        const PreparedPage& page = report.pages[i - 1];
        // The first page is already open after begin. For the others the layout comes before
        // newPage, as it applies to the page about to start.
        if (i > first) {
            device.setPageLayout(pageLayout(page));
            if (!device.newPage())
                throw PrintError(QStringLiteral("A impressão recusou a página %1").arg(i),
                                 QStringLiteral("print"));
        }
        painter.resetTransform();
        // Rebuilt for each page, so no transform carries over from the previous one.
        painter.setTransform(PageRenderer::unitsTransform(device));
        PageRenderer::paint(painter, page);
    }
    if (!painter.end())
        throw PrintError(QStringLiteral("Não foi possível concluir a impressão"), QStringLiteral("print"));
}

void ReportPrinter::print(const PreparedReport& report, QPrinter& printer, int fromPage, int toPage) {
    // Puts the origin at the paper's corner instead of the printable area's, which is where page
    // positions count from.
    printer.setFullPage(true);
    // A name set by the caller is kept; the title only fills a gap.
    if (printer.docName().isEmpty())
        printer.setDocName(report.info.title);
    paint(report, printer, fromPage, toPage);
}

void ReportPrinter::print(const PreparedReport& report, const PrintOptions& options) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(resolvePrinter(options.printerName));
    printer.setCopyCount(qMax(1, options.copies));
    printer.setCollateCopies(options.collate);
    printer.setDocName(options.documentName.isEmpty() ? report.info.title : options.documentName);
    if (!printer.isValid())
        throw PrintError(QStringLiteral("A impressora %1 não pode ser usada").arg(printer.printerName()),
                         QStringLiteral("print"));
    print(report, printer, options.fromPage, options.toPage);
}

} // namespace varnelo::report
