/*
 * Builds a frameless yellow window whose label fills it completely, and shows it without taking
 * the focus. open() checks for a widget application, constructs the window and calls showNow(),
 * which places, paints and counts it. The count is shared by the whole process and does not go
 * down when a window closes.
 */
#include "platform/ui/waitwindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

namespace varnelo::ui {

namespace {
int g_shown = 0;
}

WaitWindow::WaitWindow(const QString& text)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_panel(new QLabel(this)) {
    setObjectName(QStringLiteral("FormAguarde"));
    setWindowTitle(QStringLiteral("Aguarde..."));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(Width, Height);

    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    yellow.setColor(QPalette::WindowText, Qt::black);
    setPalette(yellow);
    setAutoFillBackground(true);

    m_panel->setObjectName(QStringLiteral("PMensagem"));
    m_panel->setText(text);
    m_panel->setAlignment(Qt::AlignCenter);
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panel->setPalette(yellow);
    m_panel->setAutoFillBackground(true);
    QFont font(QStringLiteral("Arial"), 11);
    font.setBold(true);
    m_panel->setFont(font);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
}

WaitWindow::~WaitWindow() = default;

std::unique_ptr<WaitWindow> WaitWindow::open(const QString& text) {
    // Constructing a QWidget without a QApplication aborts the program, so this check comes first.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto window = std::make_unique<WaitWindow>(text);
    window->showNow();
    return window;
}

void WaitWindow::showNow() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // QRect::bottom() is top + height - 1, hence the + 1: on a 1080-pixel-high screen starting
        // at 0, the window's top lands at 980.
        move(area.left() + 10, area.bottom() + 1 - 100);
    }
    show();
    raise();
    // show() alone would leave the painting to the event loop.
    repaint();
    ++g_shown;
}

QString WaitWindow::text() const {
    return m_panel->text();
}

int WaitWindow::shownCount() {
    return g_shown;
}

} // namespace varnelo::ui
