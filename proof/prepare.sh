# Sourced by the proof scripts: installs what they need, builds the program they drive
# (Release) and the setup program, and makes a work folder that goes when they end.
# Sets drive, setup and work.
bash scripts/install-deps.sh
cmake -S . -B build-proof -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build build-proof --target stavrel-drive stavrel-setup > /dev/null
drive=$PWD/build-proof/proof/stavrel-drive
setup=$PWD/build-proof/tools/stavrel-setup
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime QT_LOGGING_RULES='qt.qpa.*=false'
