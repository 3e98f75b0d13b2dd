#!/usr/bin/python3
"""Generates data/ZENTRACK.MAP, the world outline of the tracking display.

Source: Natural Earth 1:110m Cultural Vectors, "Admin 0 - Countries"
(ne_110m_admin_0_countries, Natural Earth version 5.1), as shipped in
Debian's python3-geopandas 0.12 as the dataset "naturalearth_lowres".
Natural Earth data is in the public domain (https://www.naturalearthdata.com/).

The country polygons are merged into one land outline so that only coasts
remain (no land borders). Points are sampled at equal distances along the
coast lines and written as 4-byte records of two 16-bit signed
little-endian numbers:
    file column = round((longitude + 180) * 640 / 360), 640 wrapping to 0
    file row    = round(175 - 2 * latitude)   (half degrees from 87.5 N)
Points beyond 87.5 degrees north or south are dropped, as are the edges the
data set draws along the date line and the South Pole (they are not coast).
Consecutive equal records are written once. The sample spacing is chosen so
that the file holds exactly TARGET records, for which the loader's progress
display is laid out.

Usage: tools/make_map.py [OUTPUT]   (default: data/ZENTRACK.MAP beside tools/)
The output is the same on every run for the same input data.
"""

import math
import struct
import sys
from pathlib import Path

import geopandas
from shapely.geometry import MultiPolygon, Polygon
from shapely.ops import unary_union

TARGET = 7527
MAX_LATITUDE = 87.5


def land_rings():
    """Exterior and interior rings of the merged land, in a fixed order."""
    world = geopandas.read_file(geopandas.datasets.get_path("naturalearth_lowres"))
    land = unary_union(list(world.geometry))
    polygons = list(land.geoms) if isinstance(land, MultiPolygon) else [land]
    rings = []
    for polygon in polygons:
        assert isinstance(polygon, Polygon)
        rings.append(list(polygon.exterior.coords))
        for interior in polygon.interiors:
            rings.append(list(interior.coords))
    # The order of the union's parts depends on the geometry library; sort
    # by the ring's westernmost, then southernmost vertex for a stable file.
    rings.sort(key=lambda ring: min((round(x, 9), round(y, 9)) for x, y in ring))
    return rings


def is_artificial(a, b):
    """An edge along the date line or the pole line of the data set."""
    on_date_line = abs(abs(a[0]) - 180.0) < 1e-9 and abs(abs(b[0]) - 180.0) < 1e-9
    on_pole = a[1] < -89.999 and b[1] < -89.999
    return on_date_line or on_pole


def segments(rings):
    """Coast segments in map units (file columns and rows), with lengths."""
    out = []
    for ring in rings:
        for a, b in zip(ring, ring[1:]):
            if is_artificial(a, b):
                continue
            ax, ay = (a[0] + 180.0) * 640.0 / 360.0, 175.0 - 2.0 * a[1]
            bx, by = (b[0] + 180.0) * 640.0 / 360.0, 175.0 - 2.0 * b[1]
            length = math.hypot(bx - ax, by - ay)
            if length > 0.0:
                out.append((ax, ay, bx, by, length))
    return out


def record(x, y):
    """The file record of a point in map units, or None beyond 87.5 N/S."""
    row = round(y)
    if row < 0 or row > 2 * 175:
        return None
    column = round(x) % 640
    return column, row


def sample(segs, count):
    """Records at equal spacing (total length / count) along the segments."""
    total = sum(s[4] for s in segs)
    step = total / count
    records = []
    position = step / 2.0  # distance along the current segment of the next point
    for ax, ay, bx, by, length in segs:
        while position < length:
            t = position / length
            r = record(ax + (bx - ax) * t, ay + (by - ay) * t)
            if r is not None and (not records or records[-1] != r):
                records.append(r)
            position += step
        position -= length
    return records


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parent.parent / "data" / "ZENTRACK.MAP"
    segs = segments(land_rings())
    # Dropping repeated records removes a few points, so take the smallest
    # number of samples that leaves exactly TARGET records. The result is not
    # monotonic in the number of samples; should no count hit TARGET within
    # the search range, the first count above it is cut to TARGET.
    records = None
    fallback = None
    # Start a little below the count that the loss at TARGET samples suggests.
    start = max(TARGET, TARGET * TARGET // len(sample(segs, TARGET)) - 100)
    for count in range(start, 2 * TARGET):
        candidate = sample(segs, count)
        if len(candidate) == TARGET:
            records = candidate
            break
        if fallback is None and len(candidate) > TARGET:
            fallback = candidate[:TARGET]
    if records is None:
        records = fallback
    with open(output, "wb") as f:
        for column, row in records:
            f.write(struct.pack("<hh", column, row))
    print(f"{len(records)} records written to {output}")


if __name__ == "__main__":
    main()
