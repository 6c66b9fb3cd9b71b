/*
 * Checks two ways of telling the user to wait: a window of its own, shown by open() and destroyed
 * with the pointer that owns it, and a panel inside a parent widget that is shown and hidden on
 * demand.
 */
#include "platform/ui/waitpanel.h"
#include "platform/ui/waitwindow.h"
#include "uitestmain.h"

#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <gtest/gtest.h>

using varnelo::ui::WaitPanel;
using varnelo::ui::WaitWindow;

TEST(WaitWindow, LooksAndSitsAsPrescribed) {
    varnelo::ui::test::app();
    // Compared as a difference, so windows shown earlier in the same process do not matter.
    const int before = WaitWindow::shownCount();
    auto w = WaitWindow::open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(WaitWindow::shownCount(), before + 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Aguarde..."));
    EXPECT_EQ(w->size(), QSize(300, 40));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));

    auto* panel = w->findChild<QLabel*>(QStringLiteral("PMensagem"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->text(), QStringLiteral("Conectando ao WebServer"));
    EXPECT_TRUE(panel->font().bold());
    EXPECT_EQ(panel->font().pointSize(), 11);
    EXPECT_EQ(panel->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::yellow));
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(w->x(), screen.left() + 10);
    // QRect::bottom() is top + height - 1, hence the added 1: on a screen 1080 high starting at 0,
    // y is 1079 + 1 - 100 = 980.
    EXPECT_EQ(w->y(), screen.bottom() + 1 - 100);

    QPointer<WaitWindow> guard(w.get());
    w.reset();
    EXPECT_TRUE(guard.isNull()); // closed and destroyed with its owner
}

TEST(WaitPanel, CentresInItsParentAndShowsTheText) {
    varnelo::ui::test::app();
    QWidget window;
    window.resize(801, 600);
    auto* panel = new WaitPanel(&window);
    panel->setObjectName(QStringLiteral("PAguarde"));
    window.show();
    // Showing a parent also shows its children unless they were hidden explicitly, so the panel
    // has to hide itself when made.
    EXPECT_TRUE(panel->isHidden());
    panel->showCentred(QStringLiteral("Aguarde..."));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->text(), QStringLiteral("Aguarde..."));
    // Each half is cut to a whole number before subtracting: 801 / 2 is 400, so a panel 201 wide
    // would sit at 400 - 100 = 300.
    EXPECT_EQ(panel->x(), 801 / 2 - panel->width() / 2);
    EXPECT_EQ(panel->y(), 600 / 2 - panel->height() / 2);
    EXPECT_TRUE(panel->font().bold());
    panel->hideWait();
    EXPECT_FALSE(panel->isVisible());
}
