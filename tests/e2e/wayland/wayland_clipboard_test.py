#!/usr/bin/python3
"""The copied password on a real Wayland compositor, read as Wayland programs
read it: with wl-paste and wl-paste --list-types (wl-clipboard).

The test starts everything itself: the compositor, a D-Bus session bus of its
own, and Vexlo in the mode it picks there by default (no QT_QPA_PLATFORM).

  sway    headless (wlroots' headless backend, pixman renderer, no input
          devices), without Xwayland. sway refuses to run as root: as root
          the test runs it as the unprivileged user nobody, with a runtime
          folder of mode 0700 that nobody owns; the clients connect to its
          socket by path. Keys reach windows through the virtual keyboard
          (wtype).
  kwin    kwin_wayland nested on the X display in DISPLAY, with Xwayland.
          A copy of the binary without its file capability runs where a
          container refuses the capability. Keys through xdotool.
  mutter  mutter --nested --wayland on the X display, with Xwayland.
  weston  weston's X11 backend on the X display, with Xwayland.

Cases, each with another program (wl-copy) holding the clipboard first and
no key pressed before the copy (Qt sets a Wayland selection with no input
serial then):
  - Generate, automation Copy: where data-control is offered the call
    succeeds and wl-paste reads the password at once; elsewhere it succeeds
    and wl-paste reads it (through Xwayland a moment later), or the call
    fails with error 521 and the clipboard is left as it was;
  - then Close (Esc), Terminate or SIGTERM, the unsaved-password question
    answered No: after Vexlo has ended wl-paste reads the password, the type
    list carries x-kde-passwordManagerHint, one keeper serves it; wl-copy
    takes the clipboard and no keeper is left;
  - (sway) a second Copy leaves one keeper; a keeper whose offer cannot be
    made reports "failed:" with the reason; a Vexlo whose keeper is missing,
    or answers "failed:", fails Copy with 521 and the reason, and leaves the
    clipboard as it was.
  - (--forced-native) Vexlo forced natively with QT_QPA_PLATFORM=wayland on
    a compositor without data-control: Copy before input fails with 521.

Exit code 0 on success, 1 on a failed check, 77 when a program it needs is
missing (the reason is printed).
"""

import argparse
import glob
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
TIMEOUT = 20.0
SERVICE = "Vexlo.Application"
OBJECT_PATH = "/Vexlo/Application"
HINT = "x-kde-passwordManagerHint"
NOBODY = 65534

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAILED: " + message, flush=True)
    else:
        print("ok: " + message, flush=True)
    return condition


def skip(reason):
    print("SKIPPED: " + reason, flush=True)
    sys.exit(SKIP)


def wait_until(predicate, timeout=TIMEOUT, step=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


def is_running(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def processes_of(executable, environment_entry):
    """Processes running `executable` whose environment holds the entry."""
    found = []
    entry = environment_entry.encode()
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        pid = int(name)
        try:
            if os.path.realpath("/proc/%d/exe" % pid) != executable:
                continue
            with open("/proc/%d/environ" % pid, "rb") as environ:
                if entry in environ.read().split(b"\0") and is_running(pid):
                    found.append(pid)
        except OSError:
            continue
    return found


class Compositor:
    """A running compositor and the environment of its clients."""

    name = ""
    has_data_control = False
    # Weston's Xwayland bridge passes the text alone to Wayland programs.
    wayland_sees_hint = True

    def __init__(self, folder):
        self.folder = folder
        self.process = None
        self.client_runtime = os.path.join(folder, "client-runtime")
        os.mkdir(self.client_runtime, 0o700)
        self.wayland_display = None
        self.x_display = None

    def client_environment(self):
        environment = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.folder,
            "XDG_RUNTIME_DIR": self.client_runtime,
            "WAYLAND_DISPLAY": self.wayland_display,
            "XDG_SESSION_TYPE": "wayland",
            "LC_ALL": "C.UTF-8",
        }
        for passed in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if passed in os.environ:
                environment[passed] = os.environ[passed]
        if self.x_display:
            environment["DISPLAY"] = self.x_display
        return environment

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def press(self, keys):
        raise NotImplementedError

    def wait_for_windows(self, count, timeout):
        """Waits for `count` windows titled like Vexlo's where the
        compositor can tell; elsewhere just for the time."""
        time.sleep(timeout)


class Sway(Compositor):
    name = "sway"
    has_data_control = True
    needs = ["sway", "swaymsg", "wtype", "setpriv"]

    def start(self):
        runtime = os.path.join(self.folder, "sway-runtime")
        os.mkdir(runtime, 0o700)
        config = os.path.join(self.folder, "sway-config")
        with open(config, "w") as file:
            file.write("xwayland disable\n")
        os.chmod(config, 0o644)
        os.chmod(self.folder, 0o755)
        command = ["sway", "-c", config]
        if os.getuid() == 0:
            os.chown(runtime, NOBODY, NOBODY)
            command = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + command
        environment = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": runtime,
            "XDG_RUNTIME_DIR": runtime,
            "WLR_BACKENDS": "headless",
            "WLR_RENDERER": "pixman",
            "WLR_LIBINPUT_NO_DEVICES": "1",
        }
        self.log = open(os.path.join(self.folder, "sway.log"), "w")
        self.process = subprocess.Popen(command, env=environment, stdout=self.log, stderr=subprocess.STDOUT)
        sockets = wait_until(lambda: [path for path in glob.glob(os.path.join(runtime, "wayland-*"))
                                      if not path.endswith(".lock")] and glob.glob(os.path.join(runtime, "sway-ipc.*")))
        if not sockets:
            return "sway did not start; its log: " + open(os.path.join(self.folder, "sway.log")).read()[-2000:]
        self.wayland_display = [path for path in glob.glob(os.path.join(runtime, "wayland-*"))
                                if not path.endswith(".lock")][0]
        self.ipc = glob.glob(os.path.join(runtime, "sway-ipc.*"))[0]
        # The seat has no keyboard of its own. A virtual keyboard that stays
        # gives it one before Vexlo starts, so Vexlo's keyboard is bound when
        # keys come (each wtype run below adds its own for a moment).
        self.keyboard = subprocess.Popen(["wtype", "-s", "3600000"], env=self.client_environment(),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return None

    def stop(self):
        if getattr(self, "keyboard", None):
            self.keyboard.kill()
            self.keyboard.wait()
        super().stop()

    def press(self, keys):
        for key in keys:
            if "+" in key:
                modifier, name = key.split("+")
                arguments = ["-M", modifier, "-k", name, "-m", modifier]
            else:
                arguments = ["-k", key]
            subprocess.run(["wtype", "-s", "100"] + arguments, env=self.client_environment(), timeout=10,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


    def windows(self):
        result = subprocess.run(["swaymsg", "-s", self.ipc, "-t", "get_tree"], capture_output=True, text=True,
                                timeout=10)
        found = []

        def walk(node):
            if node.get("name") == "Vexlo 1.1":
                found.append(node["id"])
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        try:
            walk(json.loads(result.stdout))
        except ValueError:
            pass
        return found

    def wait_for_windows(self, count, timeout):
        wait_until(lambda: len(self.windows()) >= count, timeout=timeout)


class Nested(Compositor):
    """A compositor in a window of the X display in DISPLAY."""

    def find_socket(self, runtime, name):
        path = os.path.join(runtime, name)
        if not wait_until(lambda: os.path.exists(path)):
            return "%s did not start; its log: %s" % (self.name, open(self.log.name).read()[-3000:])
        self.wayland_display = path
        return None

    def press(self, keys):
        outer = os.environ["DISPLAY"]
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", self.window_name],
                                env=self.outer_environment(),
                                capture_output=True, text=True).stdout.split()
        for key in keys:
            command = ["xdotool"]
            if window:
                command += ["windowfocus", "--sync", window[0]]
            subprocess.run(command + ["key", key], env=self.outer_environment(), timeout=10)

    def outer_environment(self):
        return {"DISPLAY": os.environ["DISPLAY"], "XAUTHORITY": os.environ.get("XAUTHORITY", ""),
                "PATH": os.environ["PATH"]}

    def common_environment(self, runtime):
        return {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.folder,
            "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
            "XDG_RUNTIME_DIR": runtime,
            "DISPLAY": os.environ["DISPLAY"],
            "XAUTHORITY": os.environ.get("XAUTHORITY", ""),
            "DBUS_SESSION_BUS_ADDRESS": os.environ.get("DBUS_SESSION_BUS_ADDRESS", ""),
        }


class Kwin(Nested):
    name = "kwin"
    has_data_control = True
    needs = ["kwin_wayland", "xdotool"]
    window_name = "KDE Wayland Compositor"

    def start(self):
        runtime = os.path.join(self.folder, "kwin-runtime")
        os.mkdir(runtime, 0o700)
        # A copy carries no file capability, which a container may refuse.
        binary = os.path.join(self.folder, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), binary)
        self.log = open(os.path.join(self.folder, "kwin.log"), "w")
        environment = self.common_environment(runtime)
        environment["QT_QPA_PLATFORM"] = "xcb"
        self.process = subprocess.Popen(
            [binary, "--x11-display", os.environ["DISPLAY"], "--socket", "wayland-vexlo", "--no-lockscreen",
             "--no-global-shortcuts", "--no-kactivities", "--xwayland", "--width", "1024", "--height", "768"],
            env=environment, stdout=self.log, stderr=subprocess.STDOUT)
        error = self.find_socket(runtime, "wayland-vexlo")
        if error:
            return error
        return self.wait_for_xwayland()

    def wait_for_xwayland(self):
        # The compositor picks Xwayland's display itself (the lowest free
        # number; the test runs in a namespace of its own, scripts/test-desktops)
        # and writes its authority file into its runtime folder.
        outer = int(os.environ["DISPLAY"].lstrip(":").split(".")[0])
        numbers = wait_until(lambda: sorted(int(path.rsplit("X", 1)[1]) for path in glob.glob("/tmp/.X11-unix/X*")
                                            if int(path.rsplit("X", 1)[1]) != outer), timeout=10)
        if numbers:
            self.x_display = ":%d" % numbers[0]
        runtime = os.path.dirname(self.wayland_display)
        authorities = glob.glob(os.path.join(runtime, ".mutter-Xwaylandauth.*")) + \
            glob.glob(os.path.join(runtime, "xauth_*"))
        self.x_authority = authorities[0] if authorities else None
        return None

    def client_environment(self):
        environment = super().client_environment()
        if getattr(self, "x_authority", None):
            environment["XAUTHORITY"] = self.x_authority
        return environment


class Mutter(Kwin):
    name = "mutter"
    has_data_control = False
    needs = ["mutter", "xdotool"]
    window_name = "mutter"

    def start(self):
        runtime = os.path.join(self.folder, "mutter-runtime")
        os.mkdir(runtime, 0o700)
        self.log = open(os.path.join(self.folder, "mutter.log"), "w")
        self.process = subprocess.Popen(
            ["mutter", "--nested", "--wayland", "--wayland-display=wayland-vexlo"],
            env=self.common_environment(runtime), stdout=self.log, stderr=subprocess.STDOUT)
        error = self.find_socket(runtime, "wayland-vexlo")
        if error:
            return error
        return self.wait_for_xwayland()


class Weston(Kwin):
    name = "weston"
    has_data_control = False
    wayland_sees_hint = False
    needs = ["weston", "xdotool"]
    window_name = "Weston Compositor"

    def start(self):
        runtime = os.path.join(self.folder, "weston-runtime")
        os.mkdir(runtime, 0o700)
        self.log = open(os.path.join(self.folder, "weston.log"), "w")
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--socket=wayland-vexlo", "--xwayland", "--idle-time=0"],
            env=self.common_environment(runtime), stdout=self.log, stderr=subprocess.STDOUT)
        error = self.find_socket(runtime, "wayland-vexlo")
        if error:
            return error
        return self.wait_for_xwayland()


COMPOSITORS = {"sway": Sway, "kwin": Kwin, "mutter": Mutter, "weston": Weston}


class Session:
    """A private session bus, and Vexlo started on it inside the compositor."""

    def __init__(self, compositor, vexlo, folder, platform=None):
        self.compositor = compositor
        self.vexlo_program = vexlo
        self.folder = tempfile.mkdtemp(dir=folder)
        config = os.path.join(self.folder, "bus.conf")
        with open(config, "w") as file:
            file.write(BUS_CONFIG.format(folder=self.folder))
        self.bus = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.bus.stdout.readline().strip()
        self.environment = compositor.client_environment()
        self.environment["DBUS_SESSION_BUS_ADDRESS"] = self.address
        self.platform = platform
        self.vexlo = None

    def start_vexlo(self):
        environment = dict(self.environment)
        if self.platform:
            environment["QT_QPA_PLATFORM"] = self.platform
        self.stderr = open(os.path.join(self.folder, "vexlo.log"), "w+")
        self.vexlo = subprocess.Popen([self.vexlo_program], env=environment, stdout=subprocess.DEVNULL,
                                      stderr=self.stderr)
        waited = subprocess.run(["gdbus", "wait", "--session", "--timeout", "30", SERVICE], env=self.environment,
                                capture_output=True, text=True)
        return waited.returncode == 0

    def log(self):
        self.stderr.seek(0)
        return self.stderr.read()

    def call(self, method, *arguments, timeout=30):
        result = subprocess.run(["gdbus", "call", "--session", "--dest", SERVICE, "--object-path", OBJECT_PATH,
                                 "--method", "Vexlo._Application." + method] + list(arguments),
                                env=self.environment, capture_output=True, text=True, timeout=timeout)
        return result.returncode == 0, (result.stdout + result.stderr).strip()

    def start_call(self, method):
        return subprocess.Popen(["gdbus", "call", "--session", "--dest", SERVICE, "--object-path", OBJECT_PATH,
                                 "--method", "Vexlo._Application." + method],
                                env=self.environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    def runs_natively(self):
        try:
            with open("/proc/%d/maps" % self.vexlo.pid) as maps:
                return "libqwayland" in maps.read()
        except OSError:
            return False

    def stop(self):
        if self.vexlo and self.vexlo.poll() is None:
            self.vexlo.kill()
            self.vexlo.wait()
        self.bus.terminate()
        self.bus.wait()


def parse_string(reply):
    """The text of gdbus's ('text',)."""
    text = reply.strip()
    if text.startswith("(") and text.endswith(",)"):
        text = text[1:-2]
    if len(text) >= 2 and text[0] == text[-1] and text[0] in "'\"":
        return text[1:-1].encode().decode("unicode_escape").encode("latin-1").decode("utf-8")
    return text


class Clipboard:
    """The clipboard as Wayland programs see it."""

    def __init__(self, environment):
        self.environment = environment
        self.copiers = []

    def paste(self, mime_type=None):
        command = ["wl-paste", "--no-newline"] + (["--type", mime_type] if mime_type else [])
        try:
            result = subprocess.run(command, env=self.environment, capture_output=True, timeout=10)
        except subprocess.TimeoutExpired:
            return None
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else None

    def types(self):
        try:
            result = subprocess.run(["wl-paste", "--list-types"], env=self.environment, capture_output=True,
                                    text=True, timeout=10)
        except subprocess.TimeoutExpired:
            return []
        return result.stdout.split()

    def copy(self, text):
        # wl-copy serves the text from a process of its own that it leaves
        # running in the background; it is found and ended at the end.
        subprocess.run(["wl-copy", text], env=self.environment, timeout=10)
        return wait_until(lambda: self.paste() == text, timeout=10)

    def stop_copiers(self):
        executable = os.path.realpath(shutil.which("wl-copy"))
        for pid in processes_of(executable, "WAYLAND_DISPLAY=" + self.environment["WAYLAND_DISPLAY"]):
            os.kill(pid, signal.SIGTERM)


def keepers(arguments, compositor):
    return processes_of(os.path.realpath(arguments.keeper), "WAYLAND_DISPLAY=" + compositor.wayland_display)


def end_vexlo(session, compositor, ending):
    """Ends Vexlo as the user or a client does; the unsaved-password question
    is answered No. True once Vexlo has ended."""
    if ending == "SIGTERM":
        session.vexlo.send_signal(signal.SIGTERM)
    call = session.start_call("Terminate") if ending == "Terminate" else None

    def ended():
        return session.vexlo.poll() is not None or (call is not None and call.poll() is not None)

    # A key can reach the window before it has the keyboard, so each round
    # asks again: Esc (Close) brings the question, or cancels one whose
    # answer was lost; Alt+N answers it, and before it comes only toggles a
    # check box of the main window.
    deadline = time.monotonic() + TIMEOUT
    while ending != "SIGTERM" and not ended() and time.monotonic() < deadline:
        if ending == "Close":
            compositor.press(["Escape"])
            compositor.wait_for_windows(2, timeout=1.0)
        compositor.press(["alt+n"])
        wait_until(ended, timeout=1.0)
    try:
        session.vexlo.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        return False
    return True


def copy_then_end(arguments, compositor, ending):
    print("--- %s: Copy, then %s" % (compositor.name, ending), flush=True)
    session = Session(compositor, arguments.vexlo, arguments.folder)
    clipboard = Clipboard(session.environment)
    try:
        check(clipboard.copy("held by another program"), "another program holds the clipboard")
        if not check(session.start_vexlo(), "Vexlo serves its automation object"):
            return
        native = session.runs_natively()
        print("Vexlo runs %s" % ("natively" if native else "through Xwayland"), flush=True)
        ok, reply = session.call("Generate")
        if not check(ok, "Generate: " + reply):
            return
        password = parse_string(reply)
        ok, reply = session.call("Copy")
        if compositor.has_data_control:
            # Natively with data-control the keeper needs neither focus nor input.
            if not check(ok, "Copy succeeds where data-control is offered: " + reply):
                return
        elif not ok:
            check("E521" in reply and clipboard.paste() == "held by another program",
                  "a Copy that cannot set the clipboard fails with 521 and leaves it: " + reply)
            return
        check(parse_string(reply) == password, "Copy returns the password")
        if native:
            check(clipboard.paste() == password, "the clipboard holds the password when Copy returns")
        else:
            # The compositor's Xwayland bridge takes Vexlo's X11 selection
            # over after Copy has returned: a moment later.
            check(wait_until(lambda: clipboard.paste() == password, timeout=5),
                  "wl-paste reads the password after Copy (through the Xwayland bridge)")
        check(end_vexlo(session, compositor, ending), "Vexlo ended after " + ending)
        check(session.vexlo.returncode == 0, "Vexlo's exit code is 0 (%s)" % session.vexlo.returncode)
        check("could not stay on the clipboard" not in session.log(), "Vexlo reports no failed hand-over")
        if native:
            check(clipboard.paste() == password, "after the end wl-paste reads the password")
        else:
            # The compositor's Xwayland bridge takes the keeper's X11
            # selection over after the keeper has it: a moment later.
            check(wait_until(lambda: clipboard.paste() == password, timeout=5),
                  "after the end wl-paste reads the password (through the Xwayland bridge)")
        types = clipboard.types()
        if compositor.wayland_sees_hint:
            check(HINT in types, "the type list carries the hint: " + " ".join(types))
            check(clipboard.paste(HINT) == "secret", "the hint reads secret")
        else:
            print("the type list (the bridge drops the hint): " + " ".join(types), flush=True)
        found = keepers(arguments, compositor)
        check(len(found) == 1, "one keeper serves the clipboard: %s" % found)
        check(clipboard.copy("taken by another program"), "wl-copy takes the clipboard")
        check(wait_until(lambda: not keepers(arguments, compositor), timeout=10), "no keeper is left")
    finally:
        clipboard.stop_copiers()
        session.stop()


def copy_twice(arguments, compositor):
    print("--- %s: two Copies leave one keeper" % compositor.name, flush=True)
    session = Session(compositor, arguments.vexlo, arguments.folder)
    clipboard = Clipboard(session.environment)
    try:
        if not check(session.start_vexlo(), "Vexlo serves its automation object"):
            return
        for _ in range(2):
            ok, reply = session.call("Generate")
            check(ok and session.call("Copy")[0], "Generate and Copy")
        password = parse_string(reply)
        check(clipboard.paste() == password, "the clipboard holds the second password")
        check(wait_until(lambda: len(keepers(arguments, compositor)) == 1, timeout=10),
              "one keeper: %s" % keepers(arguments, compositor))
        session.vexlo.send_signal(signal.SIGTERM)
        session.vexlo.wait(TIMEOUT)
        check(len(keepers(arguments, compositor)) == 1, "one keeper after the end")
        clipboard.copy("taken")
        check(wait_until(lambda: not keepers(arguments, compositor), timeout=10), "no keeper is left")
    finally:
        clipboard.stop_copiers()
        session.stop()


def refused_keeper(arguments, compositor):
    print("--- keeper without a compositor to take its offer", flush=True)
    environment = compositor.client_environment()
    environment["WAYLAND_DISPLAY"] = os.path.join(arguments.folder, "no-such-compositor")
    result = subprocess.run([arguments.keeper, "--data-control"], input=b"secret text", env=environment,
                            capture_output=True, timeout=30)
    check(result.returncode == 1, "the keeper exits with 1 (%d)" % result.returncode)
    check(result.stdout.startswith(b"failed: "), "the keeper says why: %r" % result.stdout)


# The keeper beside a copy of the program: none, as a damaged installation
# has it, or a stub that answers as a keeper whose offer was refused.
KEEPER_CASES = [
    ("Vexlo without its keeper", None, "could not start"),
    ("Vexlo whose keeper answers failed", "#!/bin/sh\ncat >/dev/null\necho 'failed: test reason'\n", "test reason"),
]


def keeper_fails(arguments, compositor, title, keeper_script, reason):
    print("--- %s: %s" % (compositor.name, title), flush=True)
    folder = tempfile.mkdtemp(dir=arguments.folder)
    program = os.path.join(folder, "vexlo")
    shutil.copy(arguments.vexlo, program)
    if keeper_script:
        keeper = os.path.join(folder, "vexlo-clipboard")
        with open(keeper, "w") as file:
            file.write(keeper_script)
        os.chmod(keeper, 0o755)
    session = Session(compositor, program, arguments.folder)
    clipboard = Clipboard(session.environment)
    try:
        check(clipboard.copy("held by another program"), "another program holds the clipboard")
        if not check(session.start_vexlo(), "Vexlo serves its automation object"):
            return
        ok, reply = session.call("Copy")
        check(not ok and "E521" in reply and reason in reply, "Copy fails with 521 and says why: " + reply)
        check(clipboard.paste() == "held by another program", "the clipboard is left as it was")
    finally:
        clipboard.stop_copiers()
        session.stop()


def forced_native(arguments, compositor):
    print("--- %s: forced natively with QT_QPA_PLATFORM=wayland" % compositor.name, flush=True)
    session = Session(compositor, arguments.vexlo, arguments.folder, platform="wayland")
    clipboard = Clipboard(session.environment)
    try:
        check(clipboard.copy("held by another program"), "another program holds the clipboard")
        if not check(session.start_vexlo(), "Vexlo serves its automation object"):
            return
        check(session.runs_natively(), "Vexlo runs natively as the user asked")
        ok, reply = session.call("Copy")
        if ok:
            check(clipboard.paste() == parse_string(reply), "a Copy that succeeds has set the clipboard")
        else:
            check("E521" in reply, "Copy fails with 521: " + reply)
            check(clipboard.paste() == "held by another program", "the clipboard is left as it was")
    finally:
        clipboard.stop_copiers()
        session.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--compositor", choices=sorted(COMPOSITORS), default="sway")
    parser.add_argument("--vexlo", required=True)
    parser.add_argument("--keeper", required=True)
    parser.add_argument("--forced-native", action="store_true",
                        help="also run Vexlo with QT_QPA_PLATFORM=wayland")
    arguments = parser.parse_args()
    kind = COMPOSITORS[arguments.compositor]
    for program in kind.needs + ["wl-paste", "wl-copy", "gdbus", "dbus-daemon"]:
        if not shutil.which(program):
            skip("%s is not installed (scripts/setup installs it)" % program)
    if kind is not Sway and not os.environ.get("DISPLAY"):
        skip("%s runs nested on an X display; DISPLAY is not set" % arguments.compositor)

    with tempfile.TemporaryDirectory() as folder:
        arguments.folder = folder
        compositor = kind(folder)
        error = compositor.start()
        try:
            if error:
                check(False, error)
            else:
                print("%s: WAYLAND_DISPLAY=%s DISPLAY=%s" % (compositor.name, compositor.wayland_display,
                                                             compositor.x_display), flush=True)
                for ending in ("Close", "Terminate", "SIGTERM"):
                    copy_then_end(arguments, compositor, ending)
                if compositor.has_data_control:
                    copy_twice(arguments, compositor)
                if kind is Sway:
                    refused_keeper(arguments, compositor)
                    for title, keeper_script, reason in KEEPER_CASES:
                        keeper_fails(arguments, compositor, title, keeper_script, reason)
                if arguments.forced_native:
                    forced_native(arguments, compositor)
        finally:
            compositor.stop()
            if failures and getattr(compositor, "log", None):
                print("--- the end of %s's log:" % compositor.name)
                print(open(compositor.log.name, errors="replace").read()[-3000:], flush=True)
    if failures:
        print("%d check(s) failed" % len(failures), flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
