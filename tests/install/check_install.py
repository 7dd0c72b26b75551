#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks what `cmake --install` and `cpack -G DEB` give a desktop: the programs, the desktop
entry, the icons, the AppStream metainfo, the .sim file type, the manual page, every example
and the licence, each validated by the desktop's own tool where it is installed; and that the
package's scripts update the MIME and desktop caches.

Exit codes: 0 passed, 1 failed, 77 skipped (the package tools are missing, for --deb).

Usage: check_install.py --build BUILD-FOLDER [--deb]
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SKIP = 77
APP_ID = "org.quillonworks.Tarnek"
MIME_TYPE = "application/x-tarnek-sim"
PNG_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
failures = []
EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def example_files():
    """Every example of the checkout, as a path relative to examples/ (the grading one too)."""
    names = []
    for folder, _, files in os.walk(EXAMPLES):
        for name in files:
            if name.endswith((".sim", ".asm", ".toml")):
                names.append(os.path.relpath(os.path.join(folder, name), EXAMPLES))
    return sorted(names)


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def check_tree(root):
    """root is the installed prefix (…/usr)."""
    share = os.path.join(root, "share")
    for program in ("tarnek", "tarnek-run"):
        path = os.path.join(root, "bin", program)
        check(os.access(path, os.X_OK), "bin/%s installed and executable" % program)
    desktop = os.path.join(share, "applications", APP_ID + ".desktop")
    metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
    mime = os.path.join(share, "mime", "packages", APP_ID + ".xml")
    man = os.path.join(share, "man", "man1", "tarnek-run.1")
    svg = os.path.join(share, "icons", "hicolor", "scalable", "apps", APP_ID + ".svg")
    for path in (desktop, metainfo, mime, man, svg):
        check(os.path.isfile(path), os.path.relpath(path, root) + " installed")
    for size in PNG_SIZES:
        png = os.path.join(share, "icons", "hicolor", "%dx%d" % (size, size), "apps", APP_ID + ".png")
        check(os.path.isfile(png) and png_size(png) == (size, size), "%dx%d PNG icon of that size" % (size, size))
    if os.path.isfile(svg):
        with open(svg, encoding="utf-8") as f:
            text = f.read()
        check("<svg" in text and 'viewBox="0 0 32 32"' in text, "the SVG icon is an SVG drawing")
    examples = os.path.join(share, "doc", "tarnek", "examples")
    check(os.path.isfile(os.path.join(examples, "mvi_hlt.sim")), "the example the manual page names")
    for name in example_files():
        installed = os.path.join(examples, name)
        check(os.path.isfile(installed) and read_bytes(installed) == read_bytes(os.path.join(EXAMPLES, name)),
              "the example %s installed as it is" % name)
    copyright_file = os.path.join(share, "doc", "tarnek", "copyright")
    check(os.path.isfile(copyright_file), "share/doc/tarnek/copyright installed")
    if os.path.isfile(copyright_file):
        with open(copyright_file, encoding="utf-8") as f:
            text = f.read()
        check(text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
              and "License: MIT" in text and "Copyright: 2027 the Tarnek developers" in text,
              "the copyright file names the MIT licence in Debian's format")
    if os.path.isfile(metainfo):
        with open(metainfo, encoding="utf-8") as f:
            check("<project_license>MIT</project_license>" in f.read(), "the metainfo names the licence")

    if os.path.isfile(desktop):
        with open(desktop, encoding="utf-8") as f:
            entry = f.read()
        check("Exec=tarnek %f" in entry, "the desktop entry opens the file it is given")
        check("MimeType=%s;" % MIME_TYPE in entry, "the desktop entry takes the .sim type")
        check("Icon=%s" % APP_ID in entry, "the desktop entry names the installed icon")
        if shutil.which("desktop-file-validate"):
            result = run(["desktop-file-validate", desktop])
            check(result.returncode == 0 and "error" not in result.stdout, "desktop-file-validate: " + result.stdout)
    if os.path.isfile(metainfo) and shutil.which("appstreamcli"):
        result = run(["appstreamcli", "validate", "--no-net", metainfo])
        check(result.returncode == 0, "appstreamcli validate: " + result.stdout + result.stderr)
    if os.path.isfile(mime):
        with open(mime, encoding="utf-8") as f:
            text = f.read()
        check('type="%s"' % MIME_TYPE in text and 'pattern="*.sim"' in text, "the MIME type claims *.sim")
        if shutil.which("update-mime-database"):
            scratch = tempfile.mkdtemp()
            try:
                os.makedirs(os.path.join(scratch, "packages"))
                shutil.copy(mime, os.path.join(scratch, "packages"))
                result = run(["update-mime-database", scratch])
                check(result.returncode == 0, "update-mime-database: " + result.stderr)
                with open(os.path.join(scratch, "globs2"), encoding="utf-8") as f:
                    check(":%s:*.sim" % MIME_TYPE in f.read(), "*.sim maps to the Tarnek type")
            finally:
                shutil.rmtree(scratch)
    if os.path.isfile(man) and shutil.which("man"):
        result = run(["man", "--warnings", "-l", man], env=dict(os.environ, MANWIDTH="80"))
        check(result.returncode == 0 and "warning" not in result.stderr, "man page renders without warnings: " + result.stderr)
        check("EXIT STATUS" in result.stdout and "--max-steps" in result.stdout.replace("\u2010", "-"),
              "the man page has its sections")
    runner = os.path.join(root, "bin", "tarnek-run")
    if os.access(runner, os.X_OK):
        result = run([runner, "--help"])
        check(result.returncode == 0 and "tarnek-run" in result.stdout, "installed tarnek-run --help")


def check_install(build):
    scratch = tempfile.mkdtemp()
    try:
        result = run(["cmake", "--install", build, "--prefix", os.path.join(scratch, "usr")])
        check(result.returncode == 0, "cmake --install: " + result.stdout + result.stderr)
        check_tree(os.path.join(scratch, "usr"))
    finally:
        shutil.rmtree(scratch)


def check_deb(build):
    missing = [tool for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps") if not shutil.which(tool)]
    if missing:
        print("SKIPPED: not installed: " + " ".join(missing))
        return SKIP
    scratch = tempfile.mkdtemp()
    try:
        result = run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", scratch])
        check(result.returncode == 0, "cpack -G DEB: " + result.stdout + result.stderr)
        debs = [f for f in os.listdir(scratch) if f.endswith(".deb")]
        check(len(debs) == 1, "one .deb made: %s" % debs)
        if len(debs) != 1:
            return 1
        deb = os.path.join(scratch, debs[0])
        depends = run(["dpkg-deb", "-f", deb, "Depends"]).stdout
        for package in ("libqt6widgets6", "libqt6printsupport6", "qt6-qpa-plugins", "fonts-dejavu-core", "libc6"):
            check(package in depends, "the package depends on " + package + " (" + depends.strip() + ")")
        check(run(["dpkg-deb", "-f", deb, "Package"]).stdout.strip() == "tarnek", "the package is called tarnek")
        control = os.path.join(scratch, "control")
        check(run(["dpkg-deb", "-e", deb, control]).returncode == 0, "dpkg-deb -e")
        for script, when in (("postinst", "configure"), ("postrm", "remove")):
            path = os.path.join(control, script)
            text = read_bytes(path).decode() if os.path.isfile(path) else ""
            check(os.access(path, os.X_OK) and '"$1" = %s' % when in text
                  and "update-mime-database /usr/share/mime" in text
                  and "update-desktop-database -q /usr/share/applications" in text,
                  "the package's %s updates the MIME and desktop caches" % script)
        unpacked = os.path.join(scratch, "root")
        check(run(["dpkg-deb", "-x", deb, unpacked]).returncode == 0, "dpkg-deb -x")
        check_tree(os.path.join(unpacked, "usr"))
    finally:
        shutil.rmtree(scratch)
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--deb", action="store_true")
    args = parser.parse_args()
    if args.deb:
        if check_deb(args.build) == SKIP:
            return SKIP
    else:
        check_install(args.build)
    print("%d failed" % len(failures) if failures else "install checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
