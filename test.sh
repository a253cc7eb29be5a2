#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero on any failure.
# Usage: ./test.sh            (build directory: build/)
#        BUILD_DIR=dir ./test.sh
#        VELMORAK_JOBS=n ./test.sh   (at most n compile and test jobs at once; default: all cores)
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup/common.sh

ensure_packages "${VELMORAK_RUN_PACKAGES[@]}" "${VELMORAK_TEST_PACKAGES[@]}"
build_dir=${BUILD_DIR:-build}
configure_and_build "$build_dir"
# The test data folder is made again whenever a data builder changed since it was made.
testdata="$build_dir/testdata"
if [ -e "$testdata/option.mdb" ] && \
   [ -n "$(find "$build_dir/tools" -name 'build_*' -type f -perm -u+x -newer "$testdata/option.mdb" 2>/dev/null)" ]; then
  echo "Data builders changed: making the test data folder again"
  rm -rf "$testdata"
fi
tools/prepare_data_folder.sh "$testdata" "$build_dir"

cd "$build_dir"
# Here the test data folder and the tools always exist: a test missing them fails.
export VELMORAK_REQUIRE_TEST_DATA=1
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${VELMORAK_JOBS:-$(nproc)}" --timeout 1500
