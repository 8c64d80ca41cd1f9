#!/usr/bin/env bash
# Sets everything up and starts Stavrel Personnel: installs the dependencies, builds in
# Release, lays out the installation folder with a demo office on the first run (what an
# existing folder holds is never touched) and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build build-release
folder="${XDG_DATA_HOME:-$HOME/.local/share}/Stavrel"
# the setup program never overwrites a file, and adds the demo office only to database
# files it has just made: an existing folder keeps everything it holds
build-release/tools/stavrel-setup "$folder" --demo > /dev/null
exec build-release/stavrel
