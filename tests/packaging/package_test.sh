#!/usr/bin/env bash
# package_test.sh BUILD_DIR APP_ID: builds the Debian package with CPack into a scratch folder and
# checks what a parent's apt would see: section, runtime dependencies, the files it puts in place,
# and that lintian finds nothing to say (no error, no warning).
set -uo pipefail
build="$1" app_id="$2"
# CPack finds the libraries the program links with dpkg-shlibdeps, and the programs with file.
if ! command -v dpkg-shlibdeps >/dev/null || ! command -v file >/dev/null; then
  echo "dpkg-shlibdeps or file is missing (Debian packages dpkg-dev and file): not run"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! out="$(cd "$build" && cpack -G DEB -B "$work" 2>&1)"; then
  echo "$out" >&2
  echo "FAIL: cpack -G DEB" >&2
  exit 1
fi
deb="$(ls "$work"/hayloft_*.deb 2>/dev/null | head -n1)"
[ -n "$deb" ] || { echo "FAIL: no hayloft_*.deb in $work: $out" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = hayloft ] || fail "Package is \"$(field Package)\""
[ "$(field Section)" = games ] || fail "Section is \"$(field Section)\", expected games"
depends="$(field Depends)"
for needed in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libbox2d libfmt fonts-dejavu-core; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
[[ "$depends" != *-dev* ]] || fail "Depends names a -dev package: $depends"

files="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for f in ./usr/games/hayloft ./usr/share/hayloft/locale/sv.mo ./usr/share/hayloft/locale/ja.mo \
         ./usr/share/hayloft/fonts/ja.otf ./usr/share/hayloft/fonts/ar-Bold.ttf "./usr/share/applications/$app_id.desktop" \
         ./usr/share/icons/hicolor/scalable/apps/hayloft.svg ./usr/share/icons/hicolor/48x48/apps/hayloft.png \
         ./usr/share/icons/hicolor/128x128/apps/hayloft.png ./usr/share/icons/hicolor/256x256/apps/hayloft.png \
         "./usr/share/metainfo/$app_id.metainfo.xml" ./usr/share/doc/hayloft/copyright \
         ./usr/share/doc/hayloft/changelog.gz ./usr/share/man/man6/hayloft.6.gz \
         ./usr/share/hayloft/audio/instruments/index.json; do
  grep -qxF "$f" <<<"$files" || fail "the package lacks $f"
done
# The music's instruments travel with the game (no soundfont package needed): every note the
# index names is in the package.
for note in $(grep -o '"[a-z0-9]*_[A-Za-z0-9]*"' "$(dirname "$0")/../../assets/audio/instruments/index.json" | tr -d '"'); do
  grep -qxF "./usr/share/hayloft/audio/instruments/$note.wav" <<<"$files" || fail "the package lacks the instrument note $note.wav"
done
unwanted="$(grep -E '_tests$|/bench_|render_icon|\.md$|/include/|\.a$' <<<"$files")"
[ -z "$unwanted" ] || fail "the package holds files that are not the game's: $unwanted"

maintainer="$(field Maintainer)"
[[ "$maintainer" =~ \<[^@\>]+@[^\>]+\> ]] || fail "Maintainer has no address: $maintainer"

# lintian at its default level: any error or warning fails (its notes and pedantic tags are
# printed, not judged). Installed by scripts/test; skipped with a line where it is missing.
if command -v lintian >/dev/null; then
  tags="$(lintian --no-cfg --display-info "$deb" 2>&1)"
  [ -n "$tags" ] && printf 'lintian says:\n%s\n' "$tags"
  bad="$(grep -E '^[EW]: ' <<<"$tags")"
  [ -z "$bad" ] || fail "lintian reports errors or warnings: $bad"
else
  echo "lintian is not installed: not run"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): Section games, Depends: $depends, $(du -k "$deb" | cut -f1) KB"
