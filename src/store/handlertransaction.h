#pragma once

#include <QList>

#include <memory>

class Connection;
class Cursor;

// The handler transaction: the writes of one event handler form one transaction on each
// connection it wrote, committed when the outermost handler returns or before a modal
// dialog waits for the user. It also keeps the process's cursors, which store their
// pending records before a commit and re-read their records after a rollback.
class HandlerTransaction {
public:
    static void registerCursor(Cursor* cursor);
    static void unregisterCursor(Cursor* cursor);
    static const QList<Cursor*>& cursors();

    static void enterHandler();
    static void leaveHandler();
    static bool inHandler();
    static int handlerDepth();

    // Stores every record that handler code changed, then commits every open
    // transaction. Throws on failure (the caller rolls back). After a failed inner
    // handler nothing more of the outer one is committed: it is rolled back instead.
    static void commitAll();
    // Marks that a handler inside the current one failed (cleared when the outermost
    // handler begins).
    static void setInnerFailure(bool failed);
    static bool innerFailure();
    // Rolls back every open transaction and lets every cursor re-read its record.
    static void rollbackAll();

    // Counts a connection's newly begun transaction in the handler's, to be committed or
    // rolled back with it.
    static void noteTransaction(const std::shared_ptr<Connection>& connection);
};

// Marks one event handler for the handler transaction; nests.
class HandlerScope {
public:
    HandlerScope() { HandlerTransaction::enterHandler(); }
    ~HandlerScope() { HandlerTransaction::leaveHandler(); }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};
