#pragma once
// The hidden "wait" panel of a window (bold Arial), centred in its parent and painted at once
// while a tab loads; it stays on screen if the load fails, until the next load hides it.
//
// Ownership: a child of the window it is centred in. Errors: none.

#include <QLabel>

namespace varnelo::ui {

class WaitPanel : public QLabel {
    Q_OBJECT
public:
    explicit WaitPanel(QWidget* parent = nullptr);

    // Centres the panel in its parent (top = half the parent's height minus half the panel's,
    // left likewise), shows it with the text and paints it before returning.
    void showCentred(const QString& text);
    void hideWait() { hide(); }
};

} // namespace varnelo::ui
