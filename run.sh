#!/usr/bin/env bash
# Installs what is missing, builds, prepares the data folder and starts VELMORAK.
# Usage: ./run.sh [DATA_FOLDER]     (default: ~/.local/share/velmorak)
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup/common.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # A desktop program without a display: install a virtual X server and start again on it.
  echo "run.sh: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set):" \
       "VELMORAK starts on a virtual X server (xvfb-run), unseen." >&2
  ensure_packages "${VELMORAK_HEADLESS_PACKAGES[@]}"
  exec xvfb-run -a "$PWD/$(basename "$0")" "$@"
fi

ensure_packages "${VELMORAK_RUN_PACKAGES[@]}"
build_dir=${BUILD_DIR:-build-release}
# The program and its data builders alone: no tests, benchmarks or other tools.
VELMORAK_BUILD_TARGETS=(program_and_data_builders)
configure_and_build "$build_dir" -DVELMORAK_BUILD_TESTS=OFF -DVELMORAK_BUILD_BENCH=OFF
data_folder=${1:-$HOME/.local/share/velmorak}
tools/prepare_data_folder.sh "$data_folder" "$build_dir"

program=$(pwd)/$build_dir/app/velmorak
cd "$data_folder"
exec "$program"
