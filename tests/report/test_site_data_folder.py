#!/usr/bin/env python3
"""The batch commands find a city of --site in ZENTRACK.CTY of the data
folders when the working folder has none, as the tracker does: a user who
runs "zentrack passes --site Berlin" from any folder gets Berlin.

Usage: test_site_data_folder.py PATH-TO-ZENTRACK
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ZENTRACK = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "zentrack"
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


class SiteFromTheDataFolders(unittest.TestCase):
    def test_a_city_of_the_data_folder(self):
        with tempfile.TemporaryDirectory() as top:
            work = os.path.join(top, "work")
            share = os.path.join(top, "share", "zentrack")
            os.makedirs(work)
            os.makedirs(share)
            shutil.copy(os.path.join(DATA, "ISS.TXT"), work)
            # A city that only this data folder's file knows.
            with open(os.path.join(share, "ZENTRACK.CTY"), "wb") as f:
                f.write(b'"Testville, Nowhere",12.5,47.25,300\r\n')
            env = dict(os.environ, HOME=top, XDG_DATA_HOME=os.path.join(top, "share"))
            r = subprocess.run([ZENTRACK, "passes", "--elements", "ISS.TXT", "--satellite", "ISS", "--site",
                                "testville", "--start", "2020-01-01T00:00:00Z", "--days", "1"],
                               cwd=work, env=env, capture_output=True, text=True, timeout=60)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("over Testville, Nowhere", r.stdout)
            self.assertIn("47.2500 N  12.5000 E  300 m", r.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
