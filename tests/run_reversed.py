#!/usr/bin/env python3
"""Runs every test executable of a build with its test functions in reverse order.

Each test executable is started once, with its functions (as `-functions` lists them)
named on the command line last to first, in the environment and with the timeout CTest
gives it. A function that passes in CTest's order and fails here leans on what an
earlier function left behind. With --alone every function runs in a process of its own.

    tests/run_reversed.py [build folder] [-j N] [-R regex] [--alone]

Without a display the script starts itself again under xvfb-run. Logs of failed runs are
kept in <build>/Testing/reversed/.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import time


def tests_of(build):
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                         capture_output=True, text=True).stdout
    tests = []
    for t in json.loads(out)["tests"]:
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        if not t.get("command"):
            raise SystemExit(f"{t['name']}: not built")
        env = dict(os.environ)
        for item in props.get("ENVIRONMENT", []):
            key, _, value = item.partition("=")
            env[key] = value
        tests.append({"name": t["name"], "command": t["command"], "env": env,
                      "timeout": float(props.get("TIMEOUT", 1500)),
                      "cwd": props.get("WORKING_DIRECTORY", build)})
    return tests


def functions_of(test):
    r = subprocess.run(test["command"] + ["-functions"], env=test["env"], cwd=test["cwd"],
                       capture_output=True, text=True, timeout=120)
    names = [line.strip()[:-2] for line in r.stdout.splitlines() if line.strip().endswith("()")]
    if r.returncode != 0 or not names:
        raise RuntimeError(f"{test['name']}: cannot list its functions\n{r.stdout}{r.stderr}")
    return names


def run(test, functions, logs):
    label = test["name"] + ("" if len(functions) != 1 else "::" + functions[0])
    start = time.monotonic()
    try:
        r = subprocess.run(test["command"] + functions, env=test["env"], cwd=test["cwd"],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           errors="replace", timeout=test["timeout"])
        output, failed = r.stdout, r.returncode != 0
    except subprocess.TimeoutExpired as e:
        output = (e.stdout or b"").decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        output += f"\n*** timed out after {test['timeout']:.0f} s\n"
        failed = True
    seconds = time.monotonic() - start
    if failed:
        log = os.path.join(logs, label.replace("::", "__") + ".log")
        with open(log, "w") as f:
            f.write(" ".join(test["command"] + functions) + "\n\n" + output)
        lines = [l for l in output.splitlines() if l.startswith(("FAIL!", "   Loc:", "QFATAL", "***"))
                 or "Unknown test function" in l]
        return label, False, seconds, lines[:12], log
    return label, True, seconds, [], None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("-j", type=int, default=4, help="test processes at once (default 4)")
    parser.add_argument("-R", default="", help="only the tests whose name matches this regex")
    parser.add_argument("--alone", action="store_true", help="every function in a process of its own")
    args = parser.parse_args()

    if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
        xvfb = shutil.which("xvfb-run")
        if not xvfb:
            raise SystemExit("no display and no xvfb-run")
        os.execv(xvfb, [xvfb, "-a", "-s", "-screen 0 1920x1080x24", sys.executable] + sys.argv)

    build = os.path.abspath(args.build)
    logs = os.path.join(build, "Testing", "reversed")
    os.makedirs(logs, exist_ok=True)
    tests = [t for t in tests_of(build) if re.search(args.R, t["name"])]

    jobs = []
    for t in tests:
        names = functions_of(t)
        if args.alone:
            jobs += [(t, [n]) for n in names]
        else:
            jobs.append((t, names[::-1]))

    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.j)) as pool:
        futures = [pool.submit(run, t, names, logs) for t, names in jobs]
        for future in concurrent.futures.as_completed(futures):
            label, ok, seconds, lines, log = future.result()
            print(f"{'ok  ' if ok else 'FAIL'} {label} ({seconds:.1f} s)", flush=True)
            if not ok:
                failures.append(label)
                for line in lines:
                    print("       " + line)
                print(f"       log: {log}", flush=True)
    what = "alone" if args.alone else "in reverse order"
    print(f"\n{len(jobs) - len(failures)} of {len(jobs)} runs passed {what}")
    for f in failures:
        print("  failed: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
