#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tarnek-run against SIMH's 8080 interpreter (Debian package simh, binary altair) on the
same programs, in one interleaved series: every round runs each program once on each, so a
busy machine slows both alike. Prints the fastest and the median wall time of each.

    python3 bench/yardstick/compare_simh.py [--rounds N] build/tarnek-run [OTHER-tarnek-run...]

Further runners (an older build, say) join the same series.
"""
import os, shutil, statistics, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
args = sys.argv[1:]
rounds = 15
if args[:1] == ["--rounds"]:
    rounds, args = int(args[1]), args[2:]
runners = [os.path.abspath(a) for a in args]
if not shutil.which("altair"):
    sys.exit("altair not found: apt-get install simh")
programs = ["nested_loop", "mixed"]
work = tempfile.mkdtemp()


def simh_script(sim):
    """The .sim's code bytes as deposit commands at the same addresses, then a run from the
    first line; SIMH stops at HLT."""
    lines = open(sim).read().split("\n")
    out, start = [], None
    for line in lines[lines.index("Code") + 1:lines.index("Code End:")]:
        length, _label, address, _text, *data = line.split(":")
        start = int(address) if start is None else start
        out += ["d %o %s" % (int(address) + i, oct(int(data[i]))[2:]) for i in range(int(length))]
    return "\n".join(out + ["g %o" % start, "exit", ""])


def timed(command):
    begin = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - begin


commands = {}
for p in programs:
    script = os.path.join(work, p + ".simh")
    open(script, "w").write(simh_script(os.path.join(here, p + ".sim")))
    commands[p] = {"altair": ["altair", script]}
    for runner in runners:
        commands[p][runner] = [runner, "--max-steps", "10000000000", os.path.join(here, p + ".sim")]
times = {p: {k: [] for k in commands[p]} for p in programs}
for _ in range(rounds):
    for p in programs:
        for k, command in commands[p].items():
            times[p][k].append(timed(command))
for p in programs:
    simh = times[p]["altair"]
    print(f"{p} ({rounds} rounds): altair min {min(simh) * 1e3:.1f} ms, median {statistics.median(simh) * 1e3:.1f} ms")
    for runner in runners:
        ours = times[p][runner]
        print(f"  {runner}: min {min(ours) * 1e3:.1f} ms, median {statistics.median(ours) * 1e3:.1f} ms; "
              f"altair/tarnek-run min {min(simh) / min(ours):.2f}, median {statistics.median(simh) / statistics.median(ours):.2f}")
shutil.rmtree(work)
