#!/bin/sh
# Checks the desktop entry or the AppStream metainfo with Debian's validators (from
# desktop-file-utils and appstream): validate.sh desktop FILE, or
# validate.sh metainfo FILE VERSION, which also wants a release entry for VERSION;
# or the Debian package with lintian: validate.sh package BUILD_FOLDER makes the package
# of that (built) build folder with CPack and fails on any error lintian finds in it.
# Exits 77, a skipped test, when the validator is not installed.
set -eu
kind=$1
file=$2
case $kind in
desktop) tool=desktop-file-validate ;;
metainfo) tool=appstreamcli ;;
package) tool=lintian ;;
*) echo "usage: validate.sh desktop|metainfo|package FILE|FOLDER [VERSION]" >&2; exit 2 ;;
esac
if ! command -v "$tool" > /dev/null 2>&1; then
  echo "$tool is not installed: not checked"
  exit 77
fi
if [ "$kind" = desktop ]; then
  # it says its hints and warnings but fails on errors only: any remark fails here
  out=$(desktop-file-validate "$file" 2>&1) || { echo "$out"; exit 1; }
  [ -z "$out" ] || { echo "$out"; exit 1; }
  echo "desktop-file-validate: $file is valid"
elif [ "$kind" = package ]; then
  rm -f "$file"/stavrel_*.deb
  (cd "$file" && cpack -G DEB > cpack.log 2>&1) || { cat "$file/cpack.log"; exit 1; }
  for deb in "$file"/stavrel_*.deb; do
    # the tags it finds are shown; only errors fail the check
    lintian --fail-on error --display-info "$deb"
    echo "lintian: $(basename "$deb") has no errors"
  done
else
  appstreamcli validate --no-net --pedantic "$file"
  grep -q "<release version=\"$3\"" "$file" || { echo "no release entry for version $3 in $file"; exit 1; }
fi
