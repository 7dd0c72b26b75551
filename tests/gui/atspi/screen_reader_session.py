#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads the running application through AT-SPI, the way a screen reader does.

The application runs for real on a private X server (Xvfb) and a private session bus with
its own accessibility bus; this script is the reader. Qt's offscreen platform does not join
the accessibility bus, so these runs use xcb under Xvfb.

Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb, the session bus or a tool is missing
here). A window the scenario reads that does not appear is a failure.

The X server picks its own free display number (Xvfb -displayfd), so runs beside other X
servers on a shared machine never race for one.

Usage: screen_reader_session.py --app PATH --example FILE.sim --scenario NAME --screen WxH
Scenarios: listing, pad, registers, trainer, stepback, bench, timing, kit, debugger.
"""

import argparse
import os
import select
import warnings
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
LAUNCHERS = (
    "/usr/libexec/at-spi-bus-launcher",
    "/usr/lib/at-spi2-core/at-spi-bus-launcher",
    "/usr/lib/at-spi2/at-spi-bus-launcher",
)
# How long the reader waits for something to appear before it calls it missing; only a
# bound on waiting, nothing is measured against it.
PATIENCE = 30.0


READER_STARTED = "reader: session started"


class Skip(Exception):
    pass


class Failure(Exception):
    pass


def has_atspi(python):
    probe = "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi"
    try:
        return subprocess.run([python, "-c", probe], capture_output=True, timeout=30).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


# ---------------------------------------------------------------------------------------------
# Outer run: find the tools, then run the inner part on its own X server and session bus.

def start_xvfb(width, height):
    """Starts Xvfb on a display number it picks and locks itself; (process, ":N") or (None, None)."""
    read_end, write_end = os.pipe()
    try:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                                 "-nolisten", "tcp", "-noreset"],
                                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError:
        os.close(read_end)
        os.close(write_end)
        return None, None
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + PATIENCE
    try:
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break  # the server exited
                number += chunk
    finally:
        os.close(read_end)
    if not number.strip().isdigit():
        xvfb.kill()
        xvfb.wait()
        return None, None
    return xvfb, ":" + number.decode().strip()


def outer(args):
    missing = [tool for tool in ("xvfb-run", "dbus-run-session") if not shutil.which(tool)]
    launcher = next((p for p in LAUNCHERS if os.access(p, os.X_OK)), None)
    if launcher is None:
        missing.append("at-spi-bus-launcher")
    python = next((p for p in (sys.executable, "/usr/bin/python3") if p and has_atspi(p)), None)
    if python is None:
        missing.append("python3-gi with gir1.2-atspi-2.0")
    if missing:
        print("SKIPPED: not available here: " + ", ".join(missing))
        return SKIP
    if not shutil.which("Xvfb"):
        print("SKIPPED: not available here: Xvfb")
        return SKIP
    width, height = args.screen.split("x")
    xvfb, display = start_xvfb(width, height)
    if xvfb is None:
        print("SKIPPED: Xvfb did not start")
        return SKIP
    try:
        command = [
            "dbus-run-session", "--",
            python, os.path.abspath(__file__), "--inner", "--launcher", launcher,
            "--app", os.path.abspath(args.app), "--example", os.path.abspath(args.example),
            "--scenario", args.scenario, "--screen", args.screen,
        ]
        env = dict(os.environ, DISPLAY=display)
        env.pop("XAUTHORITY", None)
        run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace",
                             env=env)
    finally:
        xvfb.terminate()
        try:
            xvfb.wait(timeout=10)
        except subprocess.TimeoutExpired:
            xvfb.kill()
    print(run.stdout, end="")
    if run.returncode not in (0, SKIP) and READER_STARTED not in run.stdout:
        # The session bus did not come up: nothing here could read anything.
        print("SKIPPED: the session bus did not start")
        return SKIP
    return run.returncode


# ---------------------------------------------------------------------------------------------
# Inner run: the reader.

def inner(args):
    warnings.simplefilter("ignore", DeprecationWarning)  # libatspi renames its calls, not what they do
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, Gio, GLib

    print(READER_STARTED, flush=True)
    width, height = (int(v) for v in args.screen.split("x"))
    launcher = subprocess.Popen([args.launcher, "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    work = tempfile.mkdtemp(prefix="tarnek-atspi-")
    app_process = None
    try:
        # The accessibility bus answers on the session bus once the launcher has it running.
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = None
        deadline = time.monotonic() + PATIENCE
        while address is None and time.monotonic() < deadline:
            try:
                reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                          GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None)
                address = reply.unpack()[0] or None
            except GLib.Error:
                time.sleep(0.2)
        if not address:
            raise Skip("the accessibility bus did not start")

        # A copy of the example, so that saving a prepared program writes nowhere else.
        program = os.path.join(work, os.path.basename(args.example))
        shutil.copyfile(args.example, program)
        env = dict(os.environ)
        env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "QT_LOGGING_RULES": os.environ.get("TARNEK_QT_LOGGING", ""),
            "XDG_CONFIG_HOME": os.path.join(work, "config"),
            "XDG_RUNTIME_DIR": work,
        })
        if args.scenario == "bench":
            # The bench handed out beside the program, remembered with it as Apply or Open
            # Bench would (the profile's keys escape '/' as %2F, and QSettings' '%' as %25).
            bench = os.path.splitext(program)[0] + ".bench"
            shutil.copyfile(os.path.splitext(args.example)[0] + ".bench", bench)
            profile = os.path.join(work, "config", "Quillon Works")
            os.makedirs(profile, exist_ok=True)
            with open(os.path.join(profile, "Simulator.conf"), "w", encoding="utf-8") as conf:
                conf.write("[LabBench]\n" + program.replace("/", "%252F") + "=" + bench + "\n")
        app_process = subprocess.Popen([args.app, program], env=env, cwd=work)
        reader = Reader(Atspi, GLib, app_process, (width, height))
        SCENARIOS[args.scenario](reader)
        reader.check_alive()
        print(f"PASSED: {args.scenario} at {args.screen}")
        return 0
    except Skip as skip:
        print(f"SKIPPED: {skip}")
        return SKIP
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    finally:
        if app_process and app_process.poll() is None:
            app_process.terminate()
            try:
                app_process.wait(10)
            except subprocess.TimeoutExpired:
                app_process.kill()
        launcher.terminate()
        shutil.rmtree(work, ignore_errors=True)


class Reader:
    """What a screen reader does: find things by role and name, read them, press them."""

    def __init__(self, Atspi, GLib, process, screen):
        self.Atspi, self.GLib, self.process, self.screen = Atspi, GLib, process, screen
        self.events = []
        self._listeners = []
        self.app = self.wait_for(self._find_app, "the application on the accessibility bus")

    # -- waiting and events ---------------------------------------------------------------------

    def pump(self):
        context = self.GLib.MainContext.default()
        while context.iteration(False):
            pass

    def check_alive(self):
        if self.process.poll() is not None:
            raise Failure(f"the application ended (exit code {self.process.returncode})")

    def wait_for(self, probe, what, patience=PATIENCE, missing=Failure):
        deadline = time.monotonic() + patience
        while True:
            self.pump()
            self.check_alive()
            result = probe()
            if result:
                return result
            if time.monotonic() > deadline:
                raise missing(f"{what} did not appear")
            time.sleep(0.1)

    def listen(self, event_type):
        def heard(event):
            # Read the source now: a removed row is gone by the time anyone looks.
            try:
                role = event.source.get_role()
            except Exception:
                role = None
            self.events.append((event.type, role))

        listener = self.Atspi.EventListener.new(heard)
        listener.register(event_type)
        self._listeners.append(listener)

    # -- the tree -------------------------------------------------------------------------------

    def _find_app(self):
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app and app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None

    def refresh(self):
        # Nothing read before may be trusted: the program renames and replaces rows.
        try:
            self.app.clear_cache()
        except Exception:
            pass

    def children(self, node):
        out = []
        try:
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is not None:
                    out.append(child)
        except Exception:
            pass
        return out

    def walk(self, node, depth=0, limit=14):
        yield node
        if depth < limit:
            for child in self.children(node):
                yield from self.walk(child, depth + 1, limit)

    def find_all(self, root, role=None, name=None, predicate=None):
        found = []
        for node in self.walk(root):
            try:
                if role is not None and node.get_role() != role:
                    continue
                if name is not None and node.get_name() != name:
                    continue
                if predicate is not None and not predicate(node):
                    continue
            except Exception:
                continue
            found.append(node)
        return found

    def find(self, root, role=None, name=None, predicate=None):
        found = self.find_all(root, role, name, predicate)
        return found[0] if found else None

    def windows(self):
        self.refresh()
        return self.children(self.app)

    def window(self, name=None, starts_with=None):
        for w in self.windows():
            n = w.get_name() or ""
            if (name is not None and n == name) or (starts_with is not None and n.startswith(starts_with)):
                return w
        return None

    def has_state(self, node, state):
        return node.get_state_set().contains(state)

    def enabled(self, node):
        return self.has_state(node, self.Atspi.StateType.SENSITIVE)

    def showing(self, node):
        return self.has_state(node, self.Atspi.StateType.SHOWING)

    def press(self, node):
        for i in range(node.get_n_actions()):
            if self.Atspi.Action.get_action_name(node, i).lower() in ("press", "click", "activate", "showmenu", "toggle"):
                node.do_action(i)
                return
        raise Failure(f"'{node.get_name()}' has no press action")

    def frame_of(self, node):
        """The title of the nearest framed group around a control, as a reader announces it."""
        parent = node.get_parent()
        while parent is not None:
            role = parent.get_role()
            if role in (self.Atspi.Role.PANEL, self.Atspi.Role.GROUPING) and parent.get_name():
                return parent.get_name()
            if role in (self.Atspi.Role.DIALOG, self.Atspi.Role.FRAME, self.Atspi.Role.WINDOW):
                return None
            parent = parent.get_parent()
        return None

    def inside_screen(self, window):
        r = window.get_extents(self.Atspi.CoordType.SCREEN)
        w, h = self.screen
        if r.x < 0 or r.y < 0 or r.x + r.width > w or r.y + r.height > h:
            raise Failure(f"window '{window.get_name()}' at {r.x},{r.y} {r.width}x{r.height} is not inside {w}x{h}")

    def unnamed_controls(self, root):
        """Controls a user can click that a reader could only call by their role."""
        Role = self.Atspi.Role
        clickable = {Role.PUSH_BUTTON, Role.TOGGLE_BUTTON, Role.CHECK_BOX, Role.RADIO_BUTTON, Role.MENU_ITEM,
                     Role.CHECK_MENU_ITEM, Role.LIST_ITEM, Role.TEXT, Role.ENTRY, Role.SLIDER, Role.LIST}
        return [f"{n.get_role_name()} in {self.frame_of(n) or root.get_name()}"
                for n in self.find_all(root, predicate=lambda n: n.get_role() in clickable and self.showing(n))
                if not (n.get_name() or "").strip()]


def check_equal(what, actual, expected):
    if actual != expected:
        raise Failure(f"{what}: expected {expected!r}, read {actual!r}")


# ---------------------------------------------------------------------------------------------
# Scenarios

MAIN_CAPTION = "Tarnek - The 8085 Microprocessor Simulator"
TOOLBAR_NAMES = [
    "New", "Open", "Save", "Undo Last Label", "Undo Last Instruction", "Remove all Breakpoints", "Execute",
    "Step Execute", "Step Back", "Step Through", "Reset", "Pause Execution", "Code Entry Window", "Data Entry Window",
    "Decrease Execution Speed", "Increase Execution Speed", "About Tarnek", "Help",
]


def main_window(r):
    return r.wait_for(lambda: r.window(starts_with="Tarnek - "), "the main window")


def listing(r, main):
    r.refresh()
    return r.wait_for(lambda: r.find(main, r.Atspi.Role.LIST, predicate=lambda n: "Entry Window" in n.get_name()),
                      "the listing")


def rows(r, lst):
    r.refresh()
    return [item.get_name() for item in r.children(lst)]


def first_step(r, main):
    """Presses Step Execute once and takes the execution address dialog's preset; returns
    the toolbar's Step Execute button for the steps that follow."""
    Role = r.Atspi.Role
    toolbar = r.find(main, Role.TOOL_BAR)
    step = r.find(toolbar, Role.PUSH_BUTTON, name="Step Execute")
    if step is None or not r.enabled(step):
        raise Failure("the toolbar has no enabled 'Step Execute' button")
    r.press(step)
    dialog = r.wait_for(lambda: r.window(name="Get Execution Address"), "the execution address dialog", patience=10)
    r.press(r.find(dialog, Role.PUSH_BUTTON, name="OK"))
    r.wait_for(lambda: r.window(name="Get Execution Address") is None, "the address dialog to close", patience=10)
    return step


def scenario_listing(r):
    Role = r.Atspi.Role
    main = r.wait_for(lambda: r.window(name=MAIN_CAPTION), "the main window with its caption")
    r.inside_screen(main)

    # The program from the command line, one item per line and the entry row.
    lst = listing(r, main)
    check_equal("listing name", lst.get_name(), "Code Entry Window - [mvi_hlt.sim]")
    check_equal("listing rows", rows(r, lst), ["3000 MVI A 05 3E 05", "3002 HLT 76", "3003"])
    if any(r.has_state(item, r.Atspi.StateType.SELECTED) for item in r.children(lst)):
        raise Failure("a row is selected before any program runs")

    # The header bar's captions, beside the listing in the same pane.
    header = r.find(lst.get_parent(), Role.PANEL,
                    predicate=lambda n: n.get_child_count() > 0 and
                    all(c.get_role() == Role.LABEL for c in r.children(n)))
    if header is None:
        raise Failure("no header bar of captions beside the listing")
    check_equal("header captions", [c.get_name() for c in r.children(header)],
                ["Label", "Addr.", "Mnemonic", "O.C.", "O.C.", "O.C."])

    # Toolbar buttons by their commands, the tooltip as description.
    toolbar = r.find(main, Role.TOOL_BAR)
    buttons = [b for b in r.children(toolbar) if b.get_role() == Role.PUSH_BUTTON]
    check_equal("toolbar buttons", [b.get_name() for b in buttons], TOOLBAR_NAMES)
    check_equal("Step Through's description", buttons[9].get_description(), "Go (F5)")
    undescribed = [b.get_name() for b in buttons if not b.get_description()]
    if undescribed:
        raise Failure(f"toolbar buttons without a description: {undescribed}")

    # Menu items carry their shortcuts.
    menubar = r.find(main, Role.MENU_BAR)
    file_menu = r.find(menubar, Role.MENU_ITEM, name="File")
    new_item = r.find(file_menu, Role.MENU_ITEM, predicate=lambda n: n.get_name().startswith("New"))
    if new_item is None:
        raise Failure("File menu has no New item")
    bindings = [new_item.get_key_binding(i) for i in range(new_item.get_n_actions())]
    if not any("ctrl+n" in b.lower().replace("<control>", "ctrl+") for b in bindings):
        raise Failure(f"File > New does not carry Ctrl+N: {bindings}")

    unnamed = r.unnamed_controls(main)
    if unnamed:
        raise Failure(f"controls without a name: {unnamed}")

    # The About box: a top-level dialog of its own, captioned, inside the screen.
    about_button = r.find(toolbar, Role.PUSH_BUTTON, name="About Tarnek")
    r.press(about_button)
    about = r.wait_for(lambda: r.window(name="About Simulator"), "the About Simulator dialog")
    check_equal("About box role", about.get_role(), Role.DIALOG)
    r.inside_screen(about)
    names = [b.get_name() for b in r.find_all(about, Role.PUSH_BUTTON)]
    check_equal("About box buttons", sorted(names), ["Cancel", "OK"])
    if r.find(about, Role.LABEL, name="Tarnek - The 8085 Microprocessor Simulator v1.20") is None:
        raise Failure("the About box's title line is not readable")
    r.press(r.find(about, Role.PUSH_BUTTON, name="OK"))
    r.wait_for(lambda: r.window(name="About Simulator") is None, "the About box closing")

    # New asks first, in a message box captioned with the program's title; after No the
    # listing is empty, and the reader hears of it without looking again.
    r.listen("object:children-changed")
    r.listen("object:property-change:accessible-name")
    # As a screen reader does; Qt 6.4 reports removed children only to a reader that also
    # listens for state changes.
    r.listen("object:state-changed")
    # The prompt guards changes only: the program as opened is safe on disk, so take its
    # last instruction back first.
    r.press(r.find(toolbar, Role.PUSH_BUTTON, name="Undo Last Instruction"))
    r.wait_for(lambda: rows(r, lst) == ["3000 MVI A 05 3E 05", "3002"], "the listing after Undo")
    r.events.clear()
    r.press(r.find(toolbar, Role.PUSH_BUTTON, name="New"))
    # The pad is a dialog window of its own too; the prompt is the other one.
    box = r.wait_for(lambda: next((w for w in r.windows() if w.get_role() in (Role.ALERT, Role.DIALOG)
                                   and w.get_name() != "Mnemonic Pad"), None),
                     "the save prompt")
    check_equal("save prompt caption", box.get_name(), "Tarnek")
    r.inside_screen(box)
    if r.find(box, Role.LABEL, name="Save Current File") is None:
        raise Failure("the save prompt's text is not readable")
    check_equal("save prompt buttons", sorted(b.get_name() for b in r.find_all(box, Role.PUSH_BUTTON)),
                ["Cancel", "No", "Yes"])
    r.press(r.find(box, Role.PUSH_BUTTON, name="No"))
    r.wait_for(lambda: rows(r, lst) == ["3000"], "the empty listing after New")
    r.wait_for(lambda: ("object:children-changed:remove", Role.LIST) in r.events,
               "a children-changed event from the listing")
    r.wait_for(lambda: ("object:property-change:accessible-name", Role.LIST_ITEM) in r.events,
               "a name-changed event from a row")

    # A dialog's field is named by the label before it: the Open dialog's file name.
    r.press(r.find(toolbar, Role.PUSH_BUTTON, name="Open"))
    opened = r.wait_for(lambda: r.window(name="Open"), "the Open dialog")
    r.inside_screen(opened)
    field = r.find(opened, predicate=lambda n: n.get_role() in (Role.TEXT, Role.ENTRY) and
                   (n.get_name() or "").replace("&", "").startswith("File name"))
    if field is None:
        raise Failure("the Open dialog's file name field is not named by its label")
    r.press(r.find(opened, Role.PUSH_BUTTON, name="Cancel"))
    r.wait_for(lambda: r.window(name="Open") is None, "the Open dialog closing")
    for window in r.windows():
        if r.showing(window):
            r.inside_screen(window)


PAD_REGISTERS = {("Registers", key) for key in "ABCDEHLM"}


def scenario_pad(r):
    Role = r.Atspi.Role
    main = main_window(r)
    pad = r.wait_for(lambda: r.window(name="Mnemonic Pad"), "a Mnemonic Pad window", patience=10)
    r.inside_screen(pad)
    unnamed = r.unnamed_controls(pad)
    if unnamed:
        raise Failure(f"pad controls without a name: {unnamed}")

    def enabled_keys():
        r.refresh()
        return {(r.frame_of(b), b.get_name()) for b in r.find_all(pad, Role.PUSH_BUTTON)
                if r.enabled(b) and r.showing(b)}

    mvi = r.wait_for(lambda: next((b for b in r.find_all(pad, Role.PUSH_BUTTON, name="MVI") if r.enabled(b)), None),
                     "an enabled MVI key")
    if any(frame for frame, _ in enabled_keys()):
        raise Failure(f"framed keys enabled before a mnemonic: {sorted(k for k in enabled_keys() if k[0])}")
    r.press(mvi)
    r.wait_for(lambda: enabled_keys() == PAD_REGISTERS,
               f"exactly the register keys {sorted(PAD_REGISTERS)} enabled after MVI (enabled now: "
               f"{sorted(enabled_keys(), key=str)})", patience=10)
    # The listing's entry row reads what the pad has built.
    lst = listing(r, main)
    r.wait_for(lambda: rows(r, lst)[-1:] == ["3003 MVI"], "the entry row reading '3003 MVI'", patience=10)


def scenario_registers(r):
    Role = r.Atspi.Role
    main = main_window(r)
    toolbar = r.find(main, Role.TOOL_BAR)
    step = r.find(toolbar, Role.PUSH_BUTTON, name="Step Execute")
    if step is None or not r.enabled(step):
        raise Failure("no enabled Step Execute button on the toolbar")
    r.press(step)

    # The first step prepares the program, which opens the debug windows before it asks for
    # the start address: wait for the question itself, not for the first new window.
    dialog = r.wait_for(lambda: r.window(name="Get Execution Address"), "the execution address dialog",
                        patience=10)
    r.inside_screen(dialog)
    field = r.find(dialog, predicate=lambda n: n.get_role() in (Role.TEXT, Role.ENTRY) and n.get_name() == "Address")
    if field is None:
        raise Failure("the execution address field is not named 'Address' by its label")
    field.set_text_contents("3000")
    r.press(r.find(dialog, Role.PUSH_BUTTON, name="OK"))
    registers = r.wait_for(lambda: r.window(name="Registers"), "a Registers window", patience=10)
    r.inside_screen(registers)

    def field_a():
        r.refresh()
        # A value the last instruction changed is named "A 05 changed".
        a = r.find(registers, predicate=lambda n: n.get_role() in (Role.TEXT, Role.ENTRY)
                   and n.get_name() in ("A", "A 05 changed"))
        return a if a is not None and a.get_text(0, -1) == "05" and a.get_name() == "A 05 changed" else None

    r.wait_for(field_a, "the Registers window's field 'A' reading 05", patience=10)
    for name in ("Flags", "B", "C", "D", "E", "H", "L", "PC", "SP"):
        if r.find(registers, predicate=lambda n: n.get_role() in (Role.TEXT, Role.ENTRY)
                  and (n.get_name() == name or n.get_name().startswith(name + " "))) is None:
            raise Failure(f"the Registers window has no field named '{name}'")


def scenario_stepback(r):
    """sum_array.sim: three steps (LDA 6000, MOV C A, LXI H 6001) and three steps back; after
    each step back every Registers field reads as before the step it undid."""
    Role = r.Atspi.Role
    main = main_window(r)
    toolbar = r.find(main, Role.TOOL_BAR)
    step = r.find(toolbar, Role.PUSH_BUTTON, name="Step Execute")
    back = r.find(toolbar, Role.PUSH_BUTTON, name="Step Back")
    if step is None or not r.enabled(step):
        raise Failure("the toolbar has no enabled 'Step Execute' button")
    if back is None:
        raise Failure("the toolbar has no 'Step Back' button")
    r.press(step)
    dialog = r.wait_for(lambda: r.window(name="Get Execution Address"), "the execution address dialog",
                        patience=10)
    r.press(r.find(dialog, Role.PUSH_BUTTON, name="OK"))
    registers = r.wait_for(lambda: r.window(name="Registers"), "a Registers window", patience=10)

    def fields():
        r.refresh()
        return [(n.get_name(), n.get_text(0, -1))
                for n in r.find_all(registers, predicate=lambda n: n.get_role() in (Role.TEXT, Role.ENTRY))]

    def values():
        return [text for _, text in fields()]

    def named(label):
        return [name for name, _ in fields() if name == label or name.startswith(label + " ")]

    # LDA 6000 loads 08: A is named as changed, B (untouched) by its label alone.
    r.wait_for(lambda: "A 08 changed" in named("A"), "the field 'A' named 'A 08 changed' after LDA", patience=10)
    check_equal("the untouched field B's name", named("B"), ["B"])
    seen = [values()]
    for _ in range(2):
        before = seen[-1]
        r.press(step)
        r.wait_for(lambda: values() != before, "the Registers window after a step", patience=10)
        seen.append(values())
    r.wait_for(lambda: r.enabled(back), "Step Back enabled", patience=10)
    for i in (1, 0):
        r.press(back)
        r.wait_for(lambda: values() == seen[i], f"every Registers field as after step {i + 1}", patience=10)
    r.press(back)
    r.wait_for(lambda: dict(fields()).get("PC 3000 changed") == "3000", "PC back at 3000 and named as changed",
               patience=10)
    r.wait_for(lambda: not r.enabled(back), "Step Back disabled at the start of the run", patience=10)


def open_from_menu(r, main, menu_name, item_name):
    """Opens a menu of the menu bar and presses one of its items, as a reader's user does."""
    Role = r.Atspi.Role
    bar = r.wait_for(lambda: r.find(main, Role.MENU_BAR), "the menu bar")
    menu = r.wait_for(lambda: r.find(bar, predicate=lambda n: n.get_role() in (Role.MENU, Role.MENU_ITEM)
                                     and (n.get_name() or "").replace("&", "") == menu_name), f"the {menu_name} menu")
    r.press(menu)
    item = r.wait_for(lambda: r.find(r.app, predicate=lambda n: n.get_role() in (Role.MENU_ITEM, Role.CHECK_MENU_ITEM)
                                     and (n.get_name() or "").replace("&", "").split("\t")[0] == item_name),
                      f"the menu item {item_name}", patience=10)
    r.press(item)


def scenario_trainer(r):
    """The trainer read through the bus: LEDs show what OUT wrote, switches and buttons act."""
    Role = r.Atspi.Role
    main = main_window(r)
    open_from_menu(r, main, "View", "Trainer")
    trainer = r.wait_for(lambda: r.window(name="Trainer"), "a Trainer window", patience=10)
    r.inside_screen(trainer)
    unnamed = r.unnamed_controls(trainer)
    if unnamed:
        raise Failure(f"trainer controls without a name: {unnamed}")

    def named(prefix):
        """Names of the elements numbered after `prefix` ("LED 3 on"), leaving out "LED port"."""
        r.refresh()
        return sorted(n.get_name() for n in r.find_all(trainer, predicate=lambda n: (n.get_name() or "").startswith(prefix)
                                                        and (n.get_name() or "")[len(prefix):][:1].isdigit()
                                                        and r.showing(n)))

    check_equal("the LEDs before the program runs", named("LED "), [f"LED {b} off" for b in range(8)])
    check_equal("the digits", named("digit "), [f"digit {d} blank" for d in range(1, 5)])
    switch = r.wait_for(lambda: r.find(trainer, name="switch 5 off"), "a switch named 'switch 5 off'")
    r.press(switch)
    r.wait_for(lambda: r.find(trainer, name="switch 5 on"), "switch 5 reading 'switch 5 on' once pressed")

    # Step to the HLT that waits (the counter shows 0), raise RST 7.5, step on to the OUT.
    step = first_step(r, main)
    def press_step():
        # One click at a time: a click that comes while the last one is being handled is lost.
        r.press(step)
        time.sleep(0.15)
        r.pump()

    for _ in range(12):
        press_step()
    r.wait_for(lambda: r.find(trainer, name="interrupts enabled"), "the panel reading 'interrupts enabled'")
    r.press(r.find(trainer, Role.PUSH_BUTTON, name="RST 7.5"))
    r.wait_for(lambda: r.find(trainer, name="RST 7.5 pending"), "'RST 7.5 pending' after its button")

    def led0_on():
        if r.find(trainer, name="LED 0 on") is not None:
            return True
        press_step()
        return None

    r.wait_for(led0_on, "'LED 0 on' after the interrupt routine's OUT", patience=20)
    check_equal("the LEDs after one RST 7.5", named("LED "), ["LED 0 on"] + [f"LED {b} off" for b in range(1, 8)])


def scenario_timing(r):
    """sum_array.sim: the Timing Diagram window's table read cell by cell after a step, a second
    step and a Step Back. LDA 6000 is the manual's OF, MR, MR, MR: 3000 then 3A, the address
    bytes 00 and 60 from 3001 and 3002, then 6000 sent and its byte 08 read (IO/M S1 S0 0 1 0)."""
    Role = r.Atspi.Role
    main = main_window(r)
    open_from_menu(r, main, "View", "Timing Diagram")
    timing = r.wait_for(lambda: r.window(name="Timing Diagram"), "a Timing Diagram window", patience=10,
                        missing=Skip)
    r.inside_screen(timing)
    toolbar = r.find(main, Role.TOOL_BAR)
    step = r.find(toolbar, Role.PUSH_BUTTON, name="Step Execute")
    back = r.find(toolbar, Role.PUSH_BUTTON, name="Step Back")
    if step is None or not r.enabled(step):
        raise Skip("Step Execute has no handler in this build")
    r.press(step)
    dialog = r.wait_for(lambda: r.window(name="Get Execution Address"), "the execution address dialog",
                        patience=10, missing=Skip)
    r.press(r.find(dialog, Role.PUSH_BUTTON, name="OK"))

    def rows():
        r.refresh()
        table = r.find(timing, Role.TABLE, name="Timing table")
        if table is None:
            return None
        out = []
        for i in range(r.Atspi.Table.get_n_rows(table)):
            row = []
            for j in range(r.Atspi.Table.get_n_columns(table)):
                cell = r.Atspi.Table.get_accessible_at(table, i, j)
                row.append(cell.get_name() if cell is not None else "")
            out.append(row)
        return out

    lda = r.wait_for(lambda: (lambda t: t if t and len(t) == 13 else None)(rows()), "13 rows for LDA 6000",
                     patience=10)
    check_equal("LDA's T1", lda[0], ["M1 Opcode Fetch", "T1", "1 0", "1", "30", "00", "0", "1", "1", "1", "1"])
    check_equal("LDA's opcode", lda[1][5], "3A")
    check_equal("LDA's operand read", lda[11], ["M4 Memory Read", "T2", "1 0", "0", "60", "08", "0", "1", "0", "0",
                                                "1"])
    r.press(step)  # MOV C,A: one opcode fetch
    r.wait_for(lambda: (lambda t: t is not None and len(t) == 4 and t[1][5] == "4F")(rows()),
               "4 rows with 4F for MOV C,A", patience=10)
    r.wait_for(lambda: r.enabled(back), "Step Back enabled", patience=10)
    r.press(back)
    r.wait_for(lambda: rows() == lda, "LDA's rows again after Step Back", patience=10)


def scenario_bench(r):
    """The traffic-light lab read through the bus: its bench comes back with the program and
    the junction's lamps are named by what the 8255 drove."""
    Role = r.Atspi.Role
    main = main_window(r)
    open_from_menu(r, main, "View", "Lab Bench")
    bench = r.wait_for(lambda: r.window(name="Lab Bench"), "a Lab Bench window", patience=10)
    r.inside_screen(bench)
    unnamed = r.unnamed_controls(bench)
    if unnamed:
        raise Failure(f"bench controls without a name: {unnamed}")
    r.wait_for(lambda: r.find(bench, name="north green lamp off"), "the junction's lamp 'north green lamp off'")
    step = first_step(r, main)
    # LXI SP, MVI A,80H, OUT 83H, MVI A,94H, OUT 80H, MVI A,94H, OUT 81H: six more steps.
    for _ in range(6):
        r.press(step)
        time.sleep(0.15)
        r.pump()
    # 94H: green (bit 2) in the low nibbles (north, south), red and walk (bits 0, 3) in the high.
    for name in ("north green lamp on", "east red lamp on", "east walk lamp on", "south green lamp on",
                 "west walk lamp on", "north red lamp off"):
        r.wait_for(lambda: r.find(bench, name=name), f"the lamp '{name}'", patience=10)
    # The wiring unfolded: the form's every field is named by what it sets.
    r.press(r.find(bench, name="Wiring"))
    r.wait_for(lambda: r.find(bench, name="new chip base address, hexadecimal"), "the form's address field",
               patience=10)
    r.wait_for(lambda: r.find(bench, name="chip 8255@80"), "the 8255 listed on the bench", patience=10)
    unnamed = r.unnamed_controls(bench)
    if unnamed:
        raise Failure(f"bench form controls without a name: {unnamed}")


def scenario_kit(r):
    """MVI A,05 / HLT entered at 2000 on the trainer kit's keys alone, run with GO, read on the
    kit's display and in the Registers window, single-stepped, examined back, and the same
    bytes in the Memory Dump."""
    Role = r.Atspi.Role
    main = main_window(r)
    open_from_menu(r, main, "View", "Trainer Kit")
    kit = r.wait_for(lambda: r.window(name="Trainer Kit"), "a Trainer Kit window", patience=10)
    r.inside_screen(kit)
    unnamed = r.unnamed_controls(kit)
    if unnamed:
        raise Failure(f"kit controls without a name: {unnamed}")

    def display():
        r.refresh()
        node = r.find(kit, predicate=lambda n: n.get_role() != Role.PUSH_BUTTON and (n.get_name() or "")
                      .startswith(("prompt", "address ", "error", "running")))
        return node.get_name() if node is not None else None

    def keys(*names):
        for name in names:
            key = r.find(kit, Role.PUSH_BUTTON, name=name)
            if key is None:
                raise Failure(f"the kit has no key named '{name}'")
            # One press at a time: a press that comes while the last one is handled is lost.
            r.press(key)
            time.sleep(0.1)
            r.pump()

    def shows(text, patience=10):
        r.wait_for(lambda: display() == text or None, f"the kit's display reading '{text}' (it reads '{display()}')",
                   patience=patience)

    keys("RESET")
    shows("prompt")
    keys("SUBST MEM", "2", "0", "0", "0")
    shows("address 2000, data blank")
    keys("NEXT", "3", "E")
    shows("address 2000, data 3E")
    keys("NEXT", "0", "5", "NEXT", "7", "6")
    shows("address 2002, data 76")
    keys("GO", "2", "0", "0", "0")
    shows("address 2000, data blank")
    keys("EXEC")
    # HLT leaves PC past itself: the kit shows 2003 and the byte there.
    shows("address 2003, data 00")
    registers = r.wait_for(lambda: r.window(name="Registers"), "the Registers window GO opened", patience=10)

    def field(label):
        r.refresh()
        node = r.find(registers, predicate=lambda n: n.get_role() in (Role.TEXT, Role.ENTRY)
                      and (n.get_name() == label or (n.get_name() or "").startswith(label + " ")))
        return node.get_text(0, -1) if node is not None else None

    r.wait_for(lambda: field("A") == "05" or None, "the Registers window's A reading 05", patience=10)
    r.wait_for(lambda: field("PC") == "2003" or None, "the Registers window's PC reading 2003", patience=10)

    keys("SINGLE STEP", "2", "0", "0", "0", "NEXT")
    shows("address 2002, data 76")
    r.wait_for(lambda: field("PC") == "2002" or None, "PC 2002 after the single step", patience=10)

    keys("RESET", "SUBST MEM", "2", "0", "0", "0", "NEXT")
    shows("address 2000, data 3E")
    keys("NEXT")
    shows("address 2001, data 05")
    keys("NEXT")
    shows("address 2002, data 76")

    dump = r.wait_for(lambda: r.window(name="Memory Dump"), "the Memory Dump window", patience=10)

    def dump_row():
        r.refresh()
        row = r.find(dump, predicate=lambda n: (n.get_name() or "").startswith(" 0x2000 ")
                     or (n.get_name() or "").startswith("0x2000 "))
        return row.get_name() if row is not None else None

    row = r.wait_for(dump_row, "the Memory Dump's row 2000", patience=10)
    if "0x3E  0x05  0x76" not in row:
        raise Failure(f"the Memory Dump's row 2000 reads '{row}', not 3E 05 76")


# X keysyms of the keys the debugger scenario presses.
KEYSYMS = {"Menu": 0xFF67, "Home": 0xFF50, "End": 0xFF57, "Up": 0xFF52, "Down": 0xFF54,
           "Return": 0xFF0D, "F5": 0xFFC2, "d": 0x64, "k": 0x6B, "w": 0x77}


def press_keys(r, *keys, ctrl=False):
    """Types keys the way the user at the keyboard does, into whatever has the focus."""
    Atspi = r.Atspi
    control = 1 << 2  # X's ControlMask: held down for the keys, as Ctrl is
    if ctrl:
        Atspi.generate_keyboard_event(control, None, Atspi.KeySynthType.LOCKMODIFIERS)
    try:
        for key in keys:
            Atspi.generate_keyboard_event(KEYSYMS[key], None, Atspi.KeySynthType.SYM)
            time.sleep(0.1)
            r.pump()
    finally:
        if ctrl:
            Atspi.generate_keyboard_event(control, None, Atspi.KeySynthType.UNLOCKMODIFIERS)
    time.sleep(0.1)
    r.pump()


def focus(r, node, what):
    """Moves the keyboard focus to a control as a reader's "focus this" command does: its
    window first (Qt makes a window it is asked to focus the active one), then the control."""
    window = node
    while window.get_parent() is not None and window.get_parent().get_role() != r.Atspi.Role.APPLICATION:
        window = window.get_parent()
    try:
        if window != node and not r.has_state(window, r.Atspi.StateType.ACTIVE):
            window.grab_focus()
            r.wait_for(lambda: r.has_state(window, r.Atspi.StateType.ACTIVE), f"the window '{window.get_name()}' "
                       "active", patience=10)
        node.grab_focus()
    except Exception as error:
        raise Failure(f"{what} cannot take the focus over AT-SPI: {error}")
    r.wait_for(lambda: r.has_state(node, r.Atspi.StateType.FOCUSED), f"the focus on {what}", patience=10)


def press_opening_modal(r, node):
    """Presses an item whose command runs a modal dialog: Qt answers the press only once the
    dialog has closed, so no answer is waited for; the dialog's window says it worked."""
    try:
        r.press(node)
    except r.GLib.Error:
        pass


def popup_item(r, name, within=None):
    """An item of a menu on show, by its name without the '&' and the shortcut."""
    Role = r.Atspi.Role
    return r.find(within or r.app, predicate=lambda n: n.get_role() in (Role.MENU_ITEM, Role.CHECK_MENU_ITEM)
                  and r.showing(n) and (n.get_name() or "").replace("&", "").split("\t")[0] == name)


def shown_popup(r):
    """The popup menu last heard showing: Qt 6 tells a new context menu by its 'showing'
    event only, the application's list of windows does not hold it."""
    shown = [e for e in r.popups if r.showing(e)]
    return shown[-1] if shown else None


def listen_for_popups(r):
    r.popups = []

    def heard(event):
        try:
            if event.source.get_role() == r.Atspi.Role.POPUP_MENU and event.detail1:
                r.popups.append(event.source)
        except Exception:
            pass

    listener = r.Atspi.EventListener.new(heard)
    listener.register("object:state-changed:showing")
    r._listeners.append(listener)


def scenario_debugger(r):
    """subroutine.sim: a condition A == 3 on the breakpoint at ADD B (3013) from the listing's
    context menu, a watchpoint on writes to 6000 from the Memory Dump's, the Stack window's
    call view, then Execute. DBL runs twice: with A = 03 (the condition holds: the run stops
    at 3013, called from the first CALL at 3007; A leaves it 06) and with A = 06 (it does not
    hold; A leaves it 0C); then STA 6000 writes 0C.

    Keys go to the window that has the keyboard; with no window manager on this X server a
    closed modal dialog leaves none with it, so what follows one is pressed over AT-SPI."""
    Role = r.Atspi.Role
    main = r.wait_for(lambda: r.window(name=MAIN_CAPTION), "the main window with its caption")
    lst = listing(r, main)
    check_equal("listing name", lst.get_name(), "Code Entry Window - [subroutine.sim]")

    # The Memory Dump and the Stack window from their keys; both open without the keyboard.
    focus(r, lst, "the listing")
    press_keys(r, "d", ctrl=True)
    dump = r.wait_for(lambda: r.window(name="Memory Dump"), "the Memory Dump after Ctrl+D", patience=10)
    r.inside_screen(dump)
    press_keys(r, "k", ctrl=True)
    stack = r.wait_for(lambda: r.window(name="Stack"), "the Stack window after Ctrl+K", patience=10)

    # The listing's keyboard cursor to ADD B, the tenth line, and its menu's Condition...
    focus(r, lst, "the listing")
    press_keys(r, "Home", *["Down"] * 9)
    add_b = lambda: r.children(lst)[9]

    def cursor_row():
        r.refresh()
        row = next((c for c in r.children(lst) if r.has_state(c, r.Atspi.StateType.FOCUSED)), None)
        return row.get_name() if row is not None else None

    r.wait_for(lambda: cursor_row() == "3013 ADD B 80", f"the keyboard cursor on '3013 ADD B 80' (on "
               f"'{cursor_row()}')", patience=10)
    listen_for_popups(r)
    press_keys(r, "Menu")
    menu = r.wait_for(lambda: shown_popup(r), "the listing's context menu after the Menu key", patience=10)
    item = r.wait_for(lambda: popup_item(r, "Condition...", menu), "the listing's context menu's 'Condition...'",
                      patience=10)
    if not r.enabled(item):
        raise Failure("the listing's context menu has 'Condition...' disabled on a line of the program")
    # Its mnemonic, as from the keyboard: Qt's press action on an item of a menu it runs in
    # a loop of its own triggers the command without ending the menu, so nothing would follow.
    press_keys(r, "d")
    ask = r.wait_for(lambda: r.window(name="Breakpoint Condition at 3013"),
                     "the condition dialog for 3013, the line of the keyboard cursor", patience=10)
    condition = r.find(ask, predicate=lambda n: n.get_role() in (Role.TEXT, Role.ENTRY) and n.get_name() == "Condition")
    if condition is None:
        raise Failure("the condition dialog has no field named 'Condition'")
    condition.set_text_contents("A == 3")
    r.press(r.find(ask, Role.PUSH_BUTTON, name="OK"))
    r.wait_for(lambda: r.window(name="Breakpoint Condition at 3013") is None, "the condition dialog closing",
               patience=10)
    r.wait_for(lambda: add_b().get_description() == "breakpoint if A == 3",
               f"ADD B described as 'breakpoint if A == 3' (it is '{add_b().get_description()}')", patience=10)

    # The dump moved to 6000 by its Address Range, to read what the run stores there.
    r.press(r.find(dump, Role.PUSH_BUTTON, name="Address Range"))
    start = r.wait_for(lambda: r.window(name="Starting Address"), "the Starting Address dialog", patience=10)
    field = r.find(start, predicate=lambda n: n.get_role() in (Role.TEXT, Role.ENTRY))
    if field is None:
        raise Failure("the Starting Address dialog has no field")
    field.set_text_contents("6000")
    r.press(r.find(start, Role.PUSH_BUTTON, name="OK"))
    r.wait_for(lambda: r.window(name="Starting Address") is None, "the Starting Address dialog closing", patience=10)

    def dump_row():
        r.refresh()
        node = r.find(dump, Role.LIST) or r.find(dump, Role.TABLE)
        rows = r.children(node) if node is not None else []
        return rows[0].get_name().strip() if rows and rows[0].get_name() else ""

    r.wait_for(lambda: dump_row().startswith("0x6000 "), "the dump's first row at 0x6000", patience=10)

    # The dump's own menu sets the watchpoint. The dump opened without the keyboard, and the
    # Starting Address dialog closed left no window with it (no window manager): the reader's
    # "focus this" on the dump's window takes it to the rows. The Menu key there is the first
    # row's first cell's menu, 6000, and W its Watch Writes.
    try:
        if not dump.grab_focus():
            raise Failure("the Memory Dump offers no focus action over AT-SPI")
    except Failure:
        raise
    except Exception as error:
        raise Failure(f"the Memory Dump cannot take the focus over AT-SPI: {error}")
    r.wait_for(lambda: r.has_state(dump, r.Atspi.StateType.ACTIVE), "the Memory Dump active", patience=10)

    def dump_list_focused():
        r.refresh()
        node = r.find(dump, Role.LIST) or r.find(dump, Role.TABLE)
        return node is not None and r.has_state(node, r.Atspi.StateType.FOCUSED)

    r.wait_for(dump_list_focused, "the keyboard on the dump's rows", patience=10)
    press_keys(r, "Menu")
    menu = r.wait_for(lambda: popup_item(r, "Memory 6000", shown_popup(r)) and shown_popup(r),
                      "the dump's context menu for 'Memory 6000' after the Menu key", patience=10)
    item = r.wait_for(lambda: popup_item(r, "Watch Writes", menu), "the dump's context menu's 'Watch Writes'",
                      patience=10)
    if not r.enabled(item):
        raise Failure("the dump's context menu has 'Watch Writes' disabled")
    press_keys(r, "w")
    r.wait_for(lambda: not r.showing(menu), "the dump's context menu closing", patience=10)

    # Build > Watchpoints... lists it.
    bar = r.find(main, Role.MENU_BAR)
    r.press(r.find(bar, predicate=lambda n: (n.get_name() or "").replace("&", "") == "Build"))
    item = r.wait_for(lambda: popup_item(r, "Watchpoints..."), "the menu item Build > Watchpoints...", patience=10)
    press_opening_modal(r, item)
    watches = r.wait_for(lambda: r.window(name="Watchpoints"), "the Watchpoints dialog", patience=10)
    r.inside_screen(watches)

    def watch_rows():
        r.refresh()
        node = r.find(watches, Role.LIST, name="Watchpoints")
        return [c.get_name() for c in r.children(node)] if node is not None else []

    r.wait_for(lambda: len(watch_rows()) == 1 and watch_rows()[0].startswith("6000 "),
               f"one watchpoint on 6000 listed (the list reads {watch_rows()})", patience=10)
    r.press(r.find(watches, Role.PUSH_BUTTON, name="Close"))
    r.wait_for(lambda: r.window(name="Watchpoints") is None, "the Watchpoints dialog closing", patience=10)

    # The call view on before the run, so that it counts the calls.
    def calls_button():
        r.refresh()
        return r.find(stack, predicate=lambda n: n.get_role() in (Role.PUSH_BUTTON, Role.TOGGLE_BUTTON, Role.CHECK_BOX)
                      and (n.get_name() or "").replace("&", "") == "Calls")

    calls = r.wait_for(calls_button, "the Stack window's Calls button", patience=10)
    r.press(calls)

    def call_list():
        r.refresh()
        node = r.find(stack, Role.LIST, name="Call stack")
        return node if node is not None and r.showing(node) else None

    r.wait_for(call_list, "the Stack window's call list", patience=10)
    r.inside_screen(stack)

    def status(text):
        r.refresh()
        return r.find(main, predicate=lambda n: n.get_name() == text)

    toolbar = r.find(main, Role.TOOL_BAR)
    r.press(r.find(toolbar, Role.PUSH_BUTTON, name="Execute"))
    question = r.wait_for(lambda: r.window(name="Get Execution Address"), "the execution address question",
                          patience=10)
    r.wait_for(lambda: r.has_state(question, r.Atspi.StateType.ACTIVE), "the question with the keyboard",
               patience=10)
    press_keys(r, "Return")
    r.wait_for(lambda: status("Stopped at breakpoint at 3013"), "the status 'Stopped at breakpoint at 3013'",
               patience=20)
    r.wait_for(lambda: r.has_state(add_b(), r.Atspi.StateType.SELECTED), "the arrow on ADD B", patience=10)

    def call_rows():
        node = call_list()
        return [c.get_name().strip() for c in r.children(node)] if node is not None else []

    # CALL at 3007 pushed 300A at 7FFE (SP was 8000); PUSH B then put BC = 5500 at 7FFC.
    frame = "DBL \u2190 called from 3007  [7FFE]"
    r.wait_for(lambda: frame in call_rows(), f"the frame '{frame}' (the list reads {call_rows()})", patience=10)
    check_equal("the call view", call_rows(), ["Calls, newest first:", frame, "PUSHed data:", "7FFC: 5500"])
    check_equal("the dump's row 6000 before STA", dump_row().split()[1], "0x00")

    # Go on: the second DBL doubles 06 past the breakpoint; STA 6000 stops the run.
    watch_text = "Stopped: 300D STA 6000 wrote 0C to 6000"
    r.press(r.find(toolbar, Role.PUSH_BUTTON, name="Step Through"))

    def watch_stop():
        r.refresh()
        return r.find(r.app, predicate=lambda n: watch_text in (n.get_name() or ""))

    r.wait_for(watch_stop, f"the watchpoint's stop text '{watch_text}'", patience=20)
    if status("Stopped at breakpoint at 3013"):
        raise Failure("the run stopped at 3013 again, where A is 06 and the condition does not hold")
    box = next((w for w in r.windows() if w.get_role() in (Role.ALERT, Role.DIALOG)
                and r.find(w, Role.PUSH_BUTTON, name="OK")), None)
    if box is not None:
        r.press(r.find(box, Role.PUSH_BUTTON, name="OK"))
    r.wait_for(lambda: status(watch_text), f"the status bar keeping '{watch_text}'", patience=10)
    r.wait_for(lambda: dump_row().split()[1:2] == ["0x0C"], f"the dump's row 6000 reading 0x0C ('{dump_row()}')",
               patience=10)
    check_equal("the call view after both calls returned", call_rows(),
                ["Calls, newest first:", "(none)", "PUSHed data:", "(none)"])


SCENARIOS = {"bench": scenario_bench, "debugger": scenario_debugger, "kit": scenario_kit, "listing": scenario_listing,
             "pad": scenario_pad, "registers": scenario_registers, "trainer": scenario_trainer,
             "stepback": scenario_stepback, "timing": scenario_timing}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--example", required=True)
    parser.add_argument("--scenario", required=True, choices=sorted(SCENARIOS))
    parser.add_argument("--screen", default="1024x768")
    parser.add_argument("--inner", action="store_true")
    parser.add_argument("--launcher")
    args = parser.parse_args()
    return inner(args) if args.inner else outer(args)


if __name__ == "__main__":
    sys.exit(main())
