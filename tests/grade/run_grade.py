#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Golden tests of tarnek-run's grading, lint and listing, run from this folder.

usage: run_grade.py BINARY CASE_DIR      compare one golden case
       run_grade.py BINARY --jobs        the same report for --jobs 1 and --jobs 8
       run_grade.py BINARY --output-safety
       run_grade.py BINARY --export      --export asm|hex|bin against an independent reading
       run_grade.py BINARY --escaping    hostile names, every report read back by real parsers

A case folder holds args (one argument per line), expected.out (stdout, exact) and
expected.json: {"exit": N} and optionally "stderr" (exact) or "stderr_starts"; with
"under_load": {"time_of": PROGRAM} the case runs twice, quiet and loaded (see under_load).
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def run(binary, args):
    return subprocess.run([binary] + args, cwd=HERE, capture_output=True, timeout=120)


def processor_seconds(binary, args):
    """The processor time (user and system) one run of tarnek-run takes."""
    import resource
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    run(binary, args)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime


def under_load(binary, args, load):
    """Runs args with --jobs 1 on a quiet machine, then with the default jobs at a lower
    priority than one busy process per processor: each grading thread then gets a small
    share of a processor (about a tenth, less when the machine is busy anyway), and its
    cases take ten or more times longer by the wall clock than by processor time. The
    --timeout is eight times one program's processor time: below that wall time, so a
    limit on wall time would give timeouts, and far below the tenfold wall-clock backstop,
    so a limit on processor time gives the same report both ways. Both runs must match
    the golden."""
    import time
    seconds = processor_seconds(binary, ["--grade"] + args[1:2] + ["--jobs", "1", load["time_of"]])
    timeout = ["--timeout", "%.3f" % max(0.05, 8 * seconds)]
    quiet = run(binary, args + timeout + ["--jobs", "1"])
    busy = [subprocess.Popen([sys.executable, "-c",
                              "import time\nend = time.time() + 120\nwhile time.time() < end: pass"])
            for _ in range(os.cpu_count() or 1)]
    try:
        time.sleep(0.3)
        loaded = subprocess.run([binary] + args + timeout, cwd=HERE, capture_output=True, timeout=120,
                                preexec_fn=lambda: os.nice(10))
    finally:
        for process in busy:
            process.kill()
            process.wait()
    return [("--jobs 1", quiet), ("the default jobs under load", loaded)]


def golden(binary, case_dir):
    with open(os.path.join(case_dir, "args")) as f:
        args = [line.rstrip("\n") for line in f if line.strip()]
    with open(os.path.join(case_dir, "expected.json")) as f:
        expected = json.load(f)
    if "under_load" in expected:
        problems = []
        for label, got in under_load(binary, args, expected["under_load"]):
            problems += ["%s: %s" % (label, p) for p in compare(case_dir, expected, got)]
        return problems
    return compare(case_dir, expected, run(binary, args))


def compare(case_dir, expected, got):
    problems = []
    if got.returncode != expected["exit"]:
        problems.append("exit: expected %d, got %d" % (expected["exit"], got.returncode))
    out_path = os.path.join(case_dir, "expected.out")
    if os.path.exists(out_path):
        with open(out_path, "rb") as f:
            want = f.read()
        if got.stdout != want:
            problems.append("stdout differs:\n--- expected\n%s\n--- got\n%s" % (want.decode(errors="replace"),
                                                                              got.stdout.decode(errors="replace")))
    err = got.stderr.decode(errors="replace")
    if "stderr" in expected and err.rstrip("\n") != expected["stderr"]:
        problems.append("stderr: expected %r, got %r" % (expected["stderr"], err))
    if "stderr_starts" in expected and not err.startswith(expected["stderr_starts"]):
        problems.append("stderr: expected to start with %r, got %r" % (expected["stderr_starts"], err[:400]))
    return problems


def same_for_any_jobs(binary):
    problems = []
    for report in ("text", "csv", "junit", "json"):
        base = ["--grade", "cases.toml", "--timeout", "1", "--report", report, "class", "class/good.sim"]
        one = run(binary, base + ["--jobs", "1"])
        many = run(binary, base + ["--jobs", "8"])
        if (one.returncode, one.stdout) != (many.returncode, many.stdout):
            problems.append("%s: --jobs 1 and --jobs 8 differ" % report)
        if report == "junit":
            import xml.etree.ElementTree as ET
            suites = ET.fromstring(one.stdout)
            cases = [c for s in suites.findall("testsuite") for c in s.findall("testcase")]
            if suites.tag != "testsuites" or len(cases) != 2 * 7:
                problems.append("junit: %s with %d test cases" % (suites.tag, len(cases)))
    return problems


def output_safety(binary):
    """A result that cannot be written is an error, and a report file is whole or absent."""
    import tempfile
    problems = []
    for args in (["class/good.sim"], ["--grade", "cases.toml", "--report", "csv", "class/good.sim"],
                 ["--list", "class/good.sim"]):
        with open("/dev/full", "wb") as full:
            got = subprocess.run([binary] + args, cwd=HERE, stdout=full, stderr=subprocess.PIPE, timeout=60)
        if got.returncode == 0 or b"cannot write" not in got.stderr:
            problems.append("%s to /dev/full: exit %d, stderr %r" % (" ".join(args), got.returncode, got.stderr))
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, "report.csv")
        got = run(binary, ["--grade", "cases.toml", "--output", target, "class/good.sim"])
        want = run(binary, ["--grade", "cases.toml", "--report", "csv", "class/good.sim"])
        if got.returncode != 0 or not os.path.exists(target) or open(target, "rb").read() != want.stdout:
            problems.append("--output report.csv does not hold the CSV report")
        if sorted(os.listdir(folder)) != ["report.csv"]:
            problems.append("--output left other files behind: %s" % os.listdir(folder))
        missing = os.path.join(folder, "no", "such", "report.csv")
        got = run(binary, ["--grade", "cases.toml", "--output", missing, "class/good.sim"])
        if got.returncode != 2 or os.path.exists(os.path.dirname(missing)):
            problems.append("--output into a missing folder: exit %d" % got.returncode)
    import output_safety
    return problems + output_safety.check(binary)


def read_intel_hex(text):
    """The memory an Intel HEX file describes, checked record by record: {address: byte}."""
    memory, ended = {}, False
    for number, line in enumerate(text.splitlines(), 1):
        if not line.startswith(":"):
            raise ValueError("line %d: no colon" % number)
        record = bytes.fromhex(line[1:])
        count, address, kind = record[0], record[1] << 8 | record[2], record[3]
        if len(record) != count + 5 or sum(record) & 0xFF:
            raise ValueError("line %d: bad length or checksum" % number)
        if kind == 0:
            if count > 16:
                raise ValueError("line %d: more than 16 bytes" % number)
            for i, byte in enumerate(record[4:4 + count]):
                memory[(address + i) & 0xFFFF] = byte
        elif kind == 1:
            ended = True
        else:
            raise ValueError("line %d: record type %d" % (number, kind))
    if not ended:
        raise ValueError("no end record")
    return memory


def export(binary):
    """The three exports of a program with code and data: the HEX and the binary hold the same
    bytes at the same addresses, and the assembly text runs exactly as the program file."""
    import tempfile
    problems = []
    program = os.path.join(HERE, "..", "..", "examples", "sum_array.sim")
    with tempfile.TemporaryDirectory() as folder:
        paths = {f: os.path.join(folder, "out." + f) for f in ("asm", "hex", "bin")}
        for fmt, path in paths.items():
            got = run(binary, ["--export", fmt, "--output", path, program])
            if got.returncode != 0:
                problems.append("--export %s: exit %d, %r" % (fmt, got.returncode, got.stderr))
        if problems:
            return problems
        memory = read_intel_hex(open(paths["hex"]).read())
        image = open(paths["bin"], "rb").read()
        low = min(memory)
        if low != 0x3000 or len(image) != max(memory) - low + 1:
            problems.append("bin spans %d bytes from %04X" % (len(image), low))
        for address in range(low, low + len(image)):
            if image[address - low] != memory.get(address, 0):
                problems.append("bin and hex differ at %04X" % address)
                break
        if memory.get(0x3000) != 0x3A or memory.get(0x6000) != 0x08:
            problems.append("hex: LDA 6000 at 3000 and the count 08 at 6000 expected")
        dump = ["--dump", "6100:2"]
        want, asm = run(binary, dump + [program]), run(binary, dump + [paths["asm"]])
        if (want.returncode, want.stdout) != (asm.returncode, asm.stdout):
            problems.append("the exported assembly runs differently: %r vs %r" % (asm.stdout, want.stdout))
        missing = run(binary, ["--export", "hex", "--output", os.path.join(folder, "x.hex"), "no-such.sim"])
        if missing.returncode != 2 or os.path.exists(os.path.join(folder, "x.hex")):
            problems.append("exporting a missing program: exit %d" % missing.returncode)
        no_output = run(binary, ["--export", "hex", program])
        if no_output.returncode != 2 or b"--output" not in no_output.stderr:
            problems.append("--export without --output: exit %d" % no_output.returncode)
    return problems


# File names a student can choose, each a copy of class/good.sim (a name of bytes: some are
# not UTF-8, and two differ only in whether a backslash is a real one).
HOSTILE_NAMES = [b"=HYPERLINK(1).sim", b"+1.sim", b"-1.sim", b"@SUM(A1).sim", b"\ttab.sim", b"\rcr.sim",
                 b"amp&lt<gt>quot\"apos'.sim", b"comma,semi;.sim", b"new\nline.sim", b"bell\x07esc\x1b[31m.sim",
                 b"\xff.sim", b"\\xff.sim", b"caf\xc3\xa9.sim", b"c1\xc2\x9b.sim", b"]]>.sim"]


def shown(raw, controls=True):
    """A report's text for raw bytes, worked out from the README's rule: a backslash doubled,
    each byte that is not UTF-8 (and with `controls` each byte of a control character, but
    tab and line feed, and of U+FFFE and U+FFFF) as \\xNN."""
    out = []
    for ch in raw.decode("utf-8", errors="surrogateescape"):
        code = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif 0xDC80 <= code <= 0xDCFF:
            out.append("\\x%02x" % (code - 0xDC00))
        elif controls and ((code < 0x20 and ch not in "\t\n") or 0x7F <= code <= 0x9F or code in (0xFFFE, 0xFFFF)):
            out.append("".join("\\x%02x" % b for b in ch.encode()))
        else:
            out.append(ch)
    return "".join(out)


def escaping(binary):
    """Every report of a class with hostile file names and case names, read back by a real
    CSV, XML and JSON parser: each name comes back exactly as shown(), nothing else."""
    import csv
    import io
    import shutil
    import tempfile
    import xml.dom.minidom
    import xml.etree.ElementTree as ET
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        folder_b = os.fsencode(folder)
        os.mkdir(os.path.join(folder_b, b"class"))
        for name in HOSTILE_NAMES:
            shutil.copy(os.path.join(HERE, "class", "good.sim"), os.path.join(folder_b, b"class", name))
        # The lint quotes a label the pad could not have made in its warning.
        label = b"&<\"'\\x41\xff\x1b]]>"
        with open(os.path.join(HERE, "class", "good.sim"), "rb") as f:
            program = f.read().replace(b"1::12288:", b"1:" + label + b":12288:")
        with open(os.path.join(folder_b, b"q.sim"), "wb") as f:
            f.write(program.replace(b"Entered Labels\n", b"Entered Labels\n" + label + b":0\n"))
        shutil.copy(os.path.join(HERE, "hostile.toml"), folder)
        names = sorted(b"class/" + n for n in HOSTILE_NAMES) + [b"q.sim"]
        import tomllib
        with open(os.path.join(HERE, "hostile.toml"), "rb") as f:
            cases = [c["name"] for c in tomllib.load(f)["case"]]
        outputs = {}
        for report in ("csv", "junit", "json", "text"):
            got = subprocess.run([os.fsencode(os.path.abspath(binary)), b"--grade", b"hostile.toml", b"--report", report.encode(),
                                  b"class", b"q.sim"], cwd=folder, capture_output=True, timeout=120)
            if got.returncode != 0:
                problems.append("%s: exit %d, %r" % (report, got.returncode, got.stderr[:300]))
            try:
                outputs[report] = got.stdout.decode("utf-8")
            except UnicodeDecodeError as e:
                problems.append("%s: not UTF-8: %s" % (report, e))
        if problems:
            return problems
        files = [shown(n) for n in names]
        case_names = [shown(c.encode()) for c in cases]
        warnings = []  # the text of q.sim's warnings, from each report

        def cell(text):
            return "'" + text if text[:1] in ("=", "+", "-", "@", "\t", "\r") else text

        rows = list(csv.reader(io.StringIO(outputs["csv"], newline="")))
        want_rows = [(cell(f), cell(c)) for f in files for c in case_names]
        if rows[0] != ["file", "case", "result", "points", "max_points", "reason"]:
            problems.append("csv header %r" % rows[0])
        if [tuple(r[:2]) for r in rows[1:]] != want_rows or any(len(r) != 6 for r in rows):
            problems.append("csv: file and case cells read back differently:\n%r\n%r" % (rows[1:4], want_rows[:3]))

        for parse in (ET.fromstring, lambda text: xml.dom.minidom.parseString(text).documentElement):
            try:
                root = parse(outputs["junit"])
            except Exception as e:  # any parser error is the finding
                problems.append("junit does not parse: %s" % e)
                continue
            if isinstance(root, ET.Element):
                suites = [(s.get("name"), [(c.get("name"), c.get("classname"), [(x.get("message"), x.text)
                                                                                  for x in c])
                                           for c in s.findall("testcase")]) for s in root.findall("testsuite")]
            else:
                def text_of(node):
                    return "".join(t.data for t in node.childNodes if t.nodeType == t.TEXT_NODE)
                suites = [(s.getAttribute("name"),
                           [(c.getAttribute("name"), c.getAttribute("classname"),
                             [(x.getAttribute("message"), text_of(x)) for x in c.childNodes
                              if x.nodeType == x.ELEMENT_NODE])
                            for c in s.getElementsByTagName("testcase")])
                          for s in root.getElementsByTagName("testsuite")]
            if [s[0] for s in suites] != files:
                problems.append("junit suite names: %r" % [s[0] for s in suites][:4])
            for suite_name, testcases in suites:
                if [(c[0], c[1]) for c in testcases] != [(c, suite_name) for c in case_names]:
                    problems.append("junit test case names of %r: %r" % (suite_name, testcases[:2]))
                for _, _, failures in testcases:
                    for message, text in failures:
                        if message != text:
                            problems.append("junit: message %r, text %r" % (message, text))
            if isinstance(root, ET.Element):
                warnings += [e.text for e in root.iter("system-err")]
            else:
                warnings += [text_of(e) for e in root.getElementsByTagName("system-err")]

        report = json.loads(outputs["json"])
        if [c["name"] for c in report["cases"]] != [shown(c.encode(), controls=False) for c in cases]:
            problems.append("json case names: %r" % report["cases"][:2])
        if [f["file"] for f in report["files"]] != [shown(n, controls=False) for n in names]:
            problems.append("json file names: %r" % [f["file"] for f in report["files"]][:4])
        json_warnings = [w["message"] for f in report["files"] for w in f["warnings"]]
        if len(json_warnings) != 1 or shown(label, controls=False) not in json_warnings[0]:
            problems.append("json warnings: %r" % json_warnings)
        csv_reasons = [r[5] for r in rows[1:] if r[0] == "q.sim"]
        if len(warnings) != 2 or len(csv_reasons) != len(cases):
            problems.append("%d JUnit warnings, %d CSV rows of q.sim" % (len(warnings), len(csv_reasons)))
        for text in warnings + csv_reasons:
            if shown(label) not in text:
                problems.append("the label %r is not shown as %r in %r" % (label, shown(label), text))

        # Named one by one from inside the folder, the file names start the cells themselves.
        direct = subprocess.run([os.fsencode(os.path.abspath(binary)), b"--grade", b"../hostile.toml", b"--report",
                                 b"csv", b"--"] + sorted(HOSTILE_NAMES), cwd=os.path.join(folder_b, b"class"),
                                capture_output=True, timeout=120)
        direct_rows = list(csv.reader(io.StringIO(direct.stdout.decode("utf-8"), newline="")))[1:]
        want_files = [cell(shown(n)) for n in sorted(HOSTILE_NAMES) for _ in cases]
        if direct.returncode != 0 or [r[0] for r in direct_rows] != want_files:
            problems.append("csv of files named directly: exit %d, %r" % (direct.returncode,
                                                                         [r[0] for r in direct_rows][:8]))

        text = outputs["text"]
        if any(ord(ch) < 0x20 and ch != "\n" and ch != "\t" for ch in text):
            problems.append("text report holds a raw control character")
        # The rows, then (after the totals) the grade book's rows: each name once in each.
        rows, _, book = text.partition("\nfile,points,max_points,")
        for part, where in ((rows, "rows"), (book, "summary")):
            if part.count(shown(b"class/\\xff.sim")) != 1 or part.count(shown(b"class/\xff.sim")) != 1:
                problems.append("text %s: the two \\xff names are not told apart" % where)
    return problems


def main():
    binary = sys.argv[1]
    modes = {"--jobs": same_for_any_jobs, "--output-safety": output_safety, "--export": export,
             "--escaping": escaping}
    problems = modes[sys.argv[2]](binary) if sys.argv[2] in modes else golden(binary, sys.argv[2])
    for p in problems:
        print(p)
    print("%d passed, %d failed" % (0 if problems else 1, 1 if problems else 0))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
