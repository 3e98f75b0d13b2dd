#!/usr/bin/env python3
"""End-to-end tests of "zentrack elements fetch" against HTTP and HTTPS
servers that the test starts on 127.0.0.1 (nothing else is ever asked).

Usage: test_elements_fetch.py PATH-TO-ZENTRACK
"""
import csv
import http.server
import os
import shutil
import stat
import ssl
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
OMM = os.path.normpath(os.path.join(HERE, "..", "orbit", "fixtures", "omm"))
ZENTRACK = None

with open(os.path.join(OMM, "objects.csv"), "rb") as f:
    CSV = f.read()
with open(os.path.join(OMM, "objects.json"), "rb") as f:
    JSON = f.read()
CSV_HEADER, *CSV_ROWS = CSV.split(b"\r\n")
CSV_ROWS = [r for r in CSV_ROWS if r]


def row_for(catnr):
    column = CSV_HEADER.decode().split(",").index("NORAD_CAT_ID")
    for r in CSV_ROWS:
        if next(csv.reader([r.decode()]))[column] == catnr:
            return CSV_HEADER + b"\r\n" + r + b"\r\n"
    return b"No GP data found\n"


def without_download_time(text):
    return b"".join(line for line in text.splitlines(keepends=True) if not line.startswith(b"- Downloaded "))


class Handler(http.server.BaseHTTPRequestHandler):
    """Answers by path; records every request on the server object."""

    def log_message(self, *args):
        pass

    def send(self, status, body, ctype="text/plain", length=None):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.server.requests.append((self.path, self.headers.get("User-Agent", "")))
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/csv":
            self.send(200, CSV, "text/csv")
        elif url.path == "/json":
            self.send(200, JSON, "application/json")
        elif url.path.startswith("/status/"):
            self.send(int(url.path[8:]), b"error page\n")
        elif url.path == "/cut":
            self.send(200, CSV[: len(CSV) // 2], "text/csv", length=len(CSV))
        elif url.path == "/html":
            self.send(200, b"<!DOCTYPE html>\n<html><body>Maintenance</body></html>\n", "text/html")
        elif url.path == "/xhtml":
            self.send(200, b'<?xml version="1.0"?>\n<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN" "x">\n'
                      b'<html xmlns="http://www.w3.org/1999/xhtml"><body>Maintenance</body></html>\n', "text/html")
        elif url.path == "/satcat":
            self.send(200, b"OBJECT_NAME,OBJECT_ID,NORAD_CAT_ID,EPOCH,LAUNCH_DATE\r\n", "text/csv")
        elif url.path == "/empty":
            self.send(200, CSV_HEADER + b"\r\n", "text/csv")
        elif url.path == "/nodata":
            self.send(200, b"No GP data found\n")
        elif url.path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", str(len(CSV)))
            self.end_headers()
            self.wfile.write(CSV[:100])
            self.wfile.flush()
            self.server.release.wait(30)  # until the test ends
        elif url.path == "/every/gp.php":
            # A service that answers every query with all its objects.
            self.send(200, CSV, "text/csv")
        elif url.path == "/gp.php" and query.get("FORMAT") == ["csv"]:
            if "CATNR" in query:
                self.send(200, row_for(query["CATNR"][0]), "text/csv")
            elif query.get("GROUP") == ["stations"]:
                self.send(200, CSV, "text/csv")
            else:
                self.send(200, b"No GP data found\n")
        else:
            self.send(404, b"not found\n")


def start_server(tls_context=None):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.requests = []
    server.release = threading.Event()
    if tls_context:
        server.socket = tls_context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class FetchTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.work = os.path.join(self.dir, "work")
        os.mkdir(self.work)
        self.env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
        self.env.update(HOME=self.dir, XDG_CACHE_HOME=os.path.join(self.dir, "cache"), NO_PROXY="*")
        self.server = start_server()
        self.base = "http://127.0.0.1:%d" % self.server.server_address[1]

    def tearDown(self):
        self.server.release.set()
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.dir)

    def run_zentrack(self, *args):
        return subprocess.run([ZENTRACK, "elements", *args], cwd=self.work, env=self.env,
                              capture_output=True, text=True, timeout=60)

    def read(self, name):
        with open(os.path.join(self.work, name), "rb") as f:
            return f.read()

    def converted(self, source):
        r = subprocess.run([ZENTRACK, "elements", "convert", source, "--out", "REF.TXT"],
                           cwd=self.dir, capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(self.dir, "REF.TXT"), "rb") as f:
            return f.read()

    def test_csv_and_json_answers_give_the_converted_file(self):
        expected = self.converted(os.path.join(OMM, "objects.csv"))
        for path in ("/csv", "/json"):
            with self.subTest(path=path):
                r = self.run_zentrack("fetch", "--url", self.base + path, "--out", "NEW.TXT")
                self.assertEqual(r.returncode, 0, r.stderr)
                text = self.read("NEW.TXT")
                lines = text.split(b"\r\n")
                self.assertEqual(lines[0], b"- Source: " + (self.base + path).encode())
                self.assertTrue(lines[1].startswith(b"- Downloaded ") and lines[1].endswith(b" UTC"))
                self.assertEqual(b"\r\n".join(lines[2:]), expected)
                # The object above 339999 is named in one warning line.
                warnings = [l for l in r.stderr.splitlines() if "warning" in l]
                self.assertEqual(len(warnings), 1)
                self.assertIn("340000", warnings[0])
                self.assertIn("TOO BIG OBJECT", warnings[0])
        self.assertTrue(all(ua.startswith("ZENTRACK/") for _, ua in self.server.requests))

    def test_failures_leave_the_old_file_as_it_was(self):
        old = b"OLD SET\r\n1 00005U 58002B   20287.20333880 -.00000016  00000-0 -22483-4 0  9998\r\n"
        cases = [
            ("/status/404", [], "HTTP 404"),
            ("/status/429", [], "HTTP 429"),
            ("/status/500", [], "HTTP 500"),
            ("/status/403", [], "HTTP 403"),
            ("/cut", [], "cut short"),
            ("/html", [], "HTML page"),
            ("/xhtml", [], "the answer is an HTML page, not element data"),
            ("/satcat", [], "a CSV table without the columns of element sets (no MEAN_MOTION)"),
            ("/empty", [], "empty result"),
            ("/nodata", [], "empty result"),
            ("/status/200", [], "no element data"),
            ("/stall", ["--timeout", "1"], "timed out"),
            ("/nowhere", [], "HTTP 404"),
        ]
        for path, extra, message in cases:
            with self.subTest(path=path):
                with open(os.path.join(self.work, "KEEP.TXT"), "wb") as f:
                    f.write(old)
                r = self.run_zentrack("fetch", "--url", self.base + path, "--out", "KEEP.TXT", *extra)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
                self.assertIn(message, r.stderr)
                self.assertEqual(self.read("KEEP.TXT"), old)
                self.assertEqual(sorted(os.listdir(self.work)), ["KEEP.TXT"])

    def test_a_second_fetch_within_two_hours_comes_from_the_cache(self):
        args = ("fetch", "--catnr", "25544,123456", "--base-url", self.base + "/gp.php")
        r = self.run_zentrack(*args)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual([p for p, _ in self.server.requests],
                         ["/gp.php?CATNR=25544&FORMAT=csv", "/gp.php?CATNR=123456&FORMAT=csv"])
        first = self.read("25544.TXT")
        self.assertIn(b"\r\nISS (ZARYA)\r\n", first)
        self.assertIn(b"\r\n1 C3456U ", first)

        # Whatever --out names, the same request is answered from the cache.
        r = self.run_zentrack(*args, "--out", "OTHER.TXT")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(self.server.requests), 2)
        self.assertEqual(self.read("OTHER.TXT"), first)

        r = self.run_zentrack(*args, "--force")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(self.server.requests), 4)

        # A cache entry of three hours ago is stale.
        cache = os.path.join(self.dir, "cache", "zentrack")
        for name in os.listdir(cache):
            path = os.path.join(cache, name)
            with open(path, "rb") as f:
                magic, stamp, rest = f.read().split(b"\n", 2)
            with open(path, "wb") as f:
                f.write(magic + b"\n" + str(int(stamp) - 3 * 3600).encode() + b"\n" + rest)
        r = self.run_zentrack(*args)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(self.server.requests), 6)

    def test_group_query_names_the_file_and_update_fetches_every_object_again(self):
        r = self.run_zentrack("fetch", "--group", "stations", "--base-url", self.base + "/gp.php")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.server.requests[0][0], "/gp.php?GROUP=stations&FORMAT=csv")
        self.assertIn(b"STARLINK-31234", self.read("STATIONS.TXT"))

        # An object the service no longer has keeps its old set.
        gone = b"VANGUARD 1\r\n1 00005U 58002B   20287.20333880 -.00000016  00000-0 -22483-4 0  9998\r\n" \
               b"2 00005  34.2443 225.5254 1845686 162.2516 205.2356 10.84869164218149\r\n"
        with open(os.path.join(self.work, "STATIONS.TXT"), "ab") as f:
            f.write(gone)
        r = self.run_zentrack("fetch", "--update", "STATIONS.TXT", "--base-url", self.base + "/gp.php")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual([p for p, _ in self.server.requests[1:]],
                         ["/gp.php?CATNR=25544&FORMAT=csv", "/gp.php?CATNR=123456&FORMAT=csv",
                          "/gp.php?CATNR=339999&FORMAT=csv", "/gp.php?CATNR=5&FORMAT=csv"])
        self.assertIn("no data for 5", r.stderr)
        body = self.read("STATIONS.TXT").split(b"\r\n", 2)[2]
        self.assertEqual(body, self.converted(os.path.join(OMM, "objects.csv")) + gone)

    def test_update_keeps_only_the_object_asked_for(self):
        r = self.run_zentrack("fetch", "--catnr", "25544", "--base-url", self.base + "/gp.php", "--out", "MY.TXT")
        self.assertEqual(r.returncode, 0, r.stderr)
        gone = b"VANGUARD 1\r\n1 00005U 58002B   20287.20333880 -.00000016  00000-0 -22483-4 0  9998\r\n" \
               b"2 00005  34.2443 225.5254 1845686 162.2516 205.2356 10.84869164218149\r\n"
        with open(os.path.join(self.work, "MY.TXT"), "ab") as f:
            f.write(gone)
        before = self.read("MY.TXT").split(b"\r\n", 2)[2]
        r = self.run_zentrack("fetch", "--update", "MY.TXT", "--base-url", self.base + "/every/gp.php", "--force")
        self.assertEqual(r.returncode, 0, r.stderr)
        # The answer for 25544 held three more objects; the one for 5 none
        # of that number: its old set stays.
        self.assertEqual(self.read("MY.TXT").split(b"\r\n", 2)[2], before)
        warnings = [l for l in r.stderr.splitlines() if "warning" in l]
        self.assertIn("the answer for 25544 also held 3 other objects, left out", r.stderr)
        self.assertIn("the answer for 5 also held 4 other objects, left out", r.stderr)
        self.assertIn("no data for 5; its old set is kept", r.stderr)
        self.assertIn("wrote 2 element sets", r.stderr)
        self.assertTrue(all("25544" in l or " 5" in l or "340000" in l for l in warnings), warnings)

    def cache_files(self):
        cache = os.path.join(self.dir, "cache", "zentrack")
        return [os.path.join(cache, n) for n in sorted(os.listdir(cache))]

    def test_only_regular_files_are_replaced(self):
        def fifo(path):
            os.mkfifo(path)
            return True

        def device(path):
            if os.getuid() != 0:
                return False
            os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
            return True

        def folder(path):
            os.mkdir(path)
            return True

        for kind, make, message in (("FIFO", fifo, "a FIFO"), ("character device", device, "a character device"),
                                    ("folder", folder, "a folder")):
            with self.subTest(kind=kind):
                path = os.path.join(self.work, "SPECIAL")
                if not make(path):
                    print("skipped: no %s without root" % kind)
                    continue
                before = os.lstat(path).st_mode
                r = self.run_zentrack("fetch", "--url", self.base + "/csv", "--out", "SPECIAL")
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(message, r.stderr)
                self.assertEqual(os.lstat(path).st_mode, before)
                self.assertEqual(os.listdir(self.work), ["SPECIAL"])
                (os.rmdir if kind == "folder" else os.unlink)(path)

    def test_the_cache_is_private_and_follows_no_links(self):
        args = ("fetch", "--url", self.base + "/csv", "--out", "NEW.TXT")
        self.assertEqual(self.run_zentrack(*args).returncode, 0)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.join(self.dir, "cache", "zentrack")).st_mode), 0o700)
        [entry] = self.cache_files()
        victim = os.path.join(self.dir, "victim")
        with open(victim, "wb") as f:
            f.write(b"precious\n")
        os.unlink(entry)
        os.symlink(victim, entry)
        r = self.run_zentrack(*args)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(self.server.requests), 2)  # the link was no cache
        with open(victim, "rb") as f:
            self.assertEqual(f.read(), b"precious\n")
        self.assertFalse(os.path.islink(entry))

    def test_a_cache_cut_short_is_downloaded_again(self):
        args = ("fetch", "--url", self.base + "/csv", "--out", "NEW.TXT")
        self.assertEqual(self.run_zentrack(*args).returncode, 0)
        first = self.read("NEW.TXT")
        [entry] = self.cache_files()
        with open(entry, "rb") as f:
            text = f.read()
        # Cut after the second line of the body: two sets fewer, still CSV.
        with open(entry, "wb") as f:
            f.write(text[: text.index(b"\r\n", text.index(b"ISS (ZARYA)")) + 2])
        r = self.run_zentrack(*args)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(self.server.requests), 2)
        self.assertNotIn("from the cache", r.stderr)
        # The same sets; only the time of the new download may differ.
        self.assertEqual(without_download_time(self.read("NEW.TXT")), without_download_time(first))

    def test_credentials_of_an_address_are_written_nowhere(self):
        url = "http://user:secret@127.0.0.1:%d/csv" % self.server.server_address[1]
        r = self.run_zentrack("fetch", "--url", url, "--out", "NEW.TXT")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"- Source: http://127.0.0.1:", self.read("NEW.TXT"))
        self.assertNotIn(b"secret", self.read("NEW.TXT"))
        for entry in self.cache_files():
            with open(entry, "rb") as f:
                self.assertNotIn(b"secret", f.read())

    def test_a_cache_folder_that_cannot_be_made_is_named_once(self):
        with open(os.path.join(self.dir, "cache"), "wb") as f:
            f.write(b"a file where the folder belongs\n")
        r = self.run_zentrack("fetch", "--url", self.base + "/csv", "--out", "NEW.TXT")
        self.assertEqual(r.returncode, 0, r.stderr)
        warnings = [l for l in r.stderr.splitlines() if "cache" in l]
        self.assertEqual(len(warnings), 1, r.stderr)
        self.assertIn("cannot be used", warnings[0])

    def test_arguments(self):
        for args in (["fetch", "--url", self.base + "/csv"], ["fetch"], ["fetch", "--group", "a", "--name", "b"],
                     ["fetch", "--catnr", "25544,x"], ["fetch", "--intdes", "98-067"], ["convert"],
                     ["fetch", "--update", "A.TXT", "--out", "B.TXT"], ["fetch", "--group", "a", "--timeout", "0"]):
            with self.subTest(args=args):
                self.assertEqual(self.run_zentrack(*args).returncode, 2)
        r = self.run_zentrack("--help")
        self.assertEqual(r.returncode, 0)
        self.assertIn("elements fetch", r.stdout)
        self.assertIn("elements convert", r.stdout)
        self.assertEqual(self.server.requests, [])


class HttpsTest(unittest.TestCase):
    def test_a_private_certificate_is_taken_only_with_cacert(self):
        if not shutil.which("openssl"):
            self.skipTest("openssl is not installed")
        with tempfile.TemporaryDirectory() as d:
            cert, key = os.path.join(d, "cert.pem"), os.path.join(d, "key.pem")
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                            "-keyout", key, "-out", cert], check=True, capture_output=True)
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(cert, key)
            server = start_server(context)
            url = "https://127.0.0.1:%d/csv" % server.server_address[1]
            env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
            env.update(HOME=d, XDG_CACHE_HOME=os.path.join(d, "cache"), NO_PROXY="*")
            try:
                run = lambda *extra: subprocess.run(
                    [ZENTRACK, "elements", "fetch", "--url", url, "--out", "TLS.TXT", "--force", *extra],
                    cwd=d, env=env, capture_output=True, text=True, timeout=60)
                r = run()
                self.assertEqual(r.returncode, 1)
                self.assertIn("certificate", r.stderr)
                self.assertFalse(os.path.exists(os.path.join(d, "TLS.TXT")))
                r = run("--cacert", cert)
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(os.path.join(d, "TLS.TXT"), "rb") as f:
                    self.assertIn(b"ISS (ZARYA)", f.read())
            finally:
                server.shutdown()
                server.server_close()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    ZENTRACK = os.path.abspath(sys.argv.pop())
    unittest.main(verbosity=1)
