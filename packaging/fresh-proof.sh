#!/usr/bin/env bash
# The package on a fresh Debian 12 system. Builds the .deb from a clean clone of the last
# commit (scripts/package.sh; fresh-debian too runs the last commit), then, through
# ../shared/tools/fresh-debian, on a system with nothing but the base system and apt:
# installs it with apt-get, runs stavrel --version and stavrel-setup --version, starts the
# program offscreen until a 5-second timeout ends it (124 is timeout's status for a
# program still running), lists the installation folder it laid out with the rights of
# each file, and removes the package with apt-get remove. Run as root from the project
# folder, with the shared tools folder beside it (../shared/tools, as CI has it); the exit
# status is that of the steps on the fresh system. `bash packaging/fresh-proof.sh FILE.deb`
# tries a package that is built already.
set -euo pipefail
cd "$(dirname "$0")/.."
fresh=$PWD/../shared/tools/fresh-debian
[ -x "$fresh" ] || { echo "fresh-proof.sh: $fresh is missing: the shared tools folder must be beside the checkout" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ $# -gt 0 ]; then
  deb=$(realpath "$1")
else
  git clone -q . "$work/project"
  deb=$(bash "$work/project/scripts/package.sh")
fi
name=$(basename "$deb")
echo "built $name" >&2
# fresh-debian runs in a clean clone of the git tree it is started in: a tree that holds
# the package alone
tree=$work/package
mkdir "$tree"
cp "$deb" "$tree/"
git -C "$tree" init -q
git -C "$tree" add "$name"
git -C "$tree" -c user.name=proof -c user.email=proof@localhost commit -q -m "the package"
steps='
set -eu
apt-get update -qq
apt-get install -y ./'"$name"' > install.log 2>&1 || { tail -n 20 install.log; exit 1; }
grep -E "newly installed" install.log
echo "== installed: $(dpkg-query -W -f="\${Package} \${Version}" stavrel)"
echo "== Depends: $(dpkg-query -W -f="\${Depends}" stavrel)"
dpkg -L stavrel | grep -E "^/usr/(bin/|share/(applications|metainfo|icons/hicolor/scalable/apps|man/man1|doc/stavrel)/)."
echo "== stavrel --version"; stavrel --version
echo "== stavrel-setup --version"; stavrel-setup --version
echo "== stavrel --data-dir /etc/hostname"; status=0; stavrel --data-dir /etc/hostname || status=$?; echo "exit $status"
echo "== stavrel without a display"; status=0; stavrel || status=$?; echo "exit $status"
echo "== QT_QPA_PLATFORM=offscreen timeout 5 stavrel"
status=0; QT_QPA_PLATFORM=offscreen timeout 5 stavrel || status=$?; echo "exit $status"
echo "== ~/.local/share/Stavrel"; ls -ld ~/.local/share/Stavrel; ls -l ~/.local/share/Stavrel
echo "== apt-get remove -y stavrel"
apt-get remove -y stavrel > remove.log 2>&1 || { tail -n 20 remove.log; exit 1; }
grep -E "^Removing" remove.log
echo "after removal: package $(dpkg-query -W -f="\${db:Status-Abbrev}" stavrel 2>/dev/null || echo "not known to dpkg")"
left=0
for f in /usr/bin/stavrel /usr/bin/stavrel-setup /usr/share/applications/org.stavrel.personnel.desktop; do
  if [ -e "$f" ]; then echo "$f is still there"; left=1; else echo "$f gone"; fi
done
echo "the installation folder stays: $(ls ~/.local/share/Stavrel | wc -l) entries"
[ "$status" = 124 ] && [ "$left" = 0 ]
'
cd "$tree"
"$fresh" "$steps"
