#!/usr/bin/env bash
# prepare_data_folder.sh DATA_FOLDER BUILD_DIR
# Makes the data folder and builds the reference databases that are missing in it
# (the program never creates them itself). Each builder is skipped when its files exist.
set -euo pipefail
data=$1
build=$2
mkdir -p "$data"
data=$(cd "$data" && pwd)
build=$(cd "$build" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Builders register themselves here, one line each: the files they make, then the command.
run_builder() {
  local files=$1; shift
  local f missing=0
  for f in $files; do [ -e "$data/$f" ] || missing=1; done
  if [ $missing -eq 1 ]; then
    echo "Building $files in $data"
    "$@"
  fi
}

export VELMORAK_ROOT="$root" VELMORAK_BUILD="$build" VELMORAK_DATA="$data"
: "$root"  # builders below use these
