#!/usr/bin/env bash
# session_figures.sh [BUILD_DIR [OTHER_BUILD_DIR...]] — what a user waits for and what the
# program holds, on one core: the start-up to the main window (CPU, wall and resident
# memory, on a copy of the data folder and on one whose events database holds 200,000
# events), the first chart of a session and the first monthly page (each in a new process,
# their databases' opening included), the atlas window's keys (the first in a new process)
# and its searches as a name is typed, the phenomena century with the Moon, and the
# 100-year ephemeris export per row.
# ROUNDS rounds (default 5) run every benchmark once each, interleaved, and with several
# build folders (a build of the code before a change and one after) each benchmark of
# each build in turn; the load (uptime) is printed before each round, and at the end the
# min and median of every figure over the rounds, for each build. Each build reads its
# own testdata folder (VELMORAK_DATA chooses another for all). CORE (default 7) chooses
# the core; ONLY (a regular expression) keeps the benchmark programs it matches; SPEED=1
# adds the chart, listing and record-set benchmarks that a change of the database layer
# must not slow.
set -euo pipefail
builds=()
for b in "${@:-build}"; do builds+=("$(cd "$b" && pwd)"); done
core=${CORE:-7}
rounds=${ROUNDS:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

runs=(
  "bench_startup|"
  "bench_chart|--benchmark_filter=BM_FirstChart"
  "bench_ephemeris|--benchmark_filter=BM_FirstMonthSearch"
  "bench_atlas|--benchmark_filter=BM_AtlasKeys|BM_AtlasSearch"
  "bench_phenomena|--benchmark_filter=BM_PhenomenaGeocentricCenturyWithMoon"
  "bench_ephemeris_export|"
)
if [ "${SPEED:-0}" = 1 ]; then
  runs+=(
    "bench_chart|--benchmark_filter=BM_CalculateChart/with_motion:-1"
    "bench_listings|--benchmark_filter=BM_SunMoonSeparationFirstPage"
    "bench_recordset|"
  )
fi

for ((round = 1; round <= rounds; round++)); do
  echo "== round $round of $rounds | $(uptime)"
  for k in "${!runs[@]}"; do
    program=${runs[$k]%%|*}
    filter=${runs[$k]#*|}
    if [ -n "${ONLY:-}" ] && ! [[ $program =~ $ONLY ]]; then continue; fi
    for b in "${!builds[@]}"; do
      build=${builds[$b]}
      mkdir -p "$out/$b"
      VELMORAK_DATA=${VELMORAK_DATA:-$build/testdata} VELMORAK_TEST_DATA=${VELMORAK_DATA:-$build/testdata} \
        taskset -c "$core" "$build/bench/$program" ${filter:+"$filter"} --benchmark_color=false \
        --benchmark_out="$out/$b/$round-$k.json" --benchmark_out_format=json >/dev/null 2>>"$out/stderr" ||
        { cat "$out/stderr" >&2; exit 1; }
    done
  done
done
echo "== done | $(uptime)"

python3 - "$out" "${builds[@]}" <<'EOF'
import glob, json, statistics, sys
from collections import defaultdict

out, builds = sys.argv[1], sys.argv[2:]
SKIP = {"name", "run_name", "run_type", "family_index", "per_family_instance_index", "repetitions",
        "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "label",
        "aggregate_name", "aggregate_unit"}

def figures_of(folder):
    figures = defaultdict(lambda: defaultdict(list))
    for path in sorted(glob.glob(folder + "/*.json")):
        for b in json.load(open(path))["benchmarks"]:
            if b.get("run_type") != "iteration" or b.get("error_occurred"):
                continue
            unit = b["time_unit"]
            f = figures[b["name"]]
            f["wall_" + unit].append(b["real_time"])
            # A figure of a new process has the benchmark's own CPU column; the process's
            # is cpu_ms.
            if "manual_time" not in b["name"]:
                f["cpu_" + unit].append(b["cpu_time"])
            for key, value in b.items():
                if key in SKIP:
                    continue
                if key == "us_per_day":
                    # An inverted rate: seconds of CPU per day, four rows a day.
                    f[key].append(1e6 * value)
                    f["us_per_row"].append(1e6 * value / 4)
                elif isinstance(value, (int, float)):
                    f[key].append(value)
    return figures

def number(x):
    return f"{x:12.1f}" if abs(x) >= 1000 else f"{x:12.4g}"

for index, build in enumerate(builds):
    print(f"\n{build}")
    print(f"{'benchmark':58} {'figure':17} {'min':>12} {'median':>12}  runs")
    figures = figures_of(f"{out}/{index}")
    for name in sorted(figures):
        for key, values in figures[name].items():
            print(f"{name:58} {key:17} {number(min(values))} {number(statistics.median(values))}  {len(values)}")
EOF
