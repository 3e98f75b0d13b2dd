#!/usr/bin/env python3
"""End-to-end tests of "zentrack track SATELLITE" in the headless front end,
against an HTTP server that the test starts on 127.0.0.1 (nothing else is
ever asked). The program clock is 2027-01-03 12:00:00 UTC throughout.

Usage: test_track.py PATH-TO-ZENTRACK
"""
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
ZENTRACK = None
CLOCK = "2027-01-03T12:00:00"

HEADER = (b"OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
          b"ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,"
          b"REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT\r\n")
# The ISS a day and a half before the program clock, and a piece of debris
# whose name holds "ISS" too.
ISS_ROW = (b"ISS (ZARYA),1998-067A,2027-01-02T00:00:00.000000,15.49815123,.0004211,51.6393,123.4567,87.6543,"
           b"272.4987,0,U,25544,999,49321,.23456E-3,.00012345,0\r\n")
DEBRIS_ROW = (b"ISS DEB,1998-067XY,2027-01-01T12:00:00.000000,15.90000000,.0010000,51.6400,100.0000,90.0000,"
              b"270.0000,0,U,49999,999,1234,.5E-3,.0002,0\r\n")

# ZENTRACK.INI without a mission, UTC offset 0 (so that no dialog asks).
SETTINGS = (b'""\r\n0,0\r\n0,0\r\n0\r\n0,0\r\n0,-1\r\n0,0,0\r\n0,"",""\r\n'
            b'"Kelmarsh, CA",-118.4,33.8,186\r\n9049,1,0,0," UTC"\r\n')


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        self.server.requests.append(self.path)
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        # The service's name search takes any case.
        name = query.get("NAME", [""])[0].upper()
        if query.get("CATNR") == ["25544"]:
            body = HEADER + ISS_ROW
        elif name == "ISS":
            body = HEADER + ISS_ROW + DEBRIS_ROW
        elif name == "ZARYA":
            body = HEADER + ISS_ROW
        else:
            body = b"No GP data found\n"
        self.send_response(200)
        self.send_header("Content-Type", "text/csv")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class TrackTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.work = os.path.join(self.dir, "work")
        os.mkdir(self.work)
        with open(os.path.join(self.work, "ZENTRACK.INI"), "wb") as f:
            f.write(SETTINGS)
        shutil.copy(os.path.join(DATA, "ZENTRACK.CTY"), self.work)
        self.env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
        self.env.update(HOME=self.dir, XDG_CACHE_HOME=os.path.join(self.dir, "cache"), NO_PROXY="*")
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.server.requests = []
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = "http://127.0.0.1:%d/gp.php" % self.server.server_address[1]
        # A port with no server: the network is away.
        self.nowhere = "http://127.0.0.1:9/gp.php"

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.dir)

    def track(self, *args, keys="wait:30 text:track.txt ENTER text:menu.txt ESC", base=None):
        command = [ZENTRACK, "track", *args, "--base-url", base or self.base, "--timeout", "5",
                   "--display", "headless", "--clock", CLOCK, "--data-dir", DATA, "--keys", keys]
        return subprocess.run(command, cwd=self.work, env=self.env, capture_output=True, text=True, timeout=120)

    def read(self, name):
        with open(os.path.join(self.work, name), "rb") as f:
            return f.read().decode("latin-1")

    def copy_sample(self, name):
        shutil.copy(os.path.join(DATA, name), self.work)

    def assert_tracking(self, dump, name):
        self.assertIn("Satellite:    " + name, dump)
        self.assertIn("mode 640x480x16", dump)

    def test_no_local_set_is_fetched_into_its_number_and_tracked(self):
        r = self.track("25544", "--site", "Berlin")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.server.requests, ["/gp.php?CATNR=25544&FORMAT=csv"])
        self.assertIn("zentrack track: wrote ISS (ZARYA) (25544) to 25544.TXT in %s\n" % self.work, r.stderr)
        saved = self.read("25544.TXT")
        self.assertIn("\r\nISS (ZARYA)\r\n1 25544U ", saved)
        dump = self.read("track.txt")
        self.assert_tracking(dump, "ISS (ZARYA)      [25544]")
        self.assertIn("Location:   Berlin, Germany", dump)
        self.assertIn("Select desired function", self.read("menu.txt"))
        # The mission and the site are saved on quit, as after F2.
        settings = self.read("ZENTRACK.INI")
        self.assertIn('\r\n1,"25544.TXT","ISS (ZARYA)"\r\n"Berlin, Germany",13.3667,52.5,0\r\n', settings)

    def test_a_fresh_local_set_needs_no_request(self):
        self.assertEqual(self.track("25544").returncode, 0)
        os.remove(os.path.join(self.dir, "cache", "zentrack", os.listdir(os.path.join(self.dir, "cache", "zentrack"))[0]))
        self.server.requests.clear()
        for query in ("25544", "zarya", "iss (zarya)"):
            with self.subTest(query=query):
                r = self.track(query)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(self.server.requests, [])
                self.assertIn("zentrack track: tracking ISS (ZARYA) (25544) of 25544.TXT in %s\n" % self.work, r.stderr)
                self.assert_tracking(self.read("track.txt"), "ISS (ZARYA)")

    def test_a_stale_local_set_is_fetched_again(self):
        self.copy_sample("ISS.TXT")
        r = self.track("25544")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(self.server.requests), 1)
        self.assert_tracking(self.read("track.txt"), "ISS (ZARYA)      [25544]")
        self.assertTrue(self.read("ISS.TXT").startswith("ISS (ZARYA)\r\n1 25544U 98067A   19366."),
                        "the shipped sample is left as it was")

    def test_a_stale_local_set_without_network_is_tracked_after_the_notice(self):
        self.copy_sample("ISS.TXT")
        r = self.track("25544", base=self.nowhere,
                       keys="wait:30 text:notice.txt SPACE wait:30 text:track.txt ENTER ESC")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("zentrack track: no current elements could be fetched; tracking the set of ISS.TXT", r.stderr)
        notice = self.read("notice.txt")
        self.assertIn(" The elements of ISS (ZARYA) are 2558 days old.", notice)
        self.assertIn(" Epoch: 01/01/2020  19:42:47 UTC", notice)
        self.assertIn("zentrack elements fetch --catnr 25544", notice)
        self.assertIn("Press any key", notice)
        self.assert_tracking(self.read("track.txt"), "ISS (ZARYA)        [ISS]")

    def test_no_network_and_no_set_is_one_clear_line(self):
        r = self.track("25544", base=self.nowhere)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, "")
        self.assertIn("zentrack track: no element set of '25544' in the working folder %s and none could be "
                      "fetched\n" % self.work, r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.work, "track.txt")))

    def test_a_name_of_several_satellites_lists_them(self):
        r = self.track("iss")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(self.server.requests, ["/gp.php?NAME=iss&FORMAT=csv"])
        self.assertIn("zentrack track: 'iss' fits 2 satellites; give one of these catalogue numbers or its whole "
                      "name:\n   25544  ISS (ZARYA)\n   49999  ISS DEB\n", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.work, "25544.TXT")))

    def test_a_file_of_other_sets_is_never_written(self):
        with open(os.path.join(DATA, "VANGUARD.TXT"), "rb") as f:
            other = f.read()
        with open(os.path.join(self.work, "25544.TXT"), "wb") as f:
            f.write(other)
        r = self.track("25544")
        self.assertEqual(r.returncode, 1)
        self.assertIn("25544.TXT in %s holds other element sets and is left as it is" % self.work, r.stderr)
        with open(os.path.join(self.work, "25544.TXT"), "rb") as f:
            self.assertEqual(f.read(), other)


if __name__ == "__main__":
    ZENTRACK = os.path.abspath(sys.argv.pop(1))
    unittest.main()
