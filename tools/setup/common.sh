# Shared by run.sh and test.sh: installing what is missing, configuring, building.
# shellcheck shell=bash

VELMORAK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Debian packages the program needs to build and run.
VELMORAK_RUN_PACKAGES=(
  cmake ninja-build g++ pkg-config lld
  qt6-base-dev qt6-multimedia-dev libsqlite3-dev
  fonts-symbola fonts-liberation2
  libswe-dev swe-standard-data swe-basic-data iso-codes
  libhowardhinnant-date-dev tzdata mdbtools-dev
  nodejs python3
)
# Further packages where no display is set (neither DISPLAY nor WAYLAND_DISPLAY): run.sh
# starts the program on a virtual X server, through xvfb-run.
VELMORAK_HEADLESS_PACKAGES=(xvfb xauth)
# Further packages for the tests and benchmarks (the sqlite3 shell edits data files as a
# user's own client would; mkfs.ext4 makes a disk that keeps room for the administrator; bindfs
# mounts a second view of a folder through FUSE, as a network share of one's own disk shows it;
# one window test runs on an X server of its own, Xvfb).
VELMORAK_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils mdbtools sqlite3 e2fsprogs bindfs fuse3
  xvfb xauth
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages of the list that are not installed yet; nothing when all are.
ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  # npm ships with the nodesource build of nodejs; Debian's nodejs needs the npm package.
  if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi
  if [ ${#missing[@]} -eq 0 ]; then return 0; fi
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure_and_build BUILD_DIR [cmake options...]
# Builds every target, or only those named in the array VELMORAK_BUILD_TARGETS.
configure_and_build() {
  local build_dir=$1; shift
  local launcher=()
  # Where ccache is installed, compiles are cached; paths below the checkout count as
  # relative, so several checkouts of the project share the cache. The sources are
  # built with precompiled headers: ccache keeps hitting only when it may ignore the
  # header's macros and time stamps.
  if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$VELMORAK_ROOT"
    export CCACHE_SLOPPINESS=pch_defines,time_macros
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$VELMORAK_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@"
  local targets=()
  if [ -n "${VELMORAK_BUILD_TARGETS+x}" ]; then targets=(--target "${VELMORAK_BUILD_TARGETS[@]}"); fi
  cmake --build "$build_dir" -j "${VELMORAK_JOBS:-$(nproc)}" "${targets[@]}"
}
