#!/usr/bin/env python3
"""Plays one scenario with the native sitework and compares what it printed (records on stdout,
stderr, exit status) with what the WebAssembly build printed for the same scenario, left in a
folder by its scenario test. They must be the same, byte for byte.

Usage: compare_records.py NATIVE SCENARIO WASM_DIR WORK_DIR
"""
import difflib
import pathlib
import shlex
import shutil
import subprocess
import sys


def scenario_args(scenario):
    args = []
    for line in scenario.read_text(encoding="utf-8").splitlines():
        if line.startswith("# args: "):
            args += shlex.split(line[len("# args: "):])
    return args


def main():
    native, scenario, wasm_dir, work_dir = (pathlib.Path(a).absolute() for a in sys.argv[1:5])
    if not native.exists():
        sys.exit(f"no native sitework at {native}: build the release preset first (or set SITEWORK_NATIVE)")
    wasm = {}
    for part in ("stdout", "stderr", "status"):
        path = wasm_dir / f"{part}.txt"
        if not path.exists():
            sys.exit(f"the WebAssembly run left no {path}")
        wasm[part] = path.read_text(encoding="utf-8", errors="surrogateescape")

    shutil.rmtree(work_dir, ignore_errors=True)
    work_dir.mkdir(parents=True)
    run = subprocess.run([str(native), "--scenario", str(scenario), "--data-dir", str(work_dir / "data")] +
                         scenario_args(scenario), cwd=scenario.parent, capture_output=True, timeout=280)
    decode = lambda data: data.decode("utf-8", errors="surrogateescape")
    ours = {"stdout": decode(run.stdout), "stderr": decode(run.stderr), "status": str(run.returncode)}

    same = True
    for part in ("status", "stderr", "stdout"):
        if ours[part] == wasm[part]:
            continue
        same = False
        diff = list(difflib.unified_diff(ours[part].splitlines(), wasm[part].splitlines(), f"native {part}",
                                         f"wasm {part}", n=2, lineterm=""))
        print("\n".join(diff[:40]))
        if len(diff) > 40:
            print(f"... {len(diff) - 40} more diff lines")
    if not same:
        sys.exit("the two builds printed different records")
    print(f"same records: {len(ours['stdout'].splitlines())} lines, exit status {ours['status']}")


if __name__ == "__main__":
    main()
