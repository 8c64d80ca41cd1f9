#include "widgets/sortedboxes.h"

#include <QScrollBar>

#include <algorithm>

namespace {
// The place of a new item: after every item that does not sort after it.
template <class Box> int insertPosition(const Box* box, const QString& text) {
    int low = 0, high = box->count();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (sortsBefore(text, box->list(mid)))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}
// The items in the order addItem would give them one by one in an empty box: items
// that compare equal stay in the order they come.
QStringList sortedItems(QStringList texts) {
    std::stable_sort(texts.begin(), texts.end(), sortsBefore);
    return texts;
}
} // namespace

SortedComboBox::SortedComboBox(QWidget* parent, bool sorted) : QComboBox(parent), m_sorted(sorted) {
    setMaxVisibleItems(12);
}

void SortedComboBox::addItem(const QString& text) {
    if (m_sorted)
        insertItem(insertPosition(this, text), text);
    else
        QComboBox::addItem(text);
}

void SortedComboBox::addItems(const QStringList& texts) {
    if (m_sorted && count() > 0) {
        for (const QString& text : texts)
            addItem(text);
        return;
    }
    QComboBox::addItems(m_sorted ? sortedItems(texts) : texts);
}

SortedListBox::SortedListBox(QWidget* parent, bool sorted) : QListWidget(parent), m_sorted(sorted) {}

void SortedListBox::addItem(const QString& text) {
    if (m_sorted)
        insertItem(insertPosition(this, text), text);
    else
        QListWidget::addItem(text);
}

void SortedListBox::setTopIndex(int index) {
    if (index < 0 || index >= count()) return;
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    scrollToItem(item(index), QAbstractItemView::PositionAtTop);
}

int SortedListBox::topIndex() const {
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void SortedListBox::addItems(const QStringList& texts) {
    if (m_sorted && count() > 0) {
        for (const QString& text : texts)
            addItem(text);
        return;
    }
    QListWidget::addItems(m_sorted ? sortedItems(texts) : texts);
}
