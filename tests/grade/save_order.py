# SPDX-License-Identifier: MIT
"""The order of the system calls that replace a file, watched with strace on the shipped
tarnek-run (no root needed): the new text goes into a temporary in the target's folder,
is synced, the temporary is renamed over the target and only then is the folder synced.
Anything else (writing the target itself, renaming before the sync) could leave a torn
or empty file after a crash. Exit 77 (skipped) where strace is missing or may not trace."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77

CALLS = "open,openat,creat,write,pwrite64,writev,fsync,fdatasync,linkat,link,rename,renameat,renameat2,close"
LINE = re.compile(r"^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+)")


def calls(log):
    """(name, arguments, result) of every finished call, in order."""
    out = []
    for line in log.splitlines():
        match = LINE.match(line)
        if match:
            out.append((match.group(1), match.group(2), int(match.group(3))))
    return out


def first_fd(args):
    match = re.match(r"(-?\d+)", args)
    return int(match.group(1)) if match else None


def check_order(trace, folder, target):
    """Problems with the order of one replacement of `target` in `folder`."""
    problems = []
    temp_fd, temp_open = None, None
    for i, (name, args, result) in enumerate(trace):
        if name in ("open", "openat") and result >= 0 and (
                "O_TMPFILE" in args or '/.tarnek-' in args and "O_CREAT" in args):
            temp_fd, temp_open = result, i
    if temp_fd is None:
        return ["no temporary was created in %s" % folder]
    writes = [i for i, (n, a, r) in enumerate(trace) if n in ("write", "pwrite64", "writev") and
              i > temp_open and first_fd(a) == temp_fd and r > 0]
    syncs = [i for i, (n, a, r) in enumerate(trace) if n in ("fsync", "fdatasync") and
             i > temp_open and first_fd(a) == temp_fd and r == 0]
    renames = [i for i, (n, a, r) in enumerate(trace) if n.startswith("rename") and r == 0 and
               '"%s"' % target in a]
    if not writes:
        problems.append("nothing was written to the temporary")
    if not syncs:
        problems.append("the temporary was never synced")
    if len(renames) != 1:
        problems.append("%d renames onto the target" % len(renames))
    if problems:
        return problems
    if not max(writes) < min(syncs) < renames[0]:
        problems.append("write, sync and rename out of order: %s %s %s" % (writes, syncs, renames))
    folder_fds = [r for i, (n, a, r) in enumerate(trace) if n in ("open", "openat") and r >= 0 and
                  "O_DIRECTORY" in a and i > renames[0]]
    folder_syncs = [i for i, (n, a, r) in enumerate(trace) if n == "fsync" and i > renames[0] and
                    first_fd(a) in folder_fds and r == 0]
    if not folder_syncs:
        problems.append("the folder was not synced after the rename")
    for name, args, result in trace:
        if name in ("open", "openat", "creat") and '"%s"' % target in args and (
                "O_WRONLY" in args or "O_RDWR" in args or name == "creat"):
            problems.append("the target itself was opened for writing: %s(%s)" % (name, args))
    return problems


def main():
    binary = os.path.abspath(sys.argv[1])
    strace = shutil.which("strace")
    if not strace:
        print("skipped: strace is not installed (scripts/install-deps.sh installs it)")
        return SKIP
    problems = []
    with tempfile.TemporaryDirectory(prefix="tarnek-order-") as folder:
        probe = subprocess.run([strace, "-qq", "-e", "trace=getpid", "true"], capture_output=True, text=True)
        if probe.returncode != 0:
            print("skipped: strace cannot trace here (%s)" % probe.stderr.strip()[:200])
            return SKIP
        shutil.copy(os.path.join(HERE, "cases.toml"), folder)
        shutil.copy(os.path.join(HERE, "class", "good.sim"), folder)
        # A sanitizer build's leak check cannot run under a tracer; the order is what counts here.
        env = dict(os.environ)
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        runs = {
            "--export": (["--export", "hex", "--output", "out.hex", "good.sim"], "out.hex", 0),
            "--grade --output": (["--grade", "cases.toml", "--output", "grades.csv", "good.sim"], "grades.csv", 0),
        }
        for label, (args, target, code) in runs.items():
            # Once onto a new name and once onto an existing file, which takes the same way.
            for attempt in ("new", "existing"):
                log = os.path.join(folder, "trace.log")
                got = subprocess.run([strace, "-f", "-qq", "-o", log, "-e", "trace=" + CALLS, binary] + args,
                                     cwd=folder, capture_output=True, timeout=120, env=env)
                if got.returncode != code:
                    problems.append("%s (%s): exit %d, %r" % (label, attempt, got.returncode, got.stderr[:300]))
                    continue
                with open(log) as f:
                    trace = calls(f.read())
                problems += ["%s (%s): %s" % (label, attempt, p) for p in check_order(trace, folder, target)]
    for p in problems:
        print(p)
    print("%d passed, %d failed" % (0 if problems else 1, 1 if problems else 0))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
