#pragma once

#include "core/sortorder.h"

#include <QComboBox>
#include <QListWidget>


// A combo box. When sorted, addItem inserts in alphabetical order ignoring case.
class SortedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit SortedComboBox(QWidget* parent = nullptr, bool sorted = true);
    void addItem(const QString& text);
    // Adds the items as addItem would one by one, in one change of the list.
    void addItems(const QStringList& texts);
    // The item's text; empty past the last item.
    QString list(int index) const { return index >= 0 && index < count() ? itemText(index) : QString(); }

private:
    bool m_sorted;
};

// A list box; sorted like SortedComboBox when asked.
class SortedListBox : public QListWidget {
    Q_OBJECT
public:
    explicit SortedListBox(QWidget* parent = nullptr, bool sorted = true);
    void addItem(const QString& text);
    // Adds the items as addItem would one by one, in one change of the list.
    void addItems(const QStringList& texts);
    QString list(int index) const { return index >= 0 && index < count() ? item(index)->text() : QString(); }
    // Scrolls so that the item is at the top, as far as the list can scroll.
    void setTopIndex(int index);
    int topIndex() const;
    void removeItem(int index) { delete takeItem(index); }

private:
    bool m_sorted;
};
