#pragma once
// The small "Aguarde..." window shown while a request to the SQL gateway is on its way: borderless,
// on top of all others, 300 x 40, yellow, with the text in a lowered panel. It never takes the
// focus and is painted at once, since the request that follows blocks the event loop.
//
// Ownership: the caller owns the window (usually through open()'s unique_ptr); destroying it
// closes it. Errors: none; without a QApplication open() returns null and nothing is shown.

#include <QWidget>
#include <memory>

class QLabel;

namespace varnelo::ui {

class WaitWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 300;
    static constexpr int Height = 40;

    explicit WaitWindow(const QString& text = defaultText());
    ~WaitWindow() override;

    static QString defaultText() { return QStringLiteral("Conectando ao WebServer"); }

    // Creates, places, shows and paints a wait window; null when there is no widget application.
    static std::unique_ptr<WaitWindow> open(const QString& text = defaultText());

    // Shows without activating, 10 pixels from the screen's left edge with its top 100 pixels
    // above the screen's bottom edge, and paints at once.
    void showNow();
    QString text() const;

    // How many wait windows have been shown in this process (lets tests see that one appeared
    // during a synchronous request).
    static int shownCount();

private:
    QLabel* m_panel;
};

} // namespace varnelo::ui
