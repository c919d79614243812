#!/usr/bin/env bash
# Builds the Debian package from the build tree as `make deb` does, and checks it: the files it
# installs, the dependencies dpkg-shlibdeps computed, lintian (no errors), the metainfo
# (appstreamcli), the manual pages (groff, no warnings), and that the packaged programs answer
# --version and --help without a display.
# Usage: deb_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not build the package"; }
deb="$work/out/inkwagon_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no $deb"; }

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/inkwagon /usr/bin/inkwagon-tool \
  /usr/share/applications/inkwagon.desktop \
  /usr/share/icons/hicolor/scalable/apps/inkwagon.svg \
  /usr/share/metainfo/org.inkwagon.inkwagon.metainfo.xml \
  /usr/share/man/man1/inkwagon.1.gz /usr/share/man/man1/inkwagon-tool.1.gz \
  /usr/share/doc/inkwagon/copyright /usr/share/doc/inkwagon/changelog.gz \
  /usr/share/inkwagon/help/index.html /usr/share/inkwagon/sounds/himan.wav; do
  grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done
if grep -v '^/usr/' "$work/contents" | grep -qv '^/$'; then
  fail "the package installs outside /usr: $(grep -v '^/usr/' "$work/contents" | grep -v '^/$' | head -3)"
fi

# The library dependencies are read from the programs, not kept by hand.
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libarchive13 libpulse0 libsndfile1 libcups2 \
  fonts-dejavu-core qt6-qpa-plugins; do
  case ", $depends," in
  *", $dep "* | *", $dep,"*) ;;
  *) fail "Depends lacks $dep: $depends" ;;
  esac
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"

lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian reports errors"; }
cat "$work/lintian.log"

dpkg-deb -x "$deb" "$work/root"
appstreamcli validate --no-net --strict --explain "$work/root/usr/share/metainfo/org.inkwagon.inkwagon.metainfo.xml" ||
  fail "the metainfo does not validate"
grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/org.inkwagon.inkwagon.metainfo.xml" ||
  fail "the metainfo's release is not $version"

for page in inkwagon inkwagon-tool; do
  zcat "$work/root/usr/share/man/man1/$page.1.gz" >"$work/$page.1"
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$work/$page.1" 2>&1)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
  grep -q "Inkwagon $version" "$work/$page.1" || fail "$page.1 does not carry version $version"
done

# No display at all: the packaged programs still answer.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
[ "$("${nodisplay[@]}" "$work/root/usr/bin/inkwagon" --version)" = "Inkwagon $version" ] ||
  fail "inkwagon --version"
"${nodisplay[@]}" "$work/root/usr/bin/inkwagon" --help | grep -q "^Usage: inkwagon" || fail "inkwagon --help"
[ "$("${nodisplay[@]}" "$work/root/usr/bin/inkwagon-tool" --version)" = "inkwagon-tool $version" ] ||
  fail "inkwagon-tool --version"
echo "inkwagon_${version}_amd64.deb: $(wc -l <"$work/contents") entries; Depends: $depends"
