#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tarnek-run's start to exit against SIMH's altair, in one interleaved series: every round
starts each once (tarnek-run on a two-instruction program, altair on a script that only
exits), so a busy machine slows both alike. Prints the median and the fastest of each.

    python3 bench/yardstick/compare_startup.py [--rounds N] build/tarnek-run [OTHER-tarnek-run...]
"""
import os, shutil, statistics, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
args = sys.argv[1:]
rounds = 200
if args[:1] == ["--rounds"]:
    rounds, args = int(args[1]), args[2:]
if not args:
    sys.exit(__doc__)
if not shutil.which("altair"):
    sys.exit("altair not found: apt-get install simh")
program = os.path.join(here, "..", "..", "examples", "mvi_hlt.sim")
work = tempfile.mkdtemp()
script = os.path.join(work, "exit.simh")
open(script, "w").write("exit\n")
commands = {"altair": ["altair", script]}
for runner in args:
    commands[runner] = [os.path.abspath(runner), program]


def timed(command):
    begin = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - begin


times = {k: [] for k in commands}
for _ in range(rounds):
    for k, command in commands.items():
        times[k].append(timed(command))
simh = statistics.median(times["altair"])
for k, t in times.items():
    median = statistics.median(t)
    print(f"{k}: median {median * 1e3:.2f} ms, min {min(t) * 1e3:.2f} ms ({rounds} rounds)"
          + ("" if k == "altair" else f"; median / altair's {median / simh:.2f}"))
shutil.rmtree(work)
