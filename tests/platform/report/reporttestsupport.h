#pragma once
// Shared pieces of the report-engine tests: a GUI application for fonts and painting, a small
// prepared report with one of every primitive, and running the command-line readers of the formats.

#include "platform/report/prepared/preparedreport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace varnelo::report::test {

// Created once per test binary and never destroyed: tearing Qt down at exit crashes. A widget test
// binary creates its QApplication first, and this then returns it.
inline QGuiApplication& guiApp() {
    if (auto* existing = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "report-tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = new QGuiApplication(argc, argv);
    return *instance;
}

inline PreparedText text(double x, double y, double w, double h, const QString& value,
                         PreparedText::HAlign align = PreparedText::HAlign::Left, double pt = 10) {
    PreparedText t;
    t.rect = QRectF(x, y, w, h);
    t.text = value;
    t.font.pointSize = pt;
    t.hAlign = align;
    return t;
}

// Two A4 pages, the second landscape, with every kind of primitive at known places.
inline PreparedReport sampleReport() {
    PreparedReport report;
    report.info.title = QStringLiteral("Relação de pedidos");
    report.info.author = QStringLiteral("Varnelo");
    report.info.created = QDateTime(QDate(2026, 12, 24), QTime(10, 30), Qt::UTC);

    PreparedPage first;
    first.marginsMm = QMarginsF(5, 10, 5, 10);
    PreparedText title =
        text(100, 40, 400, 24, QStringLiteral("PEDIDO DE VENDA"), PreparedText::HAlign::Center, 12);
    title.font.bold = true;
    title.frame = PreparedFrame::box({1.5, Qt::black, PreparedPen::Style::Solid});
    first.items.push_back(title);
    first.items.push_back(text(40, 100, 240, 18, QStringLiteral("Cliente: João & Filhos <Ltda>")));
    first.items.push_back(text(300, 100, 150, 18, QStringLiteral("1.234,56"), PreparedText::HAlign::Right));
    first.items.push_back(text(40, 130, 200, 36, QStringLiteral("Linha um\nLinha dois")));
    first.items.push_back(PreparedLine{{40, 180}, {700, 180}, {2, Qt::black, PreparedPen::Style::Dash}});
    first.items.push_back(PreparedShape{
        PreparedShape::Kind::Rectangle, {40, 200, 100, 50}, {1, Qt::black}, QColor(Qt::black), 0});
    first.items.push_back(
        PreparedShape{PreparedShape::Kind::Ellipse, {160, 200, 100, 50}, {1, Qt::blue}, QColor(), 0});
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    PreparedPicture picture;
    picture.rect = QRectF(300, 200, 80, 40);
    picture.image = image;
    first.items.push_back(picture);
    PreparedBarcode barcode;
    barcode.kind = PreparedBarcode::Kind::Code128B;
    barcode.rect = QRectF(400, 200, 240, 60);
    barcode.data = QStringLiteral("VARNELO-128");
    first.items.push_back(barcode);

    PreparedPage second;
    second.widthMm = 297;
    second.heightMm = 210;
    second.orientation = PreparedPage::Orientation::Landscape;
    second.items.push_back(text(40, 40, 300, 18, QStringLiteral("Segunda página")));
    second.items.push_back(text(40, 60, 300, 18, QStringLiteral("Total 99,90")));

    report.pages = {first, second};
    report.outline = {{QStringLiteral("Vendedor 1"), 0, 0, 100}, {QStringLiteral("Cidade A"), 1, 1, 40}};
    return report;
}

struct ToolResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a reader; a missing tool fails the test (they are installed with the project's packages).
inline ToolResult runTool(const QString& program, const QStringList& arguments) {
    ToolResult result;
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed (scripts/install-deps.sh installs it)";
        return result;
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        process.kill();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace varnelo::report::test
