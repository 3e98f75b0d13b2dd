#!/usr/bin/env python3
"""The subsystems of src/ build on one another in one order, lowest first:
platform; timekeeping and core; orbit and files; report; display; dialogs;
shell. A file may include headers of its own level and of the levels below
it, never of a level above; the static libraries in CMakeLists.txt link in
the same order. Run with any argument (CTest passes the program's path)."""

import re
import sys
import tempfile
from pathlib import Path

LEVELS = {
    "platform": 0,
    "timekeeping": 1,
    "core": 1,
    "orbit": 2,
    "files": 2,
    "report": 3,
    "display": 4,
    "dialogs": 5,
    "shell": 6,
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SUBSYSTEM = re.compile(r"zentrack_subsystem\(\s*(\w+)([^)]*)\)")
LINK = re.compile(r"target_link_libraries\(\s*zt_(\w+)([^)]*)\)")


def include_faults(src):
    """Every include in the tree `src` that runs upward or names no
    subsystem, as 'file:line: text' lines."""
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cc") or not path.is_file():
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in LEVELS:
            faults.append(f"{path}: folder {folder}/ has no place in the order")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1).split("/")
            where = f"{path.relative_to(src)}:{number}: {line.strip()}"
            if len(target) < 2 or target[0] not in LEVELS:
                faults.append(f"{where} (include a header by its subsystem folder)")
            elif LEVELS[target[0]] > LEVELS[folder]:
                faults.append(f"{where} ({target[0]}/ lies above {folder}/)")
    return faults


def link_faults(cmake_text):
    """Every link of one subsystem library to another above it."""
    faults = []
    links = [(m.group(1), m.group(2)) for m in SUBSYSTEM.finditer(cmake_text)]
    links += [(m.group(1), m.group(2)) for m in LINK.finditer(cmake_text)]
    for name, rest in links:
        if name not in LEVELS:
            continue
        for used in re.findall(r"\bzt_(\w+)", rest):
            if used in LEVELS and LEVELS[used] > LEVELS[name]:
                faults.append(f"zt_{name} links zt_{used}, which lies above it")
    return faults


def check_checker():
    """The checks find an upward include, an include without a folder and
    an upward link, and pass a tree that keeps the order."""
    with tempfile.TemporaryDirectory() as tmp:
        src = Path(tmp)
        for folder, text in {
            "display": '#include "display/MapData.h"\n#include "core/Context.h"\n',
            "core": '#include "platform/Screen.h"\n',
        }.items():
            (src / folder).mkdir()
            (src / folder / "A.h").write_text(text)
        assert include_faults(src) == [], include_faults(src)
        (src / "display" / "B.cc").write_text('#include <string>\n#include "dialogs/ProgramHeader.h"\n')
        (src / "core" / "B.h").write_text('#include "Context.h"\n')
        found = include_faults(src)
        assert len(found) == 2 and "dialogs/ lies above display/" in found[1] and "core/B.h:1" in found[0], found
    assert link_faults("zentrack_subsystem(display zt_report)\n") == []
    assert len(link_faults("target_link_libraries(zt_dialogs PUBLIC zt_shell)\n")) == 1


def main():
    check_checker()
    root = Path(__file__).resolve().parents[2]
    faults = include_faults(root / "src") + link_faults((root / "CMakeLists.txt").read_text())
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
