# Shared by scripts/play and scripts/test: install what the build needs, then configure and build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# gettext compiles the catalogues of po/; hb-subset (libharfbuzz-bin) cuts the Noto faces that
# Arabic, Hindi, Japanese and Chinese need out of fonts-noto-core and fonts-noto-cjk at build
# time, so only the cut faces (a few hundred kilobytes) ship.
PACKAGES=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libbox2d-dev
          nlohmann-json3-dev libfmt-dev libfribidi-dev fonts-dejavu-core libgtest-dev libgmock-dev
          libbenchmark-dev libtweeny-dev xvfb xauth
          gettext libharfbuzz-bin fonts-noto-core fonts-noto-cjk
          desktop-file-utils appstream dpkg-dev file lintian man-db)

ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Hayloft needs these packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}" >&2
  apt-get update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# build [TARGET...]: configures build/ (Release) and builds the targets (all by default). Quiet
# when there is nothing to do; otherwise one line of progress every tenth of the way, so a first
# build of several minutes says how far it is. BUILD_JOBS sets the parallel jobs (default: cores).
build() {
  mkdir -p "$ROOT/build"
  local log="$ROOT/build/build.log" targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  if ! { cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=Release &&
         cmake --build "$ROOT/build" -j"${BUILD_JOBS:-$(nproc)}" "${targets[@]}"; } 2>&1 |
       tee "$log" | awk '
         /^\[ *[0-9]+%\] Building/ {
           match($0, /[0-9]+%/); p = substr($0, RSTART, RLENGTH - 1) + 0
           if (!started) { print "Building Hayloft (a first build takes a few minutes)..." > "/dev/stderr"; started = 1 }
           if (p >= next_step) { printf "  %d%%\n", p > "/dev/stderr"; fflush("/dev/stderr"); next_step = int(p / 10) * 10 + 10 }
         }'; then  # pipefail: a failed configure or build fails the pipe
    cat "$log" >&2
    echo "Build failed (full log: $log)" >&2
    exit 1
  fi
  # Quiet on success, but never hide a compiler warning.
  grep -E 'warning:' "$log" >&2 || true
}
