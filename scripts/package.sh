#!/usr/bin/env bash
# Builds the Debian package of Stavrel Personnel and prints the path of the .deb (the
# build's own output goes to stderr): installs what is missing, builds in Release in
# build-release and runs `cpack -G DEB` there. The package holds stavrel and stavrel-setup
# in /usr/bin with their manual pages, the desktop entry, the icon, the AppStream metainfo,
# and the copyright file and changelog in /usr/share/doc/stavrel; its dependencies are
# computed by dpkg-shlibdeps, with qt6-wayland and the fonts added.
#
# Install it:   sudo apt-get install ./build-release/stavrel_1.0_amd64.deb
# Remove it:    sudo apt-get remove stavrel      (the installation folders stay)
#
# The proof on a fresh Debian 12 system (run as root from the project folder):
#   bash packaging/fresh-proof.sh
# builds the package from the last commit, then on a system with nothing but apt
# (../shared/tools/fresh-debian) runs apt-get install -y ./stavrel_1.0_amd64.deb,
# stavrel --version, QT_QPA_PLATFORM=offscreen timeout 5 stavrel (it stays up until the
# timeout and lays out ~/.local/share/Stavrel) and apt-get remove -y stavrel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --package >&2
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build build-release >&2
rm -f build-release/stavrel_*.deb
(cd build-release && cpack -G DEB) >&2
debs=(build-release/stavrel_*.deb)
[ -f "${debs[0]}" ] || { echo "package.sh: cpack made no .deb" >&2; exit 1; }
echo "$PWD/${debs[0]}"
