#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs GUI tests under a real window manager: a private Xvfb with openbox on it.

A bare X server places and stacks nothing, and offscreen has no window manager at all; the
faults a student meets on a desktop (a tool window under the main window, two windows on one
place) only show under one. Xvfb picks a free display itself (-displayfd), so runs beside
each other never clash.

Exit codes: the test binary's own, or 77 (skipped) when Xvfb, openbox or xprop is missing.

Usage: under_openbox.py --screen WxH [--scale F] -- TEST-BINARY [ARGS...]
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

SKIP = 77
PATIENCE = 20.0  # seconds to wait for the server and the window manager to come up


def wait_for(predicate):
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--screen", required=True)
    parser.add_argument("--scale", default=None)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = [c for c in args.command if c != "--"]
    missing = [tool for tool in ("Xvfb", "openbox", "xprop") if not shutil.which(tool)]
    if missing:
        print("SKIPPED: not installed: " + " ".join(missing))
        return SKIP

    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", args.screen + "x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    wm = None
    try:
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            print("SKIPPED: Xvfb did not start")
            return SKIP
        env = dict(os.environ, DISPLAY=":" + number.decode())
        env.pop("WAYLAND_DISPLAY", None)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)

        def wm_ready():
            probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                   capture_output=True, text=True)
            return probe.returncode == 0 and "window id" in probe.stdout

        if not wait_for(wm_ready):
            print("FAILED: openbox did not come up")
            return 1
        env["QT_QPA_PLATFORM"] = "xcb"
        # In a sanitizer build: what libdbus keeps until exit is not a leak of ours.
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
        lsan = env.get("LSAN_OPTIONS", "")
        env["LSAN_OPTIONS"] = (lsan + ":" if lsan else "") + "suppressions=" + suppressions
        env["TARNEK_WINDOW_MANAGER"] = "openbox"
        if args.scale:
            env["QT_SCALE_FACTOR"] = args.scale
        return subprocess.run(command, env=env).returncode
    finally:
        for process in (wm, server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()


if __name__ == "__main__":
    sys.exit(main())
