#!/usr/bin/python3
"""Generates data/ZENTRACK.CST, the coastlines of the world map picture
(zentrack map).

Source: Natural Earth 1:110m Cultural Vectors, "Admin 0 - Countries"
(ne_110m_admin_0_countries, Natural Earth version 5.1), as shipped in
Debian's python3-geopandas 0.12 as the dataset "naturalearth_lowres" -- the
same source as data/ZENTRACK.MAP (tools/make_map.py). Another copy of the
data set, as a shapefile or GeoJSON file, can be given instead.
Natural Earth data is in the public domain (https://www.naturalearthdata.com/).

The country polygons are merged into one land outline so that only coasts
remain (no land borders). The edges the data set draws along the date line
and along the South Pole are left out (they are not coast), which splits a
ring there into open lines. The file is text: one line per point,
"longitude latitude" in degrees with three decimals (east and north
positive), and an empty line after each coastline. Lines starting with '#'
are comments. The output is the same on every run for the same input data.

Usage: tools/make_coasts.py [--source FILE] [OUTPUT]
    (default output: data/ZENTRACK.CST beside tools/)
"""

import sys
from pathlib import Path

import geopandas
from shapely.geometry import MultiPolygon, Polygon
from shapely.ops import unary_union


def land_rings(source):
    """Exterior and interior rings of the merged land, in a fixed order."""
    path = source or geopandas.datasets.get_path("naturalearth_lowres")
    world = geopandas.read_file(path)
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


def coast_lines(rings):
    """The rings as open lines of coast, cut where an artificial edge was."""
    lines = []
    for ring in rings:
        # Start the walk after an artificial edge, if any, so that the coast
        # on both sides of the ring's first point stays one line.
        edges = list(zip(ring, ring[1:]))
        cut = next((k for k, (a, b) in enumerate(edges) if is_artificial(a, b)), None)
        if cut is not None:
            edges = edges[cut + 1:] + edges[:cut + 1]
        current = []
        for a, b in edges:
            if is_artificial(a, b):
                if len(current) > 1:
                    lines.append(current)
                current = []
                continue
            if not current:
                current.append(a)
            current.append(b)
        if len(current) > 1:
            lines.append(current)
    return lines


def main():
    args = sys.argv[1:]
    source = None
    if len(args) >= 2 and args[0] == "--source":
        source = args[1]
        args = args[2:]
    output = Path(args[0]) if args else Path(__file__).resolve().parent.parent / "data" / "ZENTRACK.CST"
    lines = coast_lines(land_rings(source))
    points = 0
    with open(output, "w", encoding="ascii", newline="\n") as f:
        f.write("# ZENTRACK coastlines: Natural Earth 1:110m (public domain), merged land outline.\n")
        f.write("# Made by tools/make_coasts.py. One point per line: longitude latitude (degrees);\n")
        f.write("# an empty line ends a coastline.\n")
        for line in lines:
            last = None
            for x, y in line:
                text = f"{x:.3f} {y:.3f}".replace("-0.000", "0.000")
                if text != last:
                    f.write(text + "\n")
                    points += 1
                last = text
            f.write("\n")
    print(f"{len(lines)} coastlines, {points} points written to {output}")


if __name__ == "__main__":
    main()
