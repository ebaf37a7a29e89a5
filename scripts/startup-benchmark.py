#!/usr/bin/env python3
"""The road's start-up row alone, repeated and interleaved, beside its anchor in every round:

    startup-benchmark.py BUILD [ROUNDS] [--ahead-of-time]

Each round starts the shell on the empty scene (build.json's scene 3) for one frame, the anchor,
then the shell on the app's first scene until the main menu is instantiated, the way
road-benchmark.py starts them; the second run is ended there. Printed per round and as medians:
both wall times, their ratio, and the main thread's processor time up to the menu (user + system,
from /proc), which a loaded machine disturbs less than the wall time.

--ahead-of-time adds a second bundle to every round: the build's data with each assembly of
Data/Managed compiled ahead of time beside it (mono --aot, into a temporary folder; the build
itself is not changed), started by the same shell and measured against its own anchor. The
runtime takes such an image in place of compiling the methods it holds at first call.

Times are printed, never judged.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MENU = re.compile(r"ScreenManager: instantiated MainMenu$")
# Far above a start-up; a run that passes it is ended and the benchmark stops.
DEADLINE_SECONDS = 120


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def shell(build, bundle, folder, arguments):
    environment = dict(os.environ, XDG_DATA_HOME=folder, XDG_CONFIG_HOME=folder)
    command = ["stdbuf", "-oL", "-eL", os.path.join(build, "Classes", "derud"), "-headless", "-bundle", bundle,
               "-output-folder", folder] + arguments
    return subprocess.Popen(command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            errors="replace")


def empty_scene(build, bundle, folder):
    start = time.monotonic()
    process = shell(build, bundle, fresh(folder), ["-first-scene", "3", "-frames", "1"])
    try:
        process.communicate(timeout=DEADLINE_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        sys.exit("the empty scene did not end within %d s" % DEADLINE_SECONDS)
    if process.returncode != 0:
        sys.exit("the empty scene ended with status %d" % process.returncode)
    return time.monotonic() - start


def main_thread_seconds(pid):
    ticks = os.sysconf("SC_CLK_TCK")
    fields = open("/proc/%d/task/%d/stat" % (pid, pid)).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks


def to_menu(build, bundle, folder):
    fresh(folder)
    os.makedirs(os.path.join(folder, "zoriv3o", "Catalog"))
    shutil.copy(os.path.join(ROOT, "Content", "Catalog", "override.json"), os.path.join(folder, "zoriv3o", "Catalog"))
    start = time.monotonic()
    process = shell(build, bundle, folder, ["-first-scene", "16", "-frames", "600"])
    seconds = cpu = None
    for line in process.stdout:
        if time.monotonic() - start > DEADLINE_SECONDS:
            break
        if MENU.search(line.rstrip("\n")):
            seconds = time.monotonic() - start
            cpu = main_thread_seconds(process.pid)
            break
    process.kill()
    process.wait()
    if seconds is None:
        sys.exit("the app's first scene did not reach the main menu within %d s" % DEADLINE_SECONDS)
    return seconds, cpu


def ahead_of_time_bundle(build, folder):
    """A bundle beside the build's: its files linked, Data/Managed copied with an image per assembly."""
    for name in os.listdir(build):
        if name == "Info.plist" or name.endswith(".png"):
            os.symlink(os.path.join(build, name), os.path.join(folder, name))
    data = os.path.join(build, "Data")
    os.makedirs(os.path.join(folder, "Data"))
    for name in os.listdir(data):
        if name != "Managed":
            os.symlink(os.path.join(data, name), os.path.join(folder, "Data", name))
    managed = os.path.join(folder, "Data", "Managed")
    shutil.copytree(os.path.join(data, "Managed"), managed, ignore=shutil.ignore_patterns("*.so"))
    start = time.monotonic()
    assemblies = sorted(name for name in os.listdir(managed) if name.endswith(".dll"))
    environment = dict(os.environ, MONO_PATH=managed)
    for name in assemblies:
        run = subprocess.run(["mono", "--aot", name], cwd=managed, env=environment, capture_output=True, text=True,
                             timeout=600)
        if run.returncode != 0 or not os.path.exists(os.path.join(managed, name + ".so")):
            sys.exit("mono --aot %s failed:\n%s%s" % (name, run.stdout, run.stderr))
    print("compiled %d assemblies ahead of time in %.1f s (one at a time)" % (len(assemblies), time.monotonic() - start))
    return folder


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    if not arguments or len(arguments) > 2 or any(a not in ("--ahead-of-time",) for a in sys.argv[1:] if a.startswith("--")):
        sys.exit(__doc__)
    build = os.path.abspath(arguments[0])
    rounds = int(arguments[1]) if len(arguments) > 1 else 5
    work = tempfile.mkdtemp(prefix="startup-benchmark-")
    try:
        bundles = [("as built", build)]
        if "--ahead-of-time" in sys.argv:
            bundles.append(("ahead of time", ahead_of_time_bundle(build, fresh(os.path.join(work, "bundle")))))
        results = {name: [] for name, _ in bundles}
        for round_number in range(rounds):
            for name, bundle in bundles:
                anchor = empty_scene(build, bundle, os.path.join(work, "empty"))
                menu, cpu = to_menu(build, bundle, os.path.join(work, "menu"))
                results[name].append((anchor, menu, cpu))
                print("round %d, %-13s: empty scene %.3f s, main menu %.3f s, ratio %.2f, main thread %.2f s CPU (load %s)"
                      % (round_number + 1, name, anchor, menu, menu / anchor, cpu, open("/proc/loadavg").read().split()[0]),
                      flush=True)
        for name, rows in results.items():
            print("median, %-13s: empty scene %.3f s, main menu %.3f s, ratio %.2f, main thread %.2f s CPU"
                  % (name, statistics.median(r[0] for r in rows), statistics.median(r[1] for r in rows),
                     statistics.median(r[1] / r[0] for r in rows), statistics.median(r[2] for r in rows)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
