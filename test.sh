#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero on any failure.
# Usage: ./test.sh            (build directory: build/)
#        BUILD_DIR=dir ./test.sh
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup/common.sh

ensure_packages "${VELMORAK_RUN_PACKAGES[@]}" "${VELMORAK_TEST_PACKAGES[@]}"
build_dir=${BUILD_DIR:-build}
configure_and_build "$build_dir"
tools/prepare_data_folder.sh "$build_dir/testdata" "$build_dir"

cd "$build_dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 1500
