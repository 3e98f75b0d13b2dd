#!/usr/bin/env python3
"""Each of the program's shared constants is written once in src/: the two
degrees-to-radians factors (the classic program's 0.017453292519943278 and
the exact pi / 180) and WGS-72's gravitational parameter. Every other file
takes them by name. Run with any argument (CTest passes the program's
path)."""

import re
import sys
from pathlib import Path

# Literal, the one file that may write it.
SINGLE = {
    r"0\.0174532925199432": "timekeeping/Calendar.h",
    r"\bpi\s*/\s*180": "timekeeping/Calendar.h",
    r"398600\.8\b": "core/Earth.h",
}


def faults(src):
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cc"):
            continue
        where = str(path.relative_to(src))
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            code = line.split("//", 1)[0]
            for pattern, home in SINGLE.items():
                if re.search(pattern, code, re.IGNORECASE) and where != home:
                    found.append(f"{where}:{number}: {line.strip()} (use the constant of {home})")
    return found


def main():
    src = Path(__file__).resolve().parents[2] / "src"
    problems = faults(src)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
