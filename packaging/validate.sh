#!/bin/sh
# Checks the desktop entry or the AppStream metainfo with Debian's validators (from
# desktop-file-utils and appstream): validate.sh desktop FILE, or
# validate.sh metainfo FILE VERSION, which also wants a release entry for VERSION.
# Exits 77, a skipped test, when the validator is not installed.
set -eu
kind=$1
file=$2
case $kind in
desktop) tool=desktop-file-validate ;;
metainfo) tool=appstreamcli ;;
*) echo "usage: validate.sh desktop|metainfo FILE [VERSION]" >&2; exit 2 ;;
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
else
  appstreamcli validate --no-net --pedantic "$file"
  grep -q "<release version=\"$3\"" "$file" || { echo "no release entry for version $3 in $file"; exit 1; }
fi
