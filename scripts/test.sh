#!/usr/bin/env bash
# Installs the dependencies, builds from scratch and runs every test offscreen beside a
# throwaway PostgreSQL server of its own, then a short run of each fuzz target of the core
# rules (scripts/fuzz.sh).
# STAVREL_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the tests only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build-test
sanitize=OFF
if [ "${STAVREL_SANITIZE:-0}" = 1 ]; then build=build-sanitize; sanitize=ON; fi
rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTAVREL_SANITIZE=$sanitize > /dev/null
cmake --build "$build"
# beside a throwaway PostgreSQL server, which the server engine's tests then must reach
(cd "$build" && QT_QPA_PLATFORM=offscreen STAVREL_REQUIRE_PG=1 bash ../scripts/with-postgres.sh \
  ctest --output-on-failure -j2)
if [ "$sanitize" = OFF ]; then
  rm -rf build-fuzz
  bash scripts/fuzz.sh
fi
