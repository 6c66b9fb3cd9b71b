#pragma once
// EscpPageView: one page of an EscpPaper painted as continuous paper, 8.5 by 11 inches, at the
// zoom given: monospaced runs at their pitch and weight, expanded runs twice as wide, bar codes
// as framed boxes holding their data.

#include "src/printing/escppaper.h"

#include <QWidget>

namespace varnelo::printing {

class EscpPageView : public QWidget {
    Q_OBJECT
public:
    explicit EscpPageView(QWidget* parent = nullptr);

    void setPage(const EscpPaper::Page* page);
    void setZoom(double pixelsPerInch);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const EscpPaper::Page* m_page = nullptr;
    double m_ppi = 80;
};

} // namespace varnelo::printing
