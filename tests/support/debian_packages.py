"""The Debian-packaged reference libraries that the scripted tests use."""
import importlib
import sys


def require(module, package):
    """Imports module; a test whose library is not installed is skipped.

    The Debian package lives in the system interpreter's folder, which
    another python3 on the path may not search, so that folder is tried
    too. Without the package the test prints why and ends with status 0.
    """
    try:
        return importlib.import_module(module)
    except ImportError:
        sys.path.append("/usr/lib/python3/dist-packages")
        try:
            return importlib.import_module(module)
        except ImportError:
            print("skipped: %s is not installed" % package)
            sys.exit(0)
