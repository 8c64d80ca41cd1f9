#pragma once

#include <QtGlobal>

// A file system layer for the database engine that fails one chosen input/output call,
// as the engine's own fault tests do: every read, write, sync and lock of every database
// and journal file is counted, and the call numbered failAt fails (a read, write or sync
// with an I/O error, a lock as busy). Installed as the engine's default, so every
// connection opened after install() goes through it.
namespace FaultVfs {

void install();
// Counts from 0 again; the call numbered n (from 1) fails, 0 fails none.
void failAt(int n);
// The calls counted since the last failAt.
int calls();
// Whether the chosen call was reached and failed.
bool failed();
// "read", "write", "sync" or "lock": the kind of call that failed.
const char* failedKind();
// The engine's waits for another connection's lock (its sleeps) since the last failAt, in
// milliseconds asked for. They pass at once: a test sees how long the engine would have
// waited without waiting for it.
qint64 waitedMilliseconds();

} // namespace FaultVfs
