#!/usr/bin/env bash
# Kills the real program (stavrel-drive, the real screens offscreen) with SIGKILL at every
# step of a restore in turn: before its first, second, ... rename, link, unlink, write and
# sync of a file or folder, until a restore runs to its end. After each kill the program is
# started again; then both files pass the integrity check and hold either the state before
# the restore or the state the restore reaches, nothing of the restore is left beside them
# or in the Backups folder, and the copy of the files as they were is whole.
set -euo pipefail
cd "$(dirname "$0")/.."
source proof/prepare.sh
live=$work/live
copy=Daily-20200101-120000
"$setup" "$live" --demo > /dev/null
mkdir -p "$live/Backups/$copy"
for file in Personnel.mdb Attendance.mdb; do
  sqlite3 "$live/$file" ".backup '$live/Backups/$copy/$file'"
done
# a change since the copy, in both files
"$drive" "$live" add K1 2> /dev/null

# The records of both files of a folder (or of a copy in it).
state() {
  sqlite3 "$1/Personnel.mdb" "PRAGMA integrity_check; SELECT * FROM Personnel ORDER BY ClockNo;"
  sqlite3 "$1/Attendance.mdb" "PRAGMA integrity_check; SELECT * FROM Personnel ORDER BY ClockNo;
    SELECT * FROM Attendance ORDER BY AttendanceID; SELECT * FROM Years ORDER BY YearID;"
}

# A fresh folder to restore in, its settings naming its own files.
fresh() {
  rm -rf "$work/try"
  cp -a "$live" "$work/try"
  printf '%s\r\n' "$work/try/Personnel.mdb" > "$work/try/PersonnelPos.ini"
  printf '%s\r\n' "$work/try/Attendance.mdb" > "$work/try/AttendancePos.ini"
}

fresh
state "$work/try" > "$work/before.state"
state "$work/try/Backups/$copy" > "$work/after.state"
cmp -s "$work/before.state" "$work/after.state" && { echo "the copy holds what the files hold"; exit 1; }

failures=0 undone=0 finished=0
for ((step = 1; ; step++)); do
  fresh
  # (the shell's own word on the kill is not shown)
  status=$( { STAVREL_KILL_AT_STEP=$step "$drive" "$work/try" restore "$copy" && echo 0 || echo $?; } 2> /dev/null)
  if [ "$status" -ne 137 ]; then
    [ "$status" -eq 0 ] || { echo "the restore failed without a kill"; exit 1; }
    state "$work/try" | cmp -s - "$work/after.state" || { echo "the restore did not restore"; exit 1; }
    break
  fi
  # the next start
  "$drive" "$work/try" start 2> /dev/null || { echo "kill $step: the start failed"; failures=$((failures + 1)); }
  state "$work/try" > "$work/now.state"
  if cmp -s "$work/now.state" "$work/before.state"; then
    undone=$((undone + 1))
    [ "$finished" -eq 0 ] || { echo "kill $step: undone after a kill before it was finished"; failures=$((failures + 1)); }
  elif cmp -s "$work/now.state" "$work/after.state"; then
    finished=$((finished + 1))
  else
    echo "kill $step: the files hold neither the state before nor the state after"
    failures=$((failures + 1))
  fi
  left=$(cd "$work/try" && ls -A Backups/.restore-journal* *.restoring *.before-restore 2> /dev/null || true)
  [ -z "$left" ] || { echo "kill $step: left behind: $left"; failures=$((failures + 1)); }
  kept=$(ls -d "$work/try/Backups/BeforeRestore-"* 2> /dev/null | head -1)
  if [ -z "$kept" ] || ! state "$kept" | cmp -s - "$work/before.state"; then
    echo "kill $step: the copy of the files as they were is not whole"
    failures=$((failures + 1))
  fi
done
echo "restore killed before each of its $((step - 1)) steps: $undone undone, $finished finished, $failures failures"
[ "$failures" -eq 0 ]
