/*
 * Loads the records of one index range of a cursor into memory, keyed by their index text, so that
 * a handler can change, add and remove them there and then write every change in one run. The
 * constructor stores the cursor's pending record, begins the write and reads the range page by
 * page. find, text, add, setTextIfChanged and remove work only on m_items, and touch records each
 * key's first change in m_changed. store turns the pending texts into stored values and runs the
 * writes key by key in m_changed order. It then copies the results back into the items and
 * refreshes the cursor's own record.
 */
#include "store/recordbatch.h"

#include "store/cursor.h"
#include "store/schema.h"

#include <QHash>

RecordBatch::RecordBatch(Cursor& cursor, const QString& from, const QString& to) : m_cursor(cursor) {
    // The cursor's pending record is stored before the read, so that the range read below already
    // holds it.
    cursor.endWalk();
    cursor.storePending();
    Connection& db = cursor.connection();
    if (cursor.m_indexColumn.isEmpty())
        throw StoreError(QStringLiteral("A range of table \"%1\" needs an index.").arg(cursor.m_table));
    // The write begins before the first page is read, so the read and the later store() share one
    // write.
    db.beginWrite();
    const QString k = cursor.orderKey();
    const QString& rk = cursor.rk();
    const int keyColumn = cursor.m_info.column(cursor.m_indexColumn);
    const QString range = cursor.selectFrom() + QStringLiteral(" WHERE ") + k + QStringLiteral(" >= ?1 AND ") + k +
                          QStringLiteral(" < ?2");
    // Records are ordered by key and then by row key, which gives every record one place in the
    // walk even when keys repeat.
    const QString order = QStringLiteral(" ORDER BY ") + k + QStringLiteral(", ") + rk + Cursor::walkPage();
    // read in pages of a walk, each going on after the last record of the one before
    QVariant lastKey;
    qint64 lastRowid = 0;
    for (bool first = true;; first = false) {
        // Pages after the first go on after the last record read. For example, if a page ends at
        // key "2024-03-05" with row key 812, the next page asks for a key above it, or that key
        // with a row key above 812.
        Query q(db, first ? range + order
                          : range + QStringLiteral(" AND (") + k + QStringLiteral(" > ?3 OR (") + k +
                                QStringLiteral(" = ?3 AND ") + rk + QStringLiteral(" > ?4))") + order);
        q.bind(1, from);
        q.bind(2, to);
        if (!first) {
            q.bind(3, lastKey);
            q.bind(4, lastRowid);
        }
        int read = 0;
        while (q.step()) {
            ++read;
            Item item;
            // Column 0 of a row is the row key, and the table's columns follow from column 1, so
            // field i is read at i + 1.
            item.rowid = q.int64(0);
            item.values.resize(cursor.m_info.columns.size());
            for (int i = 0; i < item.values.size(); ++i)
                item.values[i] = q.value(i + 1);
            // lastKey and lastRowid move on even for a record whose key is not kept, so the next
            // page still starts after it.
            lastKey = item.values[keyColumn];
            lastRowid = item.rowid;
            const QString key = cursor.toText(keyColumn, lastKey);
            // Of records that share a key, the first in the walk stays, which is the one with the
            // lowest row key.
            if (!m_items.contains(key)) m_items.insert(key, item);
        }
        // A short page ends the walk; a full page costs one more query, which may return nothing.
        if (read < Cursor::kWalkPage) break;
    }
}

RecordBatch::Item* RecordBatch::find(const QString& key) {
    const auto it = m_items.find(key);
    // An entry with no stored record that is not added stands for a removed key, so it reads as
    // absent.
    return it != m_items.end() && (it->rowid != 0 || it->added) ? &*it : nullptr;
}

const RecordBatch::Item* RecordBatch::find(const QString& key) const {
    const auto it = m_items.constFind(key);
    return it != m_items.constEnd() && (it->rowid != 0 || it->added) ? &*it : nullptr;
}

void RecordBatch::touch(const QString& key, Item& item) {
    // Only the first change of a key appends it, which keeps m_changed in the order keys were
    // first changed, each key once.
    if (item.changed) return;
    item.changed = true;
    m_changed.append(key);
}

bool RecordBatch::contains(const QString& key) const {
    return find(key) != nullptr;
}

QString RecordBatch::text(const QString& key, const QString& field) const {
    const Item* item = find(key);
    const int i = m_cursor.m_info.column(field);
    if (!item || i < 0) return {};
    const auto pending = item->pending.constFind(i);
    // A pending text wins over the stored value, so a field reads as the handler last wrote it.
    if (pending != item->pending.constEnd()) return *pending;
    return i < item->values.size() ? m_cursor.toText(i, item->values[i]) : QString();
}

void RecordBatch::add(const QString& key) {
    // operator[] makes an empty entry for an unknown key, and a removed key keeps its
    // removedRowid, so store() deletes the old record before it inserts the new one.
    Item& item = m_items[key];
    if (item.rowid != 0) {
        // a second record of a key that has one: the batch keeps one record of a key
        throw StoreError(QStringLiteral("The table \"%1\" already holds a record of \"%2\".")
                             .arg(m_cursor.m_table, key));
    }
    // add does not touch the key: only a later field write puts it into m_changed.
    item.added = true;
    item.values = QVector<QVariant>(m_cursor.m_info.columns.size());
    item.pending.clear();
}

void RecordBatch::setTextIfChanged(const QString& key, const QString& field, const QString& text) {
    Item* item = find(key);
    const int i = m_cursor.m_info.column(field);
    // Comparing with text() means that writing back the shown text, pending or stored, records no
    // change.
    if (!item || i < 0 || this->text(key, field) == text) return;
    item->pending.insert(i, text);
    touch(key, *item);
}

void RecordBatch::remove(const QString& key) {
    Item* item = find(key);
    if (!item) return;
    // Only a stored record needs a DELETE. A record that was only added loses its pending texts,
    // so store() writes nothing for it.
    if (item->rowid != 0) {
        item->removedRowid = item->rowid;
        item->rowid = 0;
        touch(key, *item);
    }
    item->added = false;
    item->pending.clear();
    item->values.fill(QVariant());
}

void RecordBatch::store() {
    if (m_changed.isEmpty()) return;
    Cursor& c = m_cursor;
    Connection& db = c.connection();
    const QString table = c.tableName();
    const QString& rk = c.rk();
    enum class Kind { Remove, Add, Change };
    struct Write {
        QString key;
        Kind kind;
        QMap<int, QVariant> stored;
    };
    // every text is turned into what is stored before anything is: a text a field cannot
    // hold stores nothing of the batch
    QList<Write> writes;
    QList<Connection::Run> runs;
    // the statement of each set of fields, made once: a year of days has one or two
    QHash<QList<int>, QString> inserts, updates;
    const QString remove = QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(table, rk);
    // Statements are cached by their ascending column list. For columns {2, 5}, an update reads
    // SET a = ?1, b = ?2 WHERE rk = ?3, with the row key bound last.
    auto statement = [&](bool insert, const QList<int>& columns) -> const QString& {
        QHash<QList<int>, QString>& made = insert ? inserts : updates;
        auto it = made.find(columns);
        if (it != made.end()) return *it;
        QStringList names, marks, sets;
        for (int column : columns) {
            const QString name = Schema::quoted(c.m_info.columns[column].name);
            names << name;
            marks << QStringLiteral("?%1").arg(names.size());
            sets << name + QStringLiteral(" = ?%1").arg(names.size());
        }
        const QString sql =
            insert ? QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                         .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), rk)
                   : QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                         .arg(table, sets.join(QStringLiteral(", ")), rk)
                         .arg(columns.size() + 1);
        return *made.insert(columns, sql);
    };
    for (const QString& key : std::as_const(m_changed)) {
        Item& item = m_items[key];
        if (item.removedRowid != 0) {
            writes.append({key, Kind::Remove, {}});
            runs.append({remove, {item.removedRowid}});
        }
        if (item.pending.isEmpty()) continue;
        const QList<int> columns = item.pending.keys();
        // Locked fields are refused here, before any statement of the batch has run.
        c.refuseLockedFields(columns);
        QMap<int, QVariant> stored;
        QVariantList params;
        params.reserve(columns.size() + 1);
        // QMap iterates its keys in ascending order, the same order as keys(), so each value binds
        // to its own mark.
        for (auto it = item.pending.constBegin(); it != item.pending.constEnd(); ++it) {
            const QVariant value = c.toStored(it.key(), it.value());
            stored.insert(it.key(), value);
            params.append(value);
        }
        // An added record has no row key, so it is inserted, after the delete of any record it
        // replaces.
        const bool insert = item.rowid == 0;
        if (!insert) params.append(item.rowid);
        runs.append({statement(insert, columns), params});
        writes.append({key, insert ? Kind::Add : Kind::Change, stored});
    }
    db.beginWrite();
    // runs and writes are always appended in pairs, so results[i] belongs to writes[i].
    const QList<Connection::RunResult> results = db.runAll(runs);

    QMap<qint64, const Item*> changedRows; // the stored records now, by row key
    QList<qint64> removedRows;
    for (qsizetype i = 0; i < writes.size(); ++i) {
        const Write& w = writes[i];
        Item& item = m_items[w.key];
        item.changed = false;
        switch (w.kind) {
        case Kind::Remove:
            removedRows << item.removedRowid;
            item.removedRowid = 0;
            break;
        case Kind::Add:
            // The insert's RETURNING clause gives the new record's row key.
            item.rowid = results[i].value.toLongLong();
            item.added = false;
            break;
        case Kind::Change:
            // An update that matched no row means that the record it was meant for is gone.
            if (results[i].changes == 0)
                throw StoreError(QStringLiteral("The record of table \"%1\" was removed by another screen or "
                                                "program before the change could be stored.")
                                     .arg(c.m_table));
            break;
        }
        if (w.kind != Kind::Remove) {
            for (auto it = w.stored.constBegin(); it != w.stored.constEnd(); ++it)
                item.values[it.key()] = it.value();
            item.pending.clear();
            // For an insert, the map holds the new row key.
            changedRows.insert(item.rowid, &item);
        }
    }
    m_changed.clear();

    // the cursor's own record, when the batch changed or removed it, as it is stored now
    if (c.m_state == Cursor::State::AtRecord && c.m_pending.isEmpty()) {
        if (removedRows.contains(c.m_rowid)) {
            c.m_state = Cursor::State::Deleted;
            c.m_values.fill(QVariant());
            c.recordMoved();
        } else if (const Item* now = changedRows.value(c.m_rowid)) {
            c.m_values = now->values;
            const int keyColumn = c.m_info.column(c.m_indexColumn);
            // The cursor's key is taken again from the stored values, because the batch may have
            // changed the index field.
            c.m_key = keyColumn >= 0 ? c.m_values[keyColumn] : QVariant();
            c.recordMoved();
        }
    }
}
