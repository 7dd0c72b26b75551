#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Golden refusals of tarnek-run: every kind of bad program, assembly and cases file, run
on the binary that ships, must end in the exact message, exit 2 (or the status named), no
signal, nothing on stdout, and every file in its folder as it was.

usage: run_refusals.py BINARY CASE_DIR

A case folder holds expected.json and the small inputs it names:
  "args":     the arguments, run in a scratch copy of the case folder (with the programs
              beside this script: good.sim, cases.toml);
  "exit":     the exit status, 2 unless given;
  "stderr":   the whole of stderr, exact (without the last line feed);
  "stdout":   stdout, exact; empty unless given;
  "generate": inputs too big or too binary to keep in the tree, made here:
      {"NAME": {"numbered": FORMAT, "count": N, "before": TEXT, "after": TEXT}}
          FORMAT repeated for i in 0..N-1 ({i}, {next} = i + 1; {count} in "after")
      {"NAME": {"text": TEXT, "encoding": "utf-16"}}   TEXT in that encoding
      {"NAME": {"hex": "ff fe 5b 00"}}                 these bytes
      {"NAME": {"size": N}}                            N zero bytes (a sparse file)
      {"NAME": {"folder": true}} or {"NAME": {"fifo": true}}
"""
import hashlib
import json
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def generate(path, recipe):
    if recipe.get("folder"):
        os.mkdir(path)
        return
    if recipe.get("fifo"):
        os.mkfifo(path)
        return
    if "size" in recipe:
        with open(path, "wb") as f:
            f.truncate(recipe["size"])
        return
    if "hex" in recipe:
        data = bytes.fromhex(recipe["hex"])
    elif "numbered" in recipe:
        count = recipe["count"]
        body = "".join(recipe["numbered"].format(i=i, next=i + 1) for i in range(count))
        data = (recipe.get("before", "") + body + recipe.get("after", "").format(count=count)).encode()
    else:
        data = recipe["text"].encode(recipe.get("encoding", "utf-8"))
    with open(path, "wb") as f:
        f.write(data)


def snapshot(folder):
    """Every entry's type, mode, size and (for regular files) contents."""
    state = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            st = os.lstat(path)
            digest = None
            if stat.S_ISREG(st.st_mode):
                with open(path, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()
            state[os.path.relpath(path, folder)] = (stat.S_IFMT(st.st_mode), stat.S_IMODE(st.st_mode), st.st_size, digest)
    return state


def main():
    binary, case_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with open(os.path.join(case_dir, "expected.json")) as f:
        expected = json.load(f)
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        work = os.path.join(scratch, "case")
        shutil.copytree(case_dir, work)
        for name in os.listdir(HERE):
            if os.path.isfile(os.path.join(HERE, name)) and not name.endswith(".py"):
                shutil.copy(os.path.join(HERE, name), work)
        for name, recipe in expected.get("generate", {}).items():
            generate(os.path.join(work, name), recipe)
        before = snapshot(work)
        run = subprocess.run([binary] + expected["args"], cwd=work, capture_output=True, timeout=120)
        after = snapshot(work)
    if run.returncode < 0:
        problems.append("killed by %s" % signal.Signals(-run.returncode).name)
    elif run.returncode != expected.get("exit", 2):
        problems.append("exit: expected %d, got %d" % (expected.get("exit", 2), run.returncode))
    err = run.stderr.decode(errors="backslashreplace")
    if "stderr" in expected and err.rstrip("\n") != expected["stderr"]:
        problems.append("stderr: expected %r, got %r" % (expected["stderr"], err[:2000]))
    out = run.stdout.decode(errors="backslashreplace")
    if out != expected.get("stdout", ""):
        problems.append("stdout: expected %r, got %r" % (expected.get("stdout", ""), out[:2000]))
    for name in sorted(set(before) | set(after)):
        if before.get(name) != after.get(name):
            problems.append("%s: %s" % (name, "appeared" if name not in before else
                                        "disappeared" if name not in after else "changed"))
    for p in problems:
        print(p)
    print("%d passed, %d failed" % (0 if problems else 1, 1 if problems else 0))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
