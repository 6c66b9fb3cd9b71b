#pragma once
// A framed group of check boxes laid out in a fixed number of columns (the status filter of the
// order list). Items are addressed by index; each box is named "<group name>_<index>".
//
// Ownership: the group owns its boxes. Errors: an index out of range is a programmer error (assert).

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QCheckBox;
class QGridLayout;

namespace varnelo::ui {

class CheckGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit CheckGroup(QWidget* parent = nullptr);

    void setColumns(int columns);
    int columns() const { return m_columns; }
    void setItems(const QStringList& items);
    QStringList items() const;
    int count() const { return int(m_boxes.size()); }
    QString itemText(int index) const;
    int indexOf(const QString& text) const;

    bool isChecked(int index) const;
    void setChecked(int index, bool checked);
    void setAllChecked(bool checked);
    QStringList checkedItems() const;
    QCheckBox* box(int index) const;

signals:
    // The user toggled an item (not emitted by setChecked).
    void itemClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void fitSpacing();

    int m_columns = 1;
    QGridLayout* m_grid;
    std::vector<QCheckBox*> m_boxes;
};

} // namespace varnelo::ui
