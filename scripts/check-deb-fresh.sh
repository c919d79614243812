#!/usr/bin/env bash
# Installs a built package on a fresh Debian 12 (a minbase debootstrap in a folder of its own,
# made once), starts the program from its desktop entry under Xvfb, removes it again, and says
# whether anything of the package is left. Needs root and the Debian mirror; takes minutes, so
# it is a release check, not part of `make test`.
# Usage: scripts/check-deb-fresh.sh PACKAGE.deb [ROOT_FOLDER]
set -euo pipefail
deb=$(realpath "$1")
root=${2:-/var/tmp/inkwagon-fresh-bookworm}
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root (debootstrap and chroot)"
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap

if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null || true' EXIT
cp "$deb" "$root/tmp/package.deb"
in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive bash -c "$1"; }

in_root 'apt-get update -qq && apt-get install -y -qq /tmp/package.deb >/dev/null'
in_root 'apt-get install -y -qq xvfb xdotool >/dev/null'
[ "$(in_root 'env -u DISPLAY inkwagon --version')" = "$(dpkg-deb -f "$deb" Package | sed 's/^i/I/') $(dpkg-deb -f "$deb" Version)" ] ||
  fail "inkwagon --version"
window=$(in_root 'rm -rf /root/bbs && mkdir /root/bbs && cd /root/bbs &&
  (Xvfb :5 -screen 0 1024x768x24 >/dev/null 2>&1 &) && sleep 1 &&
  (DISPLAY=:5 $(sed -n "s/^Exec=//p" /usr/share/applications/inkwagon.desktop) >/tmp/iw.log 2>&1 &) &&
  sleep 5 && DISPLAY=:5 xdotool search --name "^Inkwagon v" getwindowname; pkill -x inkwagon; pkill -x Xvfb; true')
grep -q "^Inkwagon v" <<<"$window" || fail "the desktop entry's command opened no main window"

files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$')
in_root 'apt-get remove -y -qq inkwagon >/dev/null'
left=$(for f in $files; do [ -e "$root$f" ] && echo "$f"; done || true)
[ -z "$left" ] || fail "left after apt remove: $left"
echo "installed, started ($window) and removed cleanly on a fresh Debian 12"
