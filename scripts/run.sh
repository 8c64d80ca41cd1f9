#!/usr/bin/env bash
# Sets everything up and starts Stavrel Personnel in your desktop session. Run it as the
# person who will use the program: it installs the Debian packages that are missing (with
# root rights for that step alone, through sudo, and says so before sudo asks), then, as
# you, builds in Release, lays out the installation folder with a demo office on the first
# run (the setup program never overwrites a file: an existing folder keeps everything it
# holds) and starts the program. Run as root, on a machine with no other user, it does the
# same as root.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: there is no desktop session to start Stavrel Personnel in (neither DISPLAY nor WAYLAND_DISPLAY is set): run this in a terminal of your desktop" >&2
  exit 1
fi
if [ -e build-release ] && [ ! -w build-release ]; then
  echo "run.sh: the build folder $PWD/build-release is not yours (made by an earlier run as root?): remove it (sudo rm -rf build-release) and run this again" >&2
  exit 1
fi
bash scripts/install-deps.sh --run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build build-release
# the folder the program opens: STAVREL_DATA_DIR, or the user's data folder
folder="${STAVREL_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Stavrel}"
# the setup program adds the demo office only to database files it has just made
if ! report=$(build-release/tools/stavrel-setup "$folder" --demo 2>&1); then
  echo "run.sh: the installation folder $folder could not be laid out:" >&2
  echo "$report" >&2
  exit 1
fi
exec build-release/stavrel
