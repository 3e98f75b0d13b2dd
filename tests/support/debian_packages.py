"""The Debian-packaged reference libraries that the scripted tests use."""
import importlib
import os
import sys

# The status by which a test tells CTest that it could not run (the tests'
# SKIP_RETURN_CODE in CMakeLists.txt).
SKIPPED = 77


def skip(reason):
    """Ends a test that cannot run. CTest shows it as skipped, not passed;
    with ZENTRACK_REQUIRE_ALL_TESTS set (continuous integration installs
    every package the tests use) it fails instead."""
    if os.environ.get("ZENTRACK_REQUIRE_ALL_TESTS"):
        print("FAIL: %s (ZENTRACK_REQUIRE_ALL_TESTS is set)" % reason)
        sys.exit(1)
    print("skipped: %s" % reason)
    sys.exit(SKIPPED)


TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def require(module, package):
    """Imports module; a test whose library is not installed is skipped.

    The folders of the tests are left out of the search while it imports:
    tests/orbit/sgp4/ (the tests of src/orbit/sgp4/) would otherwise stand
    for python3-sgp4's package of the same name. The Debian package lives
    in the system interpreter's folder, which another python3 on the path
    may not search, so that folder is tried too.
    """
    saved = sys.path
    sys.path = [p for p in saved if not os.path.realpath(p or ".").startswith(TESTS + os.sep)]
    try:
        try:
            return importlib.import_module(module)
        except ImportError:
            sys.path.append("/usr/lib/python3/dist-packages")
            try:
                return importlib.import_module(module)
            except ImportError:
                skip("%s is not installed" % package)
    finally:
        sys.path = saved + [p for p in sys.path if p not in saved]
