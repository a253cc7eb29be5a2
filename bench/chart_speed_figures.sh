#!/usr/bin/env bash
# chart_speed_figures.sh [BUILD_DIR] — the chart-speed figures on one core: a whole chart
# against the reference on random instants and consecutive days, with and without motion
# (ratios in CPU and wall time), the first chart and the first month after start-up,
# the 100-year ephemeris export, the 80-year transit biography, the listing over 100,000
# events and the phenomena century with the Moon. Each run is preceded by the machine's
# load (uptime); CORE (default 7) chooses the core.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
core=${CORE:-7}
export VELMORAK_DATA=${VELMORAK_DATA:-$build/testdata}
export VELMORAK_TEST_DATA=${VELMORAK_TEST_DATA:-$VELMORAK_DATA}
run() {
  echo "== $* | $(uptime)"
  taskset -c "$core" "$build/bench/$1" "${@:2}" --benchmark_color=false
}
run bench_chart '--benchmark_filter=BM_CalculateChart/|BM_ReferenceChart|BM_FirstChart'
run bench_ephemeris --benchmark_filter=BM_FirstMonthSearch
run bench_ephemeris_export
run bench_biography --benchmark_filter=BM_EightyYears
run bench_listings --benchmark_filter=BM_SunMoonSeparationFirstPage
run bench_phenomena --benchmark_filter=BM_PhenomenaGeocentricCenturyWithMoon
echo "== done | $(uptime)"
