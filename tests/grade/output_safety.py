# SPDX-License-Identifier: MIT
"""What tarnek-run's --output may and may not write, run on the shipped binary in a scratch
folder: inputs are refused by name whatever path leads to them, links and modes are kept,
pipes and /dev/stdout are written straight, a killed run leaves nothing. Every input is
checked unchanged by its hash and its stat after each case."""
import hashlib
import os
import shutil
import signal
import stat
import subprocess
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
NOBODY = 65534


def fingerprint(path):
    """Everything a careless write would change: contents, inode, links, mode, owner, times."""
    st = os.lstat(path)
    digest = hashlib.sha256(open(path, "rb").read()).hexdigest() if stat.S_ISREG(st.st_mode) else None
    return (digest, st.st_ino, st.st_nlink, st.st_mode, st.st_uid, st.st_gid, st.st_size, st.st_mtime_ns)


class Scratch:
    """A folder holding a copy of the cases file, two submissions and an assembly program."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="tarnek-output-")
        os.chmod(self.dir, 0o755)
        shutil.copy(os.path.join(HERE, "cases.toml"), self.dir)
        os.mkdir(os.path.join(self.dir, "class"))
        for name in ("good.sim", "wrong.sim"):
            shutil.copy(os.path.join(HERE, "class", name), os.path.join(self.dir, "class"))
        shutil.copy(os.path.join(HERE, "asm", "good.asm"), self.dir)
        for root, dirs, files in os.walk(self.dir):
            for name in dirs:
                os.chmod(os.path.join(root, name), 0o755)
            for name in files:
                os.chmod(os.path.join(root, name), 0o644)
        self.inputs = ["cases.toml", "class/good.sim", "class/wrong.sim", "good.asm"]
        self.before = self.snapshot()

    def path(self, name):
        return os.path.join(self.dir, name)

    def snapshot(self):
        return {name: fingerprint(self.path(name)) for name in self.inputs}

    def changed_inputs(self):
        now = self.snapshot()
        return [name for name in self.inputs if now[name] != self.before[name]]

    def entries(self):
        return sorted(os.listdir(self.dir))

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def tarnek(binary, scratch, args, **kwargs):
    kwargs.setdefault("stdout", subprocess.PIPE)
    kwargs.setdefault("stderr", subprocess.PIPE)
    return subprocess.run([binary] + args, cwd=scratch.dir, timeout=60, **kwargs)


GRADE = ["--grade", "cases.toml", "--timeout", "1", "--report", "csv"]
CLASS = ["class/good.sim", "class/wrong.sim"]


def refusals(binary):
    """Outputs that name an input, directly or through a link, are refused before any work."""
    problems = []
    scratch = Scratch()
    try:
        os.symlink("class/good.sim", scratch.path("link-to-submission.csv"))
        os.link(scratch.path("cases.toml"), scratch.path("hard-to-cases.csv"))
        os.symlink(scratch.path("good.asm"), scratch.path("link-to-source.asm"))
        scratch.before = scratch.snapshot()  # the hard link counts from here on
        same = ": an input is never written over"
        cases = [
            (GRADE + ["--output", "cases.toml"] + CLASS,
             "tarnek-run: cases.toml: the same file as the cases file cases.toml" + same),
            (GRADE + ["--output", "class/wrong.sim"] + CLASS,
             "tarnek-run: class/wrong.sim: the same file as the program file class/wrong.sim" + same),
            (GRADE + ["--output", "class/../class/good.sim", "class"],
             "tarnek-run: class/../class/good.sim: the same file as the program file class/good.sim" + same),
            (GRADE + ["--output", "link-to-submission.csv"] + CLASS,
             "tarnek-run: link-to-submission.csv: the same file as the program file class/good.sim" + same),
            (GRADE + ["--output", "hard-to-cases.csv"] + CLASS,
             "tarnek-run: hard-to-cases.csv: the same file as the cases file cases.toml" + same),
            (["--export", "asm", "--output", "good.asm", "good.asm"],
             "Error Saving File\ngood.asm: the same file as the program file good.asm" + same),
            (["--export", "hex", "--output", "link-to-source.asm", "good.asm"],
             "Error Saving File\nlink-to-source.asm: the same file as the program file good.asm" + same),
        ]
        for args, message in cases:
            got = tarnek(binary, scratch, args)
            err = got.stderr.decode(errors="replace").rstrip("\n")
            if got.returncode != 2 or err != message or got.stdout:
                problems.append("%s: exit %d, stderr %r" % (" ".join(args), got.returncode, err))
        # The timing diagram comes after the run's JSON, so only its refusal is checked.
        got = tarnek(binary, scratch, ["--cycles", "--timing-svg", "class/good.sim", "class/good.sim"])
        err = got.stderr.decode(errors="replace").rstrip("\n")
        if got.returncode != 2 or err != "Error Saving File\nclass/good.sim: the same file as the program file class/good.sim" + same:
            problems.append("--timing-svg onto its program: exit %d, stderr %r" % (got.returncode, err))
        if not os.path.islink(scratch.path("link-to-submission.csv")):
            problems.append("the link to a submission is no longer a link")
        if os.stat(scratch.path("hard-to-cases.csv")).st_nlink != 2:
            problems.append("the hard link to the cases file was split")
        if scratch.changed_inputs():
            problems.append("refusals changed inputs: %s" % scratch.changed_inputs())
    finally:
        scratch.close()
    return problems


def report_files(binary):
    """Links, hard links, modes and read-only files of an existing report."""
    problems = []
    scratch = Scratch()
    try:
        want = tarnek(binary, scratch, GRADE + CLASS).stdout
        os.mkdir(scratch.path("reports"))
        os.symlink("reports/real.csv", scratch.path("link.csv"))
        with open(scratch.path("reports/real.csv"), "w") as f:
            f.write("last week\n" * 100)
        with open(scratch.path("private.csv"), "w") as f:
            f.write("old grades\n")
        os.chmod(scratch.path("private.csv"), 0o600)
        with open(scratch.path("shared.csv"), "w") as f:
            f.write("old grades\n" * 100)
        os.link(scratch.path("shared.csv"), scratch.path("reports/shared-too.csv"))
        with open(scratch.path("kept.csv"), "w") as f:
            f.write("final grades\n")
        os.chmod(scratch.path("kept.csv"), 0o444)
        kept = fingerprint(scratch.path("kept.csv"))
        shared_inode = os.stat(scratch.path("shared.csv")).st_ino

        got = tarnek(binary, scratch, GRADE + ["--output", "link.csv"] + CLASS)
        if got.returncode != 1 or not os.path.islink(scratch.path("link.csv")) or \
                open(scratch.path("reports/real.csv"), "rb").read() != want:
            problems.append("symbolic link: exit %d, link %s, target holds the report: %s" % (
                got.returncode, os.path.islink(scratch.path("link.csv")),
                open(scratch.path("reports/real.csv"), "rb").read() == want))
        got = tarnek(binary, scratch, GRADE + ["--output", "private.csv"] + CLASS)
        mode = stat.S_IMODE(os.stat(scratch.path("private.csv")).st_mode)
        if got.returncode != 1 or mode != 0o600 or open(scratch.path("private.csv"), "rb").read() != want:
            problems.append("600 report: exit %d, mode %o afterwards" % (got.returncode, mode))
        got = tarnek(binary, scratch, GRADE + ["--output", "shared.csv"] + CLASS)
        same = [open(scratch.path(n), "rb").read() == want for n in ("shared.csv", "reports/shared-too.csv")]
        st = os.stat(scratch.path("shared.csv"))
        if got.returncode != 1 or same != [True, True] or st.st_ino != shared_inode or st.st_nlink != 2:
            problems.append("hard link: exit %d, both names hold the report: %s, links %d" % (
                got.returncode, same, st.st_nlink))
        got = tarnek(binary, scratch, GRADE + ["--output", "kept.csv"] + CLASS)
        err = got.stderr.decode(errors="replace").rstrip("\n")
        if got.returncode != 2 or err != "tarnek-run: kept.csv: read-only file" or \
                fingerprint(scratch.path("kept.csv")) != kept:
            problems.append("read-only report: exit %d, stderr %r" % (got.returncode, err))
        leftovers = [n for n in scratch.entries() + os.listdir(scratch.path("reports")) if n.startswith(".tarnek")]
        if leftovers:
            problems.append("temporaries left: %s" % leftovers)
        if scratch.changed_inputs():
            problems.append("reports changed inputs: %s" % scratch.changed_inputs())
    finally:
        scratch.close()
    return problems


def streams(binary):
    """Written straight: a named pipe, /dev/stdout (as the shell redirected it), an export to
    /dev/stdout; and a trace that cannot be written is an error."""
    problems = []
    scratch = Scratch()
    try:
        want = tarnek(binary, scratch, GRADE + CLASS).stdout
        fifo = scratch.path("grades.pipe")
        os.mkfifo(fifo)
        received = []
        # A daemon: should the pipe be replaced by a file, its reader waits for ever.
        reader = threading.Thread(target=lambda: received.append(open(fifo, "rb").read()), daemon=True)
        reader.start()
        got = tarnek(binary, scratch, GRADE + ["--output", "grades.pipe"] + CLASS)
        reader.join(30)
        still_a_pipe = stat.S_ISFIFO(os.lstat(fifo).st_mode)
        if got.returncode != 1 or received != [want] or not still_a_pipe:
            problems.append("named pipe: exit %d, received the report: %s, still a pipe: %s" % (
                got.returncode, received == [want], still_a_pipe))

        got = tarnek(binary, scratch, GRADE + ["--output", "/dev/stdout"] + CLASS)
        if got.returncode != 1 or got.stdout != want:
            problems.append("--output /dev/stdout: exit %d, %r" % (got.returncode, got.stdout[:200]))
        # Appending stays appending: the shell's redirection is the one that counts.
        with open(scratch.path("all.csv"), "wb") as f:
            f.write(b"earlier\n")
        with open(scratch.path("all.csv"), "ab") as f:
            got = tarnek(binary, scratch, GRADE + ["--output", "/dev/stdout"] + CLASS, stdout=f, stderr=subprocess.PIPE)
        if got.returncode != 1 or open(scratch.path("all.csv"), "rb").read() != b"earlier\n" + want:
            problems.append("--output /dev/stdout appended to a file: exit %d" % got.returncode)

        hex_file = tarnek(binary, scratch, ["--export", "hex", "--output", "good.hex", "good.asm"])
        exported = open(scratch.path("good.hex"), "rb").read() if hex_file.returncode == 0 else None
        got = tarnek(binary, scratch, ["--export", "hex", "--output", "/dev/stdout", "good.asm"])
        if got.returncode != 0 or got.stdout != exported or not exported:
            problems.append("--export to /dev/stdout: exit %d, %r" % (got.returncode, got.stdout[:200]))

        got = subprocess.run([binary, "--export", "hex", "--output", "/dev/stdout", "good.asm"], cwd=scratch.dir,
                             stderr=subprocess.PIPE, preexec_fn=lambda: os.close(1), timeout=60)
        err = got.stderr.decode(errors="replace").rstrip("\n")
        if got.returncode != 2 or err != "Error Saving File\n/dev/stdout: standard output is closed":
            problems.append("--export to a closed /dev/stdout: exit %d, %r" % (got.returncode, err))

        with open("/dev/full", "wb") as full:
            got = tarnek(binary, scratch, ["--trace", "class/good.sim"], stdout=subprocess.PIPE, stderr=full)
        if got.returncode != 2 or b'"halted":true' not in got.stdout:
            problems.append("--trace to /dev/full: exit %d, stdout %r" % (got.returncode, got.stdout[:200]))
        if scratch.changed_inputs():
            problems.append("streams changed inputs: %s" % scratch.changed_inputs())
    finally:
        scratch.close()
    return problems


def killed_run(binary):
    """kill -9 in the middle of a long grading: the old report is whole and nothing is left."""
    problems = []
    scratch = Scratch()
    try:
        shutil.copy(os.path.join(HERE, "class", "loop.sim"), scratch.path("class"))
        with open(scratch.path("grades.csv"), "w") as f:
            f.write("old grades\n")
        old = fingerprint(scratch.path("grades.csv"))
        run = subprocess.Popen([binary, "--grade", "cases.toml", "--timeout", "20", "--output", "grades.csv",
                                "class/good.sim", "class/loop.sim"], cwd=scratch.dir,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        if run.poll() is not None:
            return ["the run to be killed ended by itself (exit %d)" % run.returncode]
        run.send_signal(signal.SIGKILL)
        run.wait(30)
        if fingerprint(scratch.path("grades.csv")) != old:
            problems.append("a killed run changed the old report")
        strays = [n for n in scratch.entries() + os.listdir(scratch.path("class")) if n.startswith(".tarnek")]
        if strays:
            # A named temporary (a file system without unnamed ones) is cleared by the next write.
            got = tarnek(binary, scratch, GRADE + ["--output", "grades.csv", "class/good.sim"])
            again = [n for n in scratch.entries() if n.startswith(".tarnek")]
            if got.returncode != 0 or again:
                problems.append("the temporaries of a killed run stay: %s, then %s" % (strays, again))
        if scratch.changed_inputs():
            problems.append("the killed run changed inputs: %s" % scratch.changed_inputs())
    finally:
        scratch.close()
    return problems


def as_another_user(binary):
    """As root, an ordinary user's view: a report it may write in a folder it may not write is
    written in place; one it may not write is refused; a new file there is refused."""
    if os.geteuid() != 0:
        return []  # the tests above ran as that user already
    problems = []
    scratch = Scratch()
    try:
        os.mkdir(scratch.path("locked"))
        for name, mode in (("theirs.csv", 0o666), ("mine.csv", 0o644)):
            with open(scratch.path("locked/" + name), "w") as f:
                f.write("old grades\n")
            os.chmod(scratch.path("locked/" + name), mode)
        os.chmod(scratch.path("locked"), 0o755)
        want = tarnek(binary, scratch, GRADE + CLASS).stdout
        inode = os.stat(scratch.path("locked/theirs.csv")).st_ino
        mine = fingerprint(scratch.path("locked/mine.csv"))
        cases = [("locked/theirs.csv", 1, ""),
                 ("locked/mine.csv", 2, "tarnek-run: locked/mine.csv: read-only file: this user may not write it"),
                 ("locked/new.csv", 2, "tarnek-run: locked/new.csv: permission denied: its folder may not be written")]
        for output, code, message in cases:
            try:
                got = tarnek(binary, scratch, GRADE + ["--output", output] + CLASS, user=NOBODY, group=NOBODY,
                             extra_groups=[])
            except (OSError, subprocess.SubprocessError) as error:
                print("skipped the other user's view: %s" % error)
                return []
            err = got.stderr.decode(errors="replace").rstrip("\n")
            if got.returncode != code or err != message:
                problems.append("as nobody --output %s: exit %d, stderr %r" % (output, got.returncode, err))
        st = os.stat(scratch.path("locked/theirs.csv"))
        if open(scratch.path("locked/theirs.csv"), "rb").read() != want or st.st_ino != inode or st.st_uid != 0:
            problems.append("a writable report in a locked folder was not written in place")
        if fingerprint(scratch.path("locked/mine.csv")) != mine:
            problems.append("a report nobody may not write was changed")
        if sorted(os.listdir(scratch.path("locked"))) != ["mine.csv", "theirs.csv"]:
            problems.append("the locked folder holds %s" % os.listdir(scratch.path("locked")))
        if scratch.changed_inputs():
            problems.append("another user's runs changed inputs: %s" % scratch.changed_inputs())
    finally:
        scratch.close()
    return problems


def check(binary):
    problems = []
    for part in (refusals, report_files, streams, killed_run, as_another_user):
        problems += part(binary)
    return problems
