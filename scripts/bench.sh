#!/usr/bin/env bash
# Builds the benchmark in Release and runs it: stavrel-bench --scale office|large|both
# (both unless given) against a generated installation folder that it removes afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build build-release --target stavrel-bench > /dev/null
export QT_LOGGING_RULES='qt.qpa.*=false'
exec build-release/bench/stavrel-bench "$@"
