#!/usr/bin/env bash
# install_test.sh BUILD_DIR VERSION APP_ID: installs the build into a fresh prefix and runs the installed
# game from another folder, as a family's computer would; then checks the menu entry, the icons
# and the AppStream metadata (with desktop-file-validate and appstreamcli where installed).
set -uo pipefail
build="$1" version="$2" app_id="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! out="$(cmake --install "$build" --prefix "$prefix" 2>&1)"; then
  echo "$out" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi

game="$prefix/games/hayloft"
for f in games/hayloft share/hayloft/art/intro/hen.svg \
         share/hayloft/audio/pop.json share/hayloft/audio/instruments/index.json \
         share/hayloft/audio/instruments/musicbox_C5.wav share/hayloft/anim/intro_hen_idle.json \
         "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
         share/icons/hicolor/scalable/apps/hayloft.svg share/doc/hayloft/copyright share/doc/hayloft/CREDITS \
         share/doc/hayloft/changelog.gz share/man/man6/hayloft.6.gz; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
# One compiled catalogue per language of po/LINGUAS (English is the game's own source text and
# has none), and the faces cut for the scripts DejaVu Sans lacks, each with its bold.
linguas="$(dirname "$0")/../../po/LINGUAS"
languages="$(grep -v '^#' "$linguas")"
for lang in $languages; do
  [ -s "$prefix/share/hayloft/locale/$lang.mo" ] || fail "no catalogue installed for $lang"
done
[ ! -e "$prefix/share/hayloft/locale/en.mo" ] || fail "an English catalogue is installed: English is the source"
for f in ar.ttf ar-Bold.ttf hi.ttf hi-Bold.ttf ja.otf ja-Bold.otf zh_CN.otf zh_CN-Bold.otf; do
  [ -s "$prefix/share/hayloft/fonts/$f" ] || fail "font face not installed: share/hayloft/fonts/$f"
done
# The menu entry and the metainfo speak every language of the catalogues.
for lang in $languages; do
  grep -q "^Comment\[$lang\]=" "$prefix/share/applications/$app_id.desktop" ||
    fail "the desktop entry has no $lang comment"
  grep -q "<summary xml:lang=\"$lang\">" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo has no $lang summary"
done
grep -q '@[A-Z_]*@' "$prefix/share/applications/$app_id.desktop" "$prefix/share/metainfo/$app_id.metainfo.xml" &&
  fail "a placeholder was left in the desktop entry or the metainfo"
# PNG icons of the size their folder says (width and height: big-endian, bytes 16 to 23).
for size in 48 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/hayloft.png"
  if [ ! -f "$png" ]; then fail "not installed: $png"; continue; fi
  dims="$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')"
  [ "$dims" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "$png is not $size x $size: $dims"
done
# Nothing of the tests, benchmarks or build tools.
extra="$(find "$prefix" -type f \( -name '*_tests' -o -name 'bench_*' -o -name 'render_icon' -o -name '*.md' \))"
[ -z "$extra" ] || fail "installed but not part of the game: $extra"

# The menu entry starts the installed program and shows the installed icon.
desktop="$prefix/share/applications/$app_id.desktop"
exec_cmd="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
[ -x "$prefix/games/$exec_cmd" ] || fail "the desktop entry runs \"$exec_cmd\", which is not in $prefix/games"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the desktop entry's icon \"$icon\" is not installed"

# The installed game from another working folder: it finds its own assets and plays a replay.
run="$work/elsewhere"
mkdir -p "$run"
cat >"$run/replay.txt" <<EOF
at 3 down 0 512 384
at 3.05 up 0 512 384
at 18 screenshot $run/world.png
at 18 dump $run/world.json
at 18 quit
EOF
if ! out="$(cd "$run" && env -u HAYLOFT_ASSETS SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
              "$game" --headless --seed 3 --data-dir "$run/data" --replay replay.txt 2>&1)"; then
  fail "the installed game did not exit 0: $out"
fi
if grep -E '^(error|warning):' <<<"$out" >/dev/null; then fail "the installed game complained: $out"; fi
[ -s "$run/world.png" ] || fail "no screenshot from the installed game"
grep -q '"name": *"Main"' "$run/world.json" 2>/dev/null || fail "the installed game did not reach the farm world"

out="$("$game" --version 2>&1)"
[ "$out" = "Hayloft $version" ] || fail "--version printed \"$out\", expected \"Hayloft $version\""

# A missing assets folder: one line that names it and HAYLOFT_ASSETS, and exit 1.
expect_missing() {  # FOLDER, then the command
  local folder="$1" code lines
  shift
  out="$(cd "$run" && "$@" --headless --seconds 1 --data-dir "$run/data" 2>&1)"
  code=$?
  lines="$(printf '%s\n' "$out" | wc -l)"
  [ "$code" -eq 1 ] || fail "missing assets gave exit $code, expected 1"
  [ "$lines" -eq 1 ] || fail "missing assets gave $lines lines, expected one: $out"
  [[ "$out" == *"$folder"* && "$out" == *HAYLOFT_ASSETS* ]] || fail "the message does not name both $folder and HAYLOFT_ASSETS: $out"
}
expect_missing "$work/nothing" env HAYLOFT_ASSETS="$work/nothing" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game"
mv "$prefix/share/hayloft" "$prefix/share/hayloft.away"
expect_missing "$prefix/share/hayloft" env -u HAYLOFT_ASSETS SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game"
mv "$prefix/share/hayloft.away" "$prefix/share/hayloft"

# The validators of the desktop and of software centres, where this machine has them.
if command -v desktop-file-validate >/dev/null; then
  out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $out"
else
  echo "desktop-file-validate is not installed: not run"
fi
if command -v appstreamcli >/dev/null; then
  out="$(appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" 2>&1)" ||
    fail "appstreamcli validate: $out"
else
  echo "appstreamcli is not installed: not run"
fi

# The manual page renders without a warning from man or groff.
if command -v man >/dev/null; then
  out="$(MANWIDTH=100 man --warnings -l "$prefix/share/man/man6/hayloft.6.gz" 2>&1 >/dev/null)"
  [ -z "$out" ] || fail "man -l hayloft.6.gz warns: $out"
else
  echo "man is not installed: the manual page was not rendered"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed into $prefix and ran from $run: all good"
