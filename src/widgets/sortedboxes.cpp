#include "widgets/sortedboxes.h"

#include <QScrollBar>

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
