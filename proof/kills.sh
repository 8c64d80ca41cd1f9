#!/usr/bin/env bash
# Kills the real program (stavrel-drive, the real screens offscreen) with SIGKILL at
# random points of an action, KILLS times (120 unless given), on a demo office: a
# whole-year amendment, adding an employee (both files), the attendance export and a
# repair. After each kill both files pass the integrity check and hold either the state
# before the action or the state the same action reaches when it is not killed; the
# export's file is the previous whole file or the new whole file. SEED repeats a run.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${KILLS:-120}
seed=${SEED:-$(date +%s)}
RANDOM=$seed
echo "seed $seed, $kills kills"
source proof/prepare.sh
live=$work/live
"$setup" "$live" --demo > /dev/null
mapfile -t clocks < <(sqlite3 "$live/Attendance.mdb" "SELECT ClockNo FROM Personnel")
mapfile -t years < <(sqlite3 "$live/Attendance.mdb" "SELECT YearID FROM Years")
codes=(H S C X h)

# The records of both files (a hot journal left by a kill is rolled back on opening).
state() {
  {
    sqlite3 "$1/Personnel.mdb" "PRAGMA integrity_check; SELECT * FROM Personnel ORDER BY ClockNo;"
    sqlite3 "$1/Attendance.mdb" "PRAGMA integrity_check; SELECT * FROM Personnel ORDER BY ClockNo;
      SELECT * FROM Attendance ORDER BY AttendanceID; SELECT * FROM Years ORDER BY YearID;"
    if [ -f "$1/export.txt" ]; then md5sum < "$1/export.txt"; else echo "no export"; fi
  }
}

# Runs the action on a folder (in a subshell: exec makes the program itself the process
# that a kill reaches); EXPORT stands for the folder's export file.
run() { local folder=$1; shift; local args=("$@"); exec "$drive" "$folder" "${args[@]/EXPORT/$folder/export.txt}"; }

killed=0 finished=0 failures=0
for ((i = 1; i <= kills; i++)); do
  case $((RANDOM % 4)) in
    0) action=(amend "${clocks[RANDOM % ${#clocks[@]}]}" "${years[RANDOM % ${#years[@]}]}" "${codes[RANDOM % 5]}" $((RANDOM % 8 + 1))) ;;
    1) action=(add "K$i") ;;
    2) action=(export EXPORT) ;;
    3) action=(repair) ;;
  esac
  rm -rf "$work/before" "$work/after"
  for copy in before after; do
    cp -a "$live" "$work/$copy"
    # the copy's settings name its own database files
    printf '%s\r\n' "$work/$copy/Personnel.mdb" > "$work/$copy/PersonnelPos.ini"
    printf '%s\r\n' "$work/$copy/Attendance.mdb" > "$work/$copy/AttendancePos.ini"
  done
  start=$(date +%s%N)
  (run "$work/after" "${action[@]}" 2> /dev/null) || { echo "action ${action[*]} failed without a kill"; exit 1; }
  took=$((($(date +%s%N) - start) / 1000000 + 1))
  state "$work/before" > "$work/before.state"
  state "$work/after" > "$work/after.state"

  (run "$live" "${action[@]}" 2> /dev/null) &
  pid=$!
  sleep "$(printf '0.%03d' $((RANDOM % took % 1000)))"
  if kill -9 "$pid" 2> /dev/null; then killed=$((killed + 1)); else finished=$((finished + 1)); fi
  wait "$pid" 2> /dev/null || true
  state "$live" > "$work/now.state"
  if ! cmp -s "$work/now.state" "$work/before.state" && ! cmp -s "$work/now.state" "$work/after.state"; then
    diff "$work/before.state" "$work/now.state" | head -3 || true
    echo ...
    diff "$work/after.state" "$work/now.state" | head -8 || true
    echo "kill $i (${action[*]}): the files hold neither the state before nor the state after"
    failures=$((failures + 1))
    cp -a "$live" "$work/../stavrel-kill-$seed-$i" 2> /dev/null || true
  fi
done
echo "kills: $killed killed part-way, $finished finished before the kill, $failures failures (seed $seed)"
[ "$failures" -eq 0 ]
