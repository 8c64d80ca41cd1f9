#include "store/handlertransaction.h"

#include "store/cursor.h"
#include "store/database.h"

namespace {

struct HandlerState {
    QList<std::shared_ptr<Connection>> inTransaction;
    QList<Cursor*> cursors;
    int handlerDepth = 0;
    bool innerFailure = false;
};

HandlerState& state() {
    static HandlerState s;
    return s;
}

} // namespace

void HandlerTransaction::registerCursor(Cursor* cursor) {
    state().cursors.append(cursor);
}
void HandlerTransaction::unregisterCursor(Cursor* cursor) {
    state().cursors.removeAll(cursor);
}
const QList<Cursor*>& HandlerTransaction::cursors() {
    return state().cursors;
}

void HandlerTransaction::enterHandler() {
    if (state().handlerDepth++ == 0)
        for (Cursor* cursor : std::as_const(state().cursors))
            cursor->saveHandlerStart();
}

void HandlerTransaction::leaveHandler() {
    if (--state().handlerDepth == 0)
        for (Cursor* cursor : std::as_const(state().cursors)) {
            cursor->endWalk();
            cursor->dropHandlerStart();
        }
}
bool HandlerTransaction::inHandler() {
    return state().handlerDepth > 0;
}
int HandlerTransaction::handlerDepth() {
    return state().handlerDepth;
}

void HandlerTransaction::noteTransaction(const std::shared_ptr<Connection>& connection) {
    if (!state().inTransaction.contains(connection)) state().inTransaction.append(connection);
}

void HandlerTransaction::setInnerFailure(bool failed) {
    state().innerFailure = failed;
}
bool HandlerTransaction::innerFailure() {
    return state().innerFailure;
}

void HandlerTransaction::commitAll() {
    if (state().innerFailure) {
        rollbackAll();
        return;
    }
    const QList<Cursor*> cursors = state().cursors;
    for (Cursor* cursor : cursors)
        cursor->storeCodeChanges();
    for (Cursor* cursor : cursors)
        cursor->endWalk();
    while (!state().inTransaction.isEmpty()) {
        std::shared_ptr<Connection> connection = state().inTransaction.first();
        connection->commit();
        state().inTransaction.removeFirst();
    }
    // what is committed stays: a later rollback in the same handler goes back to here
    if (inHandler())
        for (Cursor* cursor : std::as_const(state().cursors))
            cursor->saveHandlerStart();
}

void HandlerTransaction::rollbackAll() {
    for (Cursor* cursor : std::as_const(state().cursors))
        cursor->endWalk();
    const QList<std::shared_ptr<Connection>> open = state().inTransaction;
    state().inTransaction.clear();
    for (const auto& connection : open)
        connection->rollback();
    const QList<Cursor*> cursors = state().cursors;
    for (Cursor* cursor : cursors)
        cursor->resync();
}
