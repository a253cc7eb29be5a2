#!/usr/bin/env bash
# tools/sanitize/run_tests.sh [BUILD_DIR] [TEST_PATTERN]
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (VELMORAK_SANITIZE=ON, in build-sanitize/ by default), prepares its test data folder
# and runs the whole test suite under them, or only the tests whose names match
# TEST_PATTERN (ctest -R: "ClientEditedFiles" for the upgrade of files another program
# edited). Any finding fails the test it happens in.
# Not part of ./test.sh: the sanitized build takes several times as long.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
source tools/setup/common.sh
build_dir=${1:-build-sanitize}
pattern=${2:-}
configure_and_build "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORAK_SANITIZE=ON \
  -DVELMORAK_BUILD_BENCH=OFF
tools/prepare_data_folder.sh "$build_dir/testdata" "$build_dir"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$root/tools/sanitize/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build_dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${VELMORAK_JOBS:-$(nproc)}" --timeout 3000 \
  ${pattern:+-R "$pattern"}
