/*
 * Builds a check box for each caption and places the boxes row by row in a grid. The vector of
 * boxes holds the item order, and an item's index gives its cell, its object name and the value
 * sent with itemClicked. Changing the items or the column count lays the grid out again, and that
 * or a resize recomputes the gap between columns. Box names are formed in setItems, so the group's
 * own object name has to be set before it.
 */
#include "platform/ui/checkgroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QResizeEvent>
#include <algorithm>
#include <cassert>

namespace varnelo::ui {

CheckGroup::CheckGroup(QWidget* parent) : QGroupBox(parent), m_grid(new QGridLayout(this)) {
    m_grid->setContentsMargins(4, 2, 4, 2);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(0);
}

void CheckGroup::setColumns(int columns) {
    m_columns = std::max(1, columns);
    relayout();
}

void CheckGroup::setItems(const QStringList& items) {
    // Deleting a box also takes it out of the grid and out of the group's children.
    for (QCheckBox* b : m_boxes)
        delete b;
    m_boxes.clear();
    for (const QString& text : items) {
        auto* b = new QCheckBox(text, this);
        const int index = int(m_boxes.size());
        b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(index));
        // The index is captured by value; it stays right because setItems replaces all boxes
        // together.
        connect(b, &QCheckBox::clicked, this, [this, index] { emit itemClicked(index); });
        m_boxes.push_back(b);
    }
    relayout();
}

QStringList CheckGroup::items() const {
    QStringList out;
    for (QCheckBox* b : m_boxes)
        out << b->text();
    return out;
}

QString CheckGroup::itemText(int index) const {
    return box(index)->text();
}

int CheckGroup::indexOf(const QString& text) const {
    for (size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i]->text() == text)
            return int(i);
    return -1;
}

bool CheckGroup::isChecked(int index) const {
    return box(index)->isChecked();
}

void CheckGroup::setChecked(int index, bool checked) {
    box(index)->setChecked(checked);
}

void CheckGroup::setAllChecked(bool checked) {
    for (QCheckBox* b : m_boxes)
        b->setChecked(checked);
}

QStringList CheckGroup::checkedItems() const {
    QStringList out;
    for (QCheckBox* b : m_boxes)
        if (b->isChecked())
            out << b->text();
    return out;
}

QCheckBox* CheckGroup::box(int index) const {
    assert(index >= 0 && index < count());
    return m_boxes[size_t(index)];
}

void CheckGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    fitSpacing();
}

void CheckGroup::fitSpacing() {
    // The gap between columns gives way first when the row is short of room, so every caption
    // stays whole as long as the captions themselves fit.
    constexpr int kSpacing = 6;
    // Columns without items take no part, and leaving below two also avoids dividing by zero at
    // the end.
    const int columns = std::min(m_columns, count());
    if (columns < 2)
        return;
    int needed = 0;
    for (int c = 0; c < columns; ++c) {
        int widest = 0;
        // Steps down one column: with 3 columns, column 1 holds items 1, 4, 7 and so on.
        for (int i = c; i < count(); i += m_columns)
            widest = std::max(widest, m_boxes[size_t(i)]->sizeHint().width());
        needed += widest;
    }
    const QMargins margins = m_grid->contentsMargins();
    const int room = contentsRect().width() - margins.left() - margins.right() - needed;
    // Three columns with 8 pixels to spare get 8 / 2 = 4 each; a negative room gives 0.
    m_grid->setHorizontalSpacing(std::clamp(room / (columns - 1), 0, kSpacing));
}

void CheckGroup::relayout() {
    // Takes the boxes out of their old cells without deleting them, so that each is added to the
    // grid once.
    for (QCheckBox* b : m_boxes)
        m_grid->removeWidget(b);
    for (size_t i = 0; i < m_boxes.size(); ++i)
        m_grid->addWidget(m_boxes[i], int(i) / m_columns, int(i) % m_columns);
    fitSpacing();
}

} // namespace varnelo::ui
