#!/usr/bin/env bash
# Two (and more) copies of the real program on one installation folder at once, ROUNDS
# rounds each (100 unless given): two amend the same employee-year with different hours,
# one amends another employee-year, one exports again and again. Afterwards no copy has
# seen an error, every amendment reported stored is there in whole or was overwritten
# whole by the other copy's later one, and every export is a whole file.
# ENGINE=postgresql runs the same with the office moved to a throwaway PostgreSQL server
# (scripts/with-postgres.sh): the copies are then clients of one server database.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${ROUNDS:-100}
engine=${ENGINE:-files}
if [ "$engine" = postgresql ] && [ -z "${STAVREL_TEST_PG:-}" ]; then
  exec bash scripts/with-postgres.sh bash "$0" "$@"
fi
source proof/prepare.sh
"$setup" "$work/office" --demo > /dev/null
if [ "$engine" = postgresql ]; then
  psql "$STAVREL_TEST_PG" -q -c "CREATE DATABASE stavrel_twocopies"
  server="$STAVREL_TEST_PG dbname=stavrel_twocopies"
  "$setup" --move-to-server "$server" "$work/office" --switch > /dev/null
  # the office's tables as the server names them
  query() { psql "$server" -At -c "$(sed -e 's/\<Personnel\>/attendance."Personnel"/; s/\<Attendance\>/attendance."Attendance"/;
    s/\<Years\>/attendance."Years"/; s/\<\(ClockNo\|YearID\|LeaveCode\|Time\|ClockNoYear\|AttendanceID\)\>/"\1"/g' <<< "$1")"; }
else
  query() { sqlite3 "$work/office/Attendance.mdb" "$1"; }
fi
mapfile -t clocks < <(query "SELECT ClockNo FROM Personnel ORDER BY ClockNo LIMIT 2")
year=$(query "SELECT YearID FROM Years ORDER BY YearID LIMIT 1")
# each copy keeps its own settings files, so that each shows its own employee-year
for copy in a b c d; do
  mkdir -p "$work/$copy"
  cp "$work/office"/*.ini "$work/office/CorvathHelp.txt" "$work/$copy/"
  # the office's files by their full paths: a path file's relative path is its own folder's
  if [ "$engine" = files ]; then
    printf '%s\r\n' "$work/office/Personnel.mdb" > "$work/$copy/PersonnelPos.ini"
    printf '%s\r\n' "$work/office/Attendance.mdb" > "$work/$copy/AttendancePos.ini"
  fi
done

"$drive" "$work/a" amendloop "${clocks[0]}" "$year" "$rounds" 0 > "$work/a.out" 2> "$work/a.err" &
pa=$!
"$drive" "$work/b" amendloop "${clocks[0]}" "$year" "$rounds" 100 > "$work/b.out" 2> "$work/b.err" &
pb=$!
"$drive" "$work/c" amendloop "${clocks[1]}" "$year" "$rounds" 0 > "$work/c.out" 2> "$work/c.err" &
pc=$!
(for ((r = 1; r <= rounds; r++)); do
  "$drive" "$work/d" export "$work/export-$r.txt" 2>> "$work/d.err" || echo "export $r failed" >> "$work/d.err"
done) &
pd=$!
status=0
for p in $pa $pb $pc $pd; do wait "$p" || status=1; done

fail() { echo "$1"; exit 1; }
for copy in a b c d; do
  [ -s "$work/$copy.err" ] && { echo "copy $copy was told:"; cat "$work/$copy.err"; fail "a copy saw an error"; }
done
[ $status -eq 0 ] || fail "a copy ended with a failure"
for copy in a b c; do
  [ "$(wc -l < "$work/$copy.out")" -eq "$rounds" ] || fail "copy $copy stored $(wc -l < "$work/$copy.out") of $rounds rounds"
done
# one code and one number of hours over every stored day of an employee-year
# (one decimal, as the files' engine writes a stored number)
hours="Time"
[ "$engine" = postgresql ] && hours="to_char(Time, 'FM999990.0')"
days() { query "SELECT DISTINCT LeaveCode || ' ' || $hours FROM Attendance WHERE ClockNoYear = '$1/$year' AND AttendanceID NOT LIKE '%/00/00'"; }
last() { tail -n 1 "$work/$1.out" | awk '{ printf "%s %.1f\n", $2, $3 }'; }
[ "$(days "${clocks[1]}")" = "$(last c)" ] || fail "the other employee-year does not hold copy c's last amendment: $(days "${clocks[1]}")"
same=$(days "${clocks[0]}")
[ "$same" = "$(last a)" ] || [ "$same" = "$(last b)" ] ||
  fail "the shared employee-year holds neither copy's last amendment whole: $same"
for ((r = 1; r <= rounds; r++)); do
  f=$work/export-$r.txt
  [ -f "$f" ] && [ "$(tail -c 2 "$f" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "export $r is not a whole file"
  awk -F'\t' 'NF != 12 { exit 1 }' "$f" || fail "export $r has a line with other columns"
done
echo "two copies ($engine): $rounds rounds each of 3 amending copies and $rounds exports: no error, no lost or mixed write"
