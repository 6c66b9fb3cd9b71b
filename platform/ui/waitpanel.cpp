/*
 * A raised label that starts hidden and is centred anew on each showCentred().
 */
#include "platform/ui/waitpanel.h"

namespace varnelo::ui {

WaitPanel::WaitPanel(QWidget* parent) : QLabel(parent) {
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    setFont(font);
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    resize(185, 41);
    hide();
}

void WaitPanel::showCentred(const QString& text) {
    setText(text);
    // In an 800 x 600 parent, left is 400 - 92 = 308 and top 300 - 20 = 280.
    if (QWidget* p = parentWidget())
        move(p->width() / 2 - width() / 2, p->height() / 2 - height() / 2);
    show();
    raise();
    repaint();
}

} // namespace varnelo::ui
