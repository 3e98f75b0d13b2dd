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


def require(module, package):
    """Imports module; a test whose library is not installed is skipped.

    The Debian package lives in the system interpreter's folder, which
    another python3 on the path may not search, so that folder is tried
    too.
    """
    try:
        return importlib.import_module(module)
    except ImportError:
        sys.path.append("/usr/lib/python3/dist-packages")
        try:
            return importlib.import_module(module)
        except ImportError:
            skip("%s is not installed" % package)
