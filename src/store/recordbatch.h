#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Cursor;

// The records of one range of a cursor's index, read at once, changed in memory and stored
// together: for handler code that decides the writes of many records of a range (an
// amendment of a year of days), at the cost of one read and one batch of writes instead
// of a look-up and a write for each record, which on a server would be two waits on the
// network each. It reads and writes as the cursor's own seeks, AddNew, field writes and
// deletes would, and takes the write lock before the read, so that no other program
// stores in the range before the handler's transaction ends.
//
// Of records that share a key, the one stored first stands for the key, as a seek finds
// it. The cursor does not move; a record of it that the batch changed is read again.
class RecordBatch {
public:
    // The records whose key in the cursor's index lies in [from, to). The cursor's pending
    // record is stored first.
    RecordBatch(Cursor& cursor, const QString& from, const QString& to);
    RecordBatch(const RecordBatch&) = delete;
    RecordBatch& operator=(const RecordBatch&) = delete;

    bool contains(const QString& key) const;
    // The field of the key's record as the cursor would show it: its pending text, else
    // the stored value as text; empty when there is no record.
    QString text(const QString& key, const QString& field) const;
    // A new record of the key, with nothing written in it yet (the caller writes the key's
    // field as it writes the others). A new record that nothing is written into adds none.
    void add(const QString& key);
    // Writes the field as Cursor::setTextIfChanged would: only a text other than the one
    // the record shows becomes a change.
    void setTextIfChanged(const QString& key, const QString& field, const QString& text);
    void remove(const QString& key);

    // Stores every change in the order the keys were first changed, in one batch: the
    // removals, the changed and the new records. Throws StoreError as the cursor's writes
    // would; the handler's rollback then undoes the whole batch.
    void store();

private:
    struct Item {
        qint64 rowid = 0;      // the stored record; 0 when there is none
        qint64 removedRowid = 0; // a stored record removed before the key was added again
        QVector<QVariant> values;
        QMap<int, QString> pending;
        bool added = false;
        bool changed = false; // its key is in m_changed
    };
    Item* find(const QString& key);
    const Item* find(const QString& key) const;
    void touch(const QString& key, Item& item);

    Cursor& m_cursor;
    QMap<QString, Item> m_items;
    QStringList m_changed; // keys in the order they were first changed
};
