#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs tarnek-run --cycles --timing-svg on a small program and reads the SVG back.

The SVG must parse as XML, hold one block per executed instruction and, in each block, the
cycle labels ("M1 Opcode Fetch", ...) with the types and T-states that the JSON "cycles"
list gives; both must be the cycles worked by hand from the 8085 manual below.
"""
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
NAMES = {"OF": "Opcode Fetch", "MR": "Memory Read", "MW": "Memory Write", "IOR": "I/O Read",
         "IOW": "I/O Write", "BI": "Bus Idle", "INA": "Interrupt Acknowledge", "HALT": "Halt"}
# The program's instructions as the manual times them.
EXPECTED = [
    (0x3000, [("OF", 4), ("MR", 3)]),                              # MVI A,32
    (0x3002, [("OF", 4), ("MR", 3), ("MR", 3), ("MW", 3)]),        # STA 6010
    (0x3005, [("OF", 4), ("MR", 3), ("MR", 3)]),                   # LXI SP
    (0x3008, [("OF", 4), ("MR", 3), ("IOR", 3)]),                  # IN 01
    (0x300A, [("OF", 6), ("MW", 3), ("MW", 3)]),                   # PUSH B
    (0x300B, [("OF", 4), ("BI", 3), ("BI", 3)]),                   # DAD B
    (0x300C, [("OF", 4), ("MR", 3)]),                              # ORI 01
    (0x300E, [("OF", 4), ("MR", 3), ("MR", 3)]),                   # JNZ taken
    (0x3012, [("OF", 4), ("HALT", 1)]),                            # HLT
]


def is_restart(op):
    return op & 0xC7 == 0xC7


def same_runs_with_cycles(binary):
    """Every example runs to the same machine with --cycles as without, and its counters are
    the sums of its cycles (less the RST n the machine runs inert: the manual's cycles are
    listed, the machine counts none)."""
    problems = []
    examples = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
    for name in sorted(os.listdir(examples)):
        if not name.endswith((".sim", ".asm")):
            continue
        path = os.path.join(examples, name)
        base = [binary, "--max-steps", "5000", "--interrupt", "40:RST7.5", "--interrupt", "90:TRAP", path]
        plain = subprocess.run(base, capture_output=True, text=True, timeout=60)
        timed = subprocess.run(base[:1] + ["--cycles"] + base[1:], capture_output=True, text=True, timeout=60)
        if plain.returncode != timed.returncode:
            problems.append("%s: exit %d without --cycles, %d with" % (name, plain.returncode, timed.returncode))
            continue
        if plain.returncode > 1:
            continue
        a, b = json.loads(plain.stdout), json.loads(timed.stdout)
        entries = b.pop("cycles")
        if a != b:
            problems.append("%s: the machine differs with --cycles" % name)
        counted = [e for e in entries if not (e.get("op") is not None and is_restart(e["op"]))]
        cycles = sum(len(e["m"]) for e in counted)
        states = sum(c["t"] for e in counted for c in e["m"])
        if (cycles, states) != (b["machineCycles"], b["tStates"]):
            problems.append("%s: cycles %d/%d, counters %d/%d" % (name, cycles, states, b["machineCycles"], b["tStates"]))
        if sum(1 for e in entries if "op" in e) != b["steps"]:
            problems.append("%s: %d instructions listed for %d steps" % (name, len(entries), b["steps"]))
    return problems


def main():
    binary = sys.argv[1]
    program = os.path.join(os.path.dirname(os.path.abspath(__file__)), "program.asm")
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        svg_path = os.path.join(folder, "diagram.svg")
        run = subprocess.run([binary, "--cycles", "--timing-svg", svg_path, program],
                             capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            print("exit %d: %s" % (run.returncode, run.stderr))
            return 1
        report = json.loads(run.stdout)
        listed = [(e["pc"], [(c["type"], c["t"]) for c in e["m"]]) for e in report["cycles"]]
        if listed != EXPECTED:
            problems.append("JSON cycles: %r" % listed)
        # The counters of the run are the sums of the cycles.
        if report["machineCycles"] != sum(len(m) for _, m in EXPECTED):
            problems.append("machineCycles %d" % report["machineCycles"])
        if report["tStates"] != sum(t for _, m in EXPECTED for _, t in m):
            problems.append("tStates %d" % report["tStates"])
        root = ET.parse(svg_path).getroot()
        blocks = [g for g in root.iter(SVG + "g") if g.get("class") == "instruction"]
        drawn = []
        for block in blocks:
            cycles = []
            for text in block.iter(SVG + "text"):
                if text.get("class") != "cycle-label":
                    continue
                kind, states = text.get("data-type"), int(text.get("data-t"))
                label = "M%d %s" % (len(cycles) + 1, NAMES[kind])
                if text.text != label:
                    problems.append("label %r, expected %r" % (text.text, label))
                cycles.append((kind, states))
            tstates = [t.text for t in block.iter(SVG + "text") if t.get("class") == "tstate"]
            expected_t = ["T%d" % (k + 1) for _, n in cycles for k in range(n)]
            if tstates != expected_t:
                problems.append("T-states of block %s: %r" % (block.get("data-pc"), tstates))
            drawn.append((int(block.get("data-pc")), cycles))
        if drawn != EXPECTED:
            problems.append("SVG cycles: %r" % drawn)
        # MVI A,32 at 3000: "30" on A15-A8, "00" then "3E" on AD7-AD0, then "01" and "32".
        first = [t.text for t in blocks[0].iter(SVG + "text") if t.get("class") == "bus"]
        if first != ["30", "00", "3E", "30", "01", "32"]:
            problems.append("bus values of MVI A,32: %r" % first)
    problems += same_runs_with_cycles(binary)
    for p in problems:
        print(p)
    print("%d problem(s)" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
