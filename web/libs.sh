#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, SDL2_image, SDL2_ttf, freetype, Box2D, fmt,
# nlohmann-json) for WebAssembly from Debian's source packages, once, into $CACHE/prefix.
# Later runs find the stamp of each library and skip it. Usage: web/libs.sh CACHE_DIR
set -euo pipefail
mkdir -p "$1"
CACHE="$(cd "$1" && pwd)"
JOBS="${BUILD_JOBS:-$(nproc)}"
SRC="$CACHE/src"
PREFIX="$CACHE/prefix"
APT="$CACHE/apt"
LOG="$CACHE/libs.log"
mkdir -p "$SRC" "$PREFIX"
: >"$LOG"

# Source package name, and the version the build is known to work with (a newer point release of
# the same Debian release is fine; the version is only printed).
LIBS=(libsdl2 libsdl2-image libsdl2-ttf freetype box2d fmtlib nlohmann-json3)

all_built() {
  for lib in "${LIBS[@]}"; do [ -e "$PREFIX/.built-$lib" ] || return 1; done
}

# deb-src entries made from the machine's own Debian package sources, in a private apt folder so
# that the system's configuration stays as it is.
fetch_sources() {
  mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial" "$APT/parts"
  apt-cache policy | awk '
    /^ *[0-9]+ [a-z]+:\/\// { uri = $2; where = $3; next }
    /release .*o=Debian[,$]/ && uri != "" {
      n = split(where, p, "/"); comp = p[n]; suite = substr(where, 1, length(where) - length(comp) - 1)
      line = "deb-src " uri " " suite " " comp
      if (!(line in seen)) { seen[line] = 1; print line }
      uri = ""
    }' >"$APT/sources.list"
  if [ ! -s "$APT/sources.list" ]; then
    echo "No Debian package source found in this machine's apt configuration (apt-cache policy)" >&2
    exit 1
  fi
  local opts=(-o "Dir::Etc::SourceList=$APT/sources.list" -o "Dir::Etc::SourceParts=$APT/parts"
              -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache" -o "Debug::NoDropPrivs=true"
              -o "APT::Sandbox::User=$(id -un)")
  apt-get "${opts[@]}" -qq update >>"$LOG" 2>&1 || { cat "$LOG" >&2; exit 1; }
  for lib in "${LIBS[@]}"; do
    [ -e "$SRC/.fetched-$lib" ] && continue
    (cd "$SRC" && apt-get "${opts[@]}" -qq source --only-source "$lib") >>"$LOG" 2>&1 || { cat "$LOG" >&2; exit 1; }
    touch "$SRC/.fetched-$lib"
  done
}

# The unpacked source folder of a source package (dpkg-source names it after the upstream project).
source_dir() {
  local dsc
  dsc=$(ls "$SRC/$1"_*.dsc | head -1)
  local base version
  version=$(sed -n 's/^Version: \(.*\)-[^-]*$/\1/p' "$dsc" | sed 's/^[0-9]*://; s/+dfsg.*//; s/~.*//')
  base=$(ls -d "$SRC"/*/ | grep -F "$version" | grep -iE "/($1|${1#lib})[-_]" | head -1)
  [ -n "$base" ] || base=$(ls -d "$SRC"/*-"$version"*/ | head -1)
  echo "${base%/}"
}

cmake_lib() {
  local lib="$1"; shift
  [ -e "$PREFIX/.built-$lib" ] && return 0
  local dir; dir=$(source_dir "$lib")
  echo "Building $lib for the web ($(basename "$dir"))" >&2
  rm -rf "$CACHE/obj/$lib"
  if ! { emcmake cmake -S "$dir" -B "$CACHE/obj/$lib" -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
           -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" &&
         cmake --build "$CACHE/obj/$lib" -j"$JOBS" && cmake --install "$CACHE/obj/$lib"; } >>"$LOG" 2>&1; then
    tail -50 "$LOG" >&2
    echo "Building $lib failed (full log: $LOG)" >&2
    exit 1
  fi
  if declare -F "after_$lib" >/dev/null; then "after_$lib"; fi
  touch "$PREFIX/.built-$lib"
}

# SDL_image's installed config still looks for libpng, which its stb loader replaces.
after_libsdl2-image() {
  sed -i 's/^if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED AND/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED AND/' \
    "$PREFIX/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
}

all_built && exit 0
fetch_sources

# No threads: the page runs from a plain static host without cross-origin isolation.
cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
cmake_lib freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# PNG and SVG through SDL_image's own stb and nanosvg loaders; nothing else is loaded.
cmake_lib libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
cmake_lib libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
cmake_lib box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
cmake_lib fmtlib -DFMT_DOC=OFF -DFMT_TEST=OFF
cmake_lib nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON
