#!/usr/bin/env python3
"""Generates data/ZENTRACK.CTY, the city file of the observer-site dialog.

The cities are the zone cities of the time zone database (tzdata, public
domain), which Debian ships in /usr/share/zoneinfo: zone.tab gives each
zone's country code and the position of its principal city in ISO 6709
form, iso3166.tab the country names. The database has no elevations, so
every generated record has elevation 0. The file starts with the three
built-in sites of the dialog, then the zone cities sorted by name.

Records: "City, Country",longitude,latitude,elevation with CR LF line ends;
numbers in the program's bare number form (no blanks, no decimal point for
whole values, no zero before the point). The output depends only on the
input files, so running the script twice gives the same bytes.

Usage: make_cities.py [--zoneinfo DIR] [--output FILE]
"""

import argparse
import os
import sys

BUILT_IN_SITES = [
    ('Kelmarsh, CA', -118.4, 33.8, 186),
    ('Calaveras County, CA', -120.5666667, 38.15, 402),
    ('Johnson Space Center, TX', -95.35, 29.767, 0),
]


def bare_number(value):
    """A number as the program writes it into its item files."""
    if value == int(value):
        return str(int(value))
    text = repr(value)
    if 'e' in text:
        raise ValueError('number needs an exponent: %r' % value)
    if text.startswith('0.'):
        text = text[1:]
    elif text.startswith('-0.'):
        text = '-' + text[2:]
    return text


def iso6709_part(text, degree_digits):
    """Degrees of one signed ISO 6709 coordinate: +DDMM, +DDMMSS (latitude)
    or +DDDMM, +DDDMMSS (longitude)."""
    sign = -1.0 if text[0] == '-' else 1.0
    digits = text[1:]
    if not digits.isdigit() or len(digits) not in (degree_digits + 2, degree_digits + 4):
        raise ValueError('bad coordinate %r' % text)
    degrees = int(digits[:degree_digits])
    minutes = int(digits[degree_digits:degree_digits + 2])
    seconds = int(digits[degree_digits + 2:] or '0')
    return sign * (degrees + minutes / 60.0 + seconds / 3600.0)


def split_iso6709(text):
    """(latitude, longitude) of a coordinate pair such as -3352+15113."""
    cut = max(text.rfind('+'), text.rfind('-'))
    if cut <= 0:
        raise ValueError('bad coordinates %r' % text)
    return iso6709_part(text[:cut], 2), iso6709_part(text[cut:], 3)


def table_rows(path):
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if line and not line.startswith('#'):
                yield line.split('\t')


def zone_cities(zoneinfo):
    countries = {row[0]: row[1] for row in table_rows(os.path.join(zoneinfo, 'iso3166.tab'))}
    cities = []
    for row in table_rows(os.path.join(zoneinfo, 'zone.tab')):
        code, coordinates, zone = row[0], row[1], row[2]
        city = zone.rsplit('/', 1)[-1].replace('_', ' ')
        name = '%s, %s' % (city, countries.get(code, code))
        latitude, longitude = split_iso6709(coordinates)
        cities.append((name.replace('"', "'"), round(longitude, 4), round(latitude, 4), 0))
    cities.sort(key=lambda c: (c[0].upper(), c[0]))
    return cities


def city_file_text(records):
    lines = []
    for name, longitude, latitude, elevation in records:
        lines.append('"%s",%s,%s,%s\r\n' % (name, bare_number(longitude), bare_number(latitude),
                                           bare_number(elevation)))
    return ''.join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description='Generate the ZENTRACK.CTY city file.')
    parser.add_argument('--zoneinfo', default='/usr/share/zoneinfo',
                        help='folder holding zone.tab and iso3166.tab (Debian package tzdata)')
    parser.add_argument('--output', default=os.path.join(here, '..', 'data', 'ZENTRACK.CTY'))
    args = parser.parse_args()
    text = city_file_text(BUILT_IN_SITES + zone_cities(args.zoneinfo))
    # The program shows texts in code page 437; a few country names need it
    # (Cote d'Ivoire, Curacao with their accents).
    with open(args.output, 'wb') as f:
        f.write(text.encode('cp437'))
    print('%s: %d records' % (args.output, text.count('\r\n')), file=sys.stderr)


if __name__ == '__main__':
    main()
