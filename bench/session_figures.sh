#!/usr/bin/env bash
# session_figures.sh [BUILD_DIR] — what a user waits for and what the program holds, on
# one core: the start-up to the main window (CPU, wall and resident memory, on a copy of
# the data folder and on one whose events database holds 200,000 events), the first
# chart of a session and the first monthly page (their databases' opening included),
# the phenomena century with the Moon, and the 100-year ephemeris export per row.
# ROUNDS rounds (default 5) run every benchmark once each, interleaved; the load
# (uptime) is printed before each round, and at the end the min and median of every
# figure over the rounds. CORE (default 7) chooses the core. SPEED=1 adds the chart,
# listing and record-set benchmarks that a change of the database layer must not slow.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
core=${CORE:-7}
rounds=${ROUNDS:-5}
export VELMORAK_DATA=${VELMORAK_DATA:-$build/testdata}
export VELMORAK_TEST_DATA=${VELMORAK_TEST_DATA:-$VELMORAK_DATA}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

runs=(
  "bench_startup|"
  "bench_chart|--benchmark_filter=BM_FirstChart"
  "bench_ephemeris|--benchmark_filter=BM_FirstMonthSearch"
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
    taskset -c "$core" "$build/bench/$program" ${filter:+"$filter"} --benchmark_color=false \
      --benchmark_out="$out/$round-$k.json" --benchmark_out_format=json >/dev/null
  done
done
echo "== done | $(uptime)"

python3 - "$out" <<'EOF'
import glob, json, statistics, sys
from collections import defaultdict

figures = defaultdict(lambda: defaultdict(list))
for path in sorted(glob.glob(sys.argv[1] + "/*.json")):
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        unit = b["time_unit"]
        f = figures[b["name"]]
        f["wall_" + unit].append(b["real_time"])
        if b["name"].startswith("BM_StartUp"):
            pass  # the CPU column is the benchmark's own; the program's is cpu_ms
        else:
            f["cpu_" + unit].append(b["cpu_time"])
        for key, value in b.items():
            if key in ("name", "run_name", "run_type", "family_index", "per_family_instance_index",
                       "repetitions", "repetition_index", "threads", "iterations", "real_time",
                       "cpu_time", "time_unit", "label", "aggregate_name", "aggregate_unit"):
                continue
            if isinstance(value, (int, float)):
                f[key].append(value)
        if "us_per_day" in b:
            f["us_per_row"].append(b["us_per_day"] / 4)

print(f"{'benchmark':58} {'figure':16} {'min':>12} {'median':>12}  runs")
for name in sorted(figures):
    for key, values in figures[name].items():
        print(f"{name:58} {key:16} {min(values):12.3f} {statistics.median(values):12.3f}  {len(values)}")
EOF
