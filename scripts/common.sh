# Shared by scripts/play and scripts/test: install what the build needs, then configure and build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PACKAGES=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libbox2d-dev
          nlohmann-json3-dev libfmt-dev fonts-dejavu-core libgtest-dev libgmock-dev
          libbenchmark-dev libtweeny-dev xvfb xauth
          desktop-file-utils appstream dpkg-dev file)
# CXX=clang++-14 builds with Clang (CI does both); HAYLOFT_BUILD_DIR moves the build from build/.
BUILD_DIR="${HAYLOFT_BUILD_DIR:-$ROOT/build}"
case "${CXX:-}" in clang++-*) PACKAGES+=("clang-${CXX#clang++-}") ;; esac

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

build() {
  mkdir -p "$BUILD_DIR"
  local log="$BUILD_DIR/build.log"
  if ! { cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release &&
         cmake --build "$BUILD_DIR" -j"${BUILD_JOBS:-$(nproc)}"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "Build failed (full log: $log)" >&2
    exit 1
  fi
  # Quiet on success, but never hide a compiler warning.
  grep -E 'warning:' "$log" >&2 || true
}
