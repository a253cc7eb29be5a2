// zone_boundaries.js GEO_TZ_FOLDER < cities1000.txt > boundaries.tsv
//
// Looks every place of GeoNames' list up in the zone boundaries of the npm package geo-tz
// (its product of every zone, dist/find-all, which keeps apart the zones that differ
// before 1970 too): the zones whose boundary holds the place's point, and those of eight
// points 5 km around it (north, north-east, east, ... north-west). One line a place:
//
//   geonames id TAB zones at the point TAB zones 5 km north TAB ... 5 km north-west
//
// each field the zones found there, joined by commas (one zone where the boundaries do
// not overlap; the ocean's "Etc/GMT+5" and the like outside every boundary). The place
// builder (build_reference_dbs place --boundaries) judges by these which zone each place
// keeps.
"use strict";

const path = require("path");
const readline = require("readline");

if (process.argv.length !== 3) {
  process.stderr.write("usage: node zone_boundaries.js GEO_TZ_FOLDER < cities1000.txt > boundaries.tsv\n");
  process.exit(2);
}
const { find, setCache } = require(path.resolve(process.argv[2], "dist", "find-all.js"));

// The boundaries read last, at most kKept of them: the places come country by country, so
// most look-ups find theirs there, and the memory stays small.
const kKept = 1000;
class RecentlyRead {
  constructor() { this.map = new Map(); }
  get(key) {
    const value = this.map.get(key);
    if (value !== undefined) { this.map.delete(key); this.map.set(key, value); }
    return value;
  }
  set(key, value) {
    this.map.set(key, value);
    if (this.map.size > kKept) this.map.delete(this.map.keys().next().value);
  }
}
setCache({ store: new RecentlyRead() });

const kEarthKm = 6371.0;
const kRingKm = 5.0;
const kRadian = Math.PI / 180;

// The point `km` from (lat, lon) on the bearing `degrees` (0 north, 90 east), on a sphere.
function destination(lat, lon, degrees, km) {
  const d = km / kEarthKm, b = degrees * kRadian, p1 = lat * kRadian, l1 = lon * kRadian;
  const p2 = Math.asin(Math.sin(p1) * Math.cos(d) + Math.cos(p1) * Math.sin(d) * Math.cos(b));
  const l2 = l1 + Math.atan2(Math.sin(b) * Math.sin(d) * Math.cos(p1), Math.cos(d) - Math.sin(p1) * Math.sin(p2));
  let longitude = l2 / kRadian;
  if (longitude > 180) longitude -= 360;
  if (longitude < -180) longitude += 360;
  return [Math.max(-90, Math.min(90, p2 / kRadian)), longitude];
}

function zonesAt(lat, lon) {
  return find(lat, lon).join(",");
}

const out = [];
const flush = () => {
  if (out.length) process.stdout.write(out.join(""));
  out.length = 0;
};
const lines = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
lines.on("line", (line) => {
  const fields = line.split("\t");
  if (fields.length < 19) return;
  const lat = Number(fields[4]), lon = Number(fields[5]);
  if (!fields[0] || !Number.isFinite(lat) || !Number.isFinite(lon) || Math.abs(lat) > 90 || Math.abs(lon) > 180) return;
  const row = [fields[0], zonesAt(lat, lon)];
  for (let bearing = 0; bearing < 360; bearing += 45) {
    const [la, lo] = destination(lat, lon, bearing, kRingKm);
    row.push(zonesAt(la, lo));
  }
  out.push(row.join("\t") + "\n");
  if (out.length >= 4096) flush();
});
lines.on("close", flush);
