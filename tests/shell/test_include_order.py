#!/usr/bin/env python3
"""The subsystems of src/ build on one another in one order, lowest first:
platform; timekeeping and core; orbit and files; report; display; dialogs;
shell. A file may include headers of its own level and of the levels below
it, never of a level above; the static libraries in CMakeLists.txt link in
the same order. The computations (the propagators, the geometry, the
searches, the readers, the calendar and the number and time texts) stand
on no screen: they include neither the screen context nor the platform's
screen, directly or through another header. Run with any argument (CTest
passes the program's path)."""

import re
import sys
import tempfile
from pathlib import Path

LEVELS = {
    "platform": 0,
    "timekeeping": 1,
    "core": 1,
    # The SGP4 model: below the rest of orbit/, so that the program state
    # (core/) can hold its types.
    "orbit/sgp4": 1,
    "orbit": 2,
    "files": 2,
    "report": 3,
    "display": 4,
    "dialogs": 5,
    "shell": 6,
}

# The computation files (paths under src/ without .h/.cc; a name ending in
# "/" stands for a whole folder) and the headers they must not reach.
COMPUTATIONS = [
    "orbit/sgp4/",
    "orbit/Geometry",
    "orbit/MissionOrbit",
    "orbit/SimpleOrbit",
    "orbit/PassSearch",
    "orbit/ElementFile",
    "orbit/OmmReader",
    "orbit/SunPosition",
    "orbit/PropagationBatch",
    "timekeeping/Calendar",
    "timekeeping/NumberFormat",
    "timekeeping/TimeDateText",
]
SCREEN_HEADERS = ("core/Context.h", "platform/Screen.h")
# The SGP4 model knows neither the program state nor any screen.
MODEL = "orbit/sgp4/"
MODEL_FORBIDDEN = ("core/ProgramState.h", "core/Context.h", "platform/Screen.h")


def level_key(parts):
    """The LEVELS key of a path's parts: orbit/sgp4 before orbit."""
    if len(parts) >= 2 and "/".join(parts[:2]) in LEVELS:
        return "/".join(parts[:2])
    return parts[0]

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
        folder = level_key(path.relative_to(src).parts)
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
            elif LEVELS[level_key(target[:-1])] > LEVELS[folder]:
                faults.append(f"{where} ({level_key(target[:-1])}/ lies above {folder}/)")
    return faults


def includes_of(src, path):
    """The project headers that path includes, as paths under src."""
    found = []
    for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
        match = INCLUDE.match(line)
        if match and (src / match.group(1)).is_file():
            found.append(match.group(1))
    return found


def screen_faults(src, computations=COMPUTATIONS):
    """Every computation file that reaches a screen header, with the chain
    of includes that leads there."""
    files = []
    for name in computations:
        if name.endswith("/"):
            folder = src / name
            files += sorted(p for p in folder.rglob("*") if p.suffix in (".h", ".cc")) if folder.is_dir() else []
        else:
            files += [p for p in (src / (name + ".h"), src / (name + ".cc")) if p.is_file()]
    faults = []
    for path in files:
        start = str(path.relative_to(src))
        chains = {start: [start]}
        queue = [start]
        while queue:
            current = queue.pop(0)
            for header in includes_of(src, src / current):
                if header in chains:
                    continue
                chains[header] = chains[current] + [header]
                queue.append(header)
        forbidden = MODEL_FORBIDDEN if start.startswith(MODEL) else SCREEN_HEADERS
        for header in forbidden:
            if header in chains:
                faults.append(f"{start} includes {header} (through {' -> '.join(chains[header])})")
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
    with tempfile.TemporaryDirectory() as tmp:
        src = Path(tmp)
        for name, text in {
            "core/Context.h": '#include "platform/Screen.h"\n',
            "platform/Screen.h": "",
            "timekeeping/Fields.h": '#include "core/Context.h"\n',
            "orbit/Pure.h": "#include <cmath>\n",
            "orbit/Model.cc": '#include "orbit/Pure.h"\n',
            "orbit/Sight.cc": '#include "orbit/Pure.h"\n#include "timekeeping/Fields.h"\n',
        }.items():
            (src / name).parent.mkdir(parents=True, exist_ok=True)
            (src / name).write_text(text)
        found = screen_faults(src, ["orbit/Model", "orbit/Sight", "orbit/Pure"])
        assert len(found) == 2 and all(f.startswith("orbit/Sight.cc includes") for f in found), found
        assert "timekeeping/Fields.h -> core/Context.h -> platform/Screen.h" in found[1], found
    with tempfile.TemporaryDirectory() as tmp:
        src = Path(tmp)
        for name, text in {
            "core/ProgramState.h": '#include "orbit/sgp4/State.h"\n',
            "orbit/sgp4/State.h": "",
            "orbit/sgp4/Model.cc": '#include "orbit/sgp4/State.h"\n#include "orbit/Geometry.h"\n',
            "orbit/sgp4/Bad.h": '#include "core/ProgramState.h"\n',
            "orbit/Geometry.h": '#include "orbit/sgp4/State.h"\n',
        }.items():
            (src / name).parent.mkdir(parents=True, exist_ok=True)
            (src / name).write_text(text)
        found = include_faults(src)
        assert len(found) == 1 and "orbit/ lies above orbit/sgp4/" in found[0], found
        found = screen_faults(src, ["orbit/sgp4/"])
        assert len(found) == 1 and found[0].startswith("orbit/sgp4/Bad.h includes core/ProgramState.h"), found
    assert link_faults("zentrack_subsystem(display zt_report)\n") == []
    assert len(link_faults("target_link_libraries(zt_dialogs PUBLIC zt_shell)\n")) == 1


def main():
    check_checker()
    root = Path(__file__).resolve().parents[2]
    faults = include_faults(root / "src") + screen_faults(root / "src")
    faults += link_faults((root / "CMakeLists.txt").read_text())
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
