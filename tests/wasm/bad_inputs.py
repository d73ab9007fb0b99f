#!/usr/bin/env python3
"""Bad inputs and data folders, given to the native sitework and to the WebAssembly build under
Node alike: each build must answer at once (a pipe is never waited on), with the same exit code
and the same lines, and a link in the data folder must lead nowhere outside it.

Usage: bad_inputs.py NATIVE NODE SITEWORK_JS SCENES_DIR WORK_DIR
"""
import os
import pathlib
import re
import shutil
import stat
import subprocess
import sys

SCENARIO = "frames 2\nprint scene\n"


def setup_pipe_scenario(case):
    os.mkfifo(case / "pipe.scn")
    return ["--scenario", str(case / "pipe.scn")], 2, "pipe.scn: is a pipe, not a regular file"


def setup_pipe_ads(case):
    os.mkfifo(case / "ads.json")
    return ["--ads", str(case / "ads.json")], 2, "ads.json: is a pipe, not a regular file"


def setup_link_to_file(case):
    # A store of someone else's, outside the folder, at a loose mode that must stay as it is.
    target = case / "outside" / "other.db"
    target.write_bytes(b"not ours" * 100)
    target.chmod(0o644)
    (case / "data" / "settings.db").symlink_to(target)
    return [], 0, "is a link to"


def setup_link_to_nothing(case):
    (case / "data" / "settings.db").symlink_to(case / "outside" / "missing.db")
    return [], 0, "is a link to"


CASES = [setup_pipe_scenario, setup_pipe_ads, setup_link_to_file, setup_link_to_nothing]


def run(command, case, args):
    shutil.rmtree(case, ignore_errors=True)
    (case / "data").mkdir(parents=True)
    (case / "outside").mkdir()
    (case / "play.scn").write_text(SCENARIO)
    extra, code, told = args(case)
    if "--scenario" not in extra:
        extra = ["--scenario", str(case / "play.scn")] + extra
    try:
        done = subprocess.run(command + extra + ["--data-dir", str(case / "data"), "--scenes", SCENES],
                              capture_output=True, timeout=60, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return None, f"still running after 60 s", code, told
    # Names of files moved aside carry the time; the case folders differ by build.
    stderr = re.sub(r"\d{8}-\d{6}", "DATE-TIME", done.stderr.decode(errors="replace")).replace(str(case), "CASE")
    outside = {p.name: (p.read_bytes(), stat.S_IMODE(p.stat().st_mode)) for p in (case / "outside").iterdir()}
    return (done.returncode, stderr, outside), None, code, told


def main():
    global SCENES
    native, node, script, SCENES, work = sys.argv[1:6]
    work = pathlib.Path(work).absolute()
    failures = []
    for setup in CASES:
        name = setup.__name__[len("setup_"):]
        results = {}
        for build, command in (("native", [native]), ("wasm", [node, script])):
            result, problem, code, told = run(command, work / build / name, setup)
            if problem:
                failures.append(f"{name} ({build}): {problem}")
                continue
            status, stderr, outside = result
            if status != code:
                failures.append(f"{name} ({build}): exit {status}, not {code}: {stderr}")
            if told not in stderr:
                failures.append(f"{name} ({build}): no \"{told}\" in: {stderr}")
            if name == "link_to_file" and outside.get("other.db") != (b"not ours" * 100, 0o644):
                failures.append(f"{name} ({build}): the file outside the folder was changed")
            if name == "link_to_nothing" and outside:
                failures.append(f"{name} ({build}): made {sorted(outside)} outside the folder")
            results[build] = stderr
        if len(results) == 2 and results["native"] != results["wasm"]:
            failures.append(f"{name}: the builds say different things:\n  native: {results['native']}\n"
                            f"  wasm:   {results['wasm']}")
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
