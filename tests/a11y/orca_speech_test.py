#!/usr/bin/python3
"""What Orca says while a blind user drives Vexlo's wizard with the keyboard.

The test starts, in a folder of its own that is also their HOME: a D-Bus
session bus, the accessibility bus on it, speech-dispatcher with its generic
module, whose "synthesizer" is a small script that appends each text to a
file, Orca with its own settings, and Vexlo on the X display. It presses keys
as a user would (xdotool) and reads what was spoken from the file.

Checks, each on what Orca said after one key:
  - Ctrl+A and "16" in the length box, then Tab and Shift+Tab: the box is
    read as "16";
  - Tab from the length box into step 2: "Step 2 of 5" and the step-2 tip;
  - the right arrow button, from step 1 (the focus stays on the arrow):
    "Step 2 of 5" and the step-2 tip; again (the focus moves to Generate):
    "Step 3 of 5" and the step-3 tip;
  - Alt+G: the password is ready, with its length and strength in bits, and
    the password itself is not spoken; Alt+G again, from Copy: the same;
  - Alt+C: the password was copied to the clipboard;
  - Alt+P: the password is read;
  - every step was announced once on each entry, and at no other time;
  - Alt+H: the help viewer's topic, title and text; then Tab: its first
    link, as a link; then Return: the linked topic.
Prints the whole transcript, utterance by utterance.

With --late-accessibility, Vexlo starts on a session bus of its own where the
accessibility bus is named only once its window has the focus, so that Qt's
bridge to the screen reader comes up after the window was activated (as it
may on a slow start): Orca must then read the window and its first step.

Exit code 0 on success, 1 on a failed check, 77 when a peer is missing.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

# The shared helpers come from the neighbouring test; no bytecode is left in
# the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen_reader_test import (WINDOW_TITLE, TIPS, Processes, bus_connection, call,  # noqa: E402
                                find_window, pump_events, start_accessibility_bus, start_session_bus,
                                wait_until)

SKIP = 77
SPEECH_TIMEOUT = 30.0

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAILED: " + message, flush=True)
    return condition


# The generic module runs this for every text, with the text as its argument.
SAY_SCRIPT = """#!/bin/sh
printf '%s\\n' "$1" >> "{spoken}"
"""


def write_speech_dispatcher_config(home, spoken, folder):
    config = os.path.join(home, ".config", "speech-dispatcher")
    os.makedirs(os.path.join(config, "modules"))
    say = os.path.join(folder, "say")
    with open(say, "w") as script:
        script.write(SAY_SCRIPT.format(spoken=spoken))
    os.chmod(say, 0o755)
    with open(os.path.join(config, "speechd.conf"), "w") as conf:
        conf.write('AddModule "file" "sd_generic" "file.conf"\n'
                   'DefaultModule file\n'
                   'LanguageDefaultModule "en" "file"\n'
                   # No sound is played; libao's null driver takes the sound icons.
                   'AudioOutputMethod "libao"\n'
                   'LogLevel 3\n'
                   'LogDir "%s"\n' % os.path.join(folder, "speechd-log"))
    with open(os.path.join(config, "modules", "file.conf"), "w") as conf:
        conf.write('GenericExecuteSynth "%s \\\'$DATA\\\'"\n'
                   'GenericMaxChunkLength 100000\n'
                   'AddVoice "en" "MALE1" "default"\n'
                   'GenericLanguage "en" "en" "utf-8"\n' % say)
    with open(os.path.join(home, ".libao"), "w") as conf:
        conf.write("default_driver=null\n")
    return config


def write_orca_settings(home):
    """Orca's defaults, with the few that this test relies on written out."""
    folder = os.path.join(home, ".local", "share", "orca")
    os.makedirs(folder)
    profile = ["Default", "default"]
    settings = {
        "general": {"activeProfile": profile, "startingProfile": profile},
        "profiles": {"default": {
            "profile": profile,
            "enableSpeech": True,
            "speechServerFactory": "speechdispatcherfactory",
            "speakDescription": True,
            "enableTutorialMessages": False,
            "onlySpeakDisplayedText": False,
        }},
        "pronunciations": {},
        "keybindings": {},
    }
    with open(os.path.join(folder, "user-settings.conf"), "w") as conf:
        json.dump(settings, conf)


class Transcript:
    """What was spoken, utterance by utterance, and a mark where each step of
    the test began."""

    def __init__(self, path):
        self.path = path
        self.mark = 0

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as spoken:
                return [line.rstrip("\n") for line in spoken]
        except FileNotFoundError:
            return []

    def since_mark(self):
        return self.lines()[self.mark:]

    def set_mark(self):
        self.mark = len(self.lines())

    def text_since_mark(self):
        """The utterances as one text: the generic module speaks a sentence
        at a time."""
        return " ".join(" ".join(self.since_mark()).split())

    def wait_for(self, *parts):
        # Each part is compared with its spacing made the same way as the
        # transcript's: a password may hold runs of blanks.
        wanted = [" ".join(part.split()) for part in parts]
        return wait_until(lambda: all(part in self.text_since_mark() for part in wanted), timeout=SPEECH_TIMEOUT,
                          pump=pump_events)


def vexlo_window_id(vexlo_pid):
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(vexlo_pid), "--name",
                              "^" + WINDOW_TITLE + "$"], capture_output=True, text=True).stdout.split()
    return windows[0] if windows else None


def focused_window():
    return subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip() or None


ACCESSIBILITY_BUS_LOCATOR = """
<node>
  <interface name="org.a11y.Bus">
    <method name="GetAddress"><arg type="s" direction="out"/></method>
  </interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="read"/>
    <property name="ScreenReaderEnabled" type="b" access="read"/>
  </interface>
</node>
"""


def announce_accessibility_bus(session_address, a11y_address):
    """Names the running accessibility bus on a session bus that had none, as
    the launcher does when it comes up: a Qt program waiting on that session
    bus then connects its bridge. Returns the connection that serves the name;
    its answers go out while the test pumps GLib's main context."""
    from gi.repository import Gio, GLib
    connection = bus_connection(session_address)
    node = Gio.DBusNodeInfo.new_for_xml(ACCESSIBILITY_BUS_LOCATOR)

    def method_call(connection, sender, path, interface, method, parameters, invocation):
        invocation.return_value(GLib.Variant("(s)", (a11y_address,)))

    def get_property(connection, sender, path, interface, name):
        return GLib.Variant("b", True)

    connection.register_object("/org/a11y/bus", node.lookup_interface("org.a11y.Bus"), method_call, None, None)
    connection.register_object("/org/a11y/bus", node.lookup_interface("org.a11y.Status"), None, get_property, None)
    connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                         GLib.Variant("(su)", ("org.a11y.Bus", 4)), None, Gio.DBusCallFlags.NONE, 2000, None)
    return connection


def keys(window_id, *names):
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id, "key", "--clearmodifiers", "--delay", "50"]
                   + list(names), check=True)


def type_text(window_id, text):
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id, "type", "--delay", "50", text], check=True)


def step_heard(transcript, what, expected):
    """Waits until the speech since the mark holds every expected part, and
    says what was heard."""
    heard = transcript.wait_for(*expected)
    check(heard, "%s: expected %r, heard %r" % (what, expected, transcript.since_mark()))
    print("%s:\n  %s" % (what, "\n  ".join(transcript.since_mark()) or "(nothing)"), flush=True)
    return heard


def drive_wizard(pyatspi, window, transcript, window_id):
    """The keys a user presses and what Orca must say after each."""
    # At first the window and its first step are read.
    step_heard(transcript, "Vexlo appears", ["Step 1 of 5", TIPS[0]])

    transcript.set_mark()
    keys(window_id, "ctrl+a")
    type_text(window_id, "16")
    keys(window_id, "Tab")
    step_heard(transcript, "Tab from the length box", ["Step 2 of 5", TIPS[1]])
    check(transcript.text_since_mark().count("Step 2 of 5") == 1, "step 2 is announced once")

    transcript.set_mark()
    keys(window_id, "shift+Tab")
    # The box is read with its whole text, not only with the selection's echo.
    step_heard(transcript, "Shift+Tab back into the length box", ["Password length: text. 16", "Step 1 of 5"])
    # A keyboard user reaches the arrow button with Tab; the test puts the
    # focus there directly, which changes no step.
    following = next((node for node in walk_all(window)
                      if node.getRoleName() == "push button" and node.name == "Display next step"), None)
    if not check(following is not None, "the right arrow button is on the accessibility bus"):
        return
    transcript.set_mark()
    following.queryComponent().grabFocus()
    step_heard(transcript, "Focus on the right arrow button", ["Display next step"])
    # Step 2 has no control of its own: the focus stays on the arrow.
    transcript.set_mark()
    keys(window_id, "space")
    step_heard(transcript, "The right arrow button, to step 2", ["Step 2 of 5", TIPS[1]])
    # Step 3 moves the focus to Generate.
    transcript.set_mark()
    keys(window_id, "space")
    step_heard(transcript, "The right arrow button, to step 3", ["Generate push button", "Step 3 of 5", TIPS[2]])

    transcript.set_mark()
    keys(window_id, "alt+g")
    heard = step_heard(transcript, "Alt+G", ["Password ready, 16 characters, strength 105.1 bits.", "Step 4 of 5"])
    password = password_shown(window)
    if heard and check(password is not None and len(password) == 16, "a password of 16 characters is shown"):
        check(password not in transcript.text_since_mark(), "the password is not spoken after Generate")

    # Again from Copy, where the focus stays: the news alone.
    transcript.set_mark()
    keys(window_id, "alt+g")
    step_heard(transcript, "Alt+G again", ["Password ready, 16 characters, strength 105.1 bits."])

    transcript.set_mark()
    keys(window_id, "alt+c")
    step_heard(transcript, "Alt+C", ["Password copied to the clipboard.", "Step 5 of 5", TIPS[4]])

    password = password_shown(window)
    transcript.set_mark()
    keys(window_id, "alt+p")
    if password is not None:
        step_heard(transcript, "Alt+P", [password])

    # Orca speaks in the order of events, so all that came before the last
    # utterance is in the file: each entry into a step was announced once.
    transcript.mark = 0
    whole = transcript.text_since_mark()
    for step, entries in ((1, 2), (2, 2), (3, 1), (4, 1), (5, 1)):
        announcement = "Step %d of 5. %s" % (step, TIPS[step - 1])
        check(whole.count(announcement) == entries, "%r is spoken %d times, heard %d"
              % (announcement, entries, whole.count(announcement)))


def read_help(transcript, window_id):
    """Alt+H opens the help viewer on its first topic, which takes the
    keyboard; Tab reaches a link and Return follows it."""
    transcript.set_mark()
    keys(window_id, "alt+h")
    step_heard(transcript, "Alt+H", ["Vexlo Help", "Help topic", "Welcome to Vexlo"])
    transcript.set_mark()
    keys_where_focused("Tab")
    step_heard(transcript, "Tab in the help topic", ["The five steps link"])
    transcript.set_mark()
    keys_where_focused("Return")
    step_heard(transcript, "Return on the link", ["The five steps", "Step 1"])


def keys_where_focused(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", "--delay", "50"] + list(names), check=True)


def walk_all(node):
    nodes = [node]
    for child in node:
        if child is not None:
            nodes.extend(walk_all(child))
    return nodes


def password_shown(window):
    frame = next((node for node in walk_all(window) if node.getRoleName() == "panel" and node.name == "Password"),
                 None)
    if frame is None:
        return None
    label = next((child for child in frame if child is not None and child.getRoleName() == "label"), None)
    return label.name if label is not None else None


def end_clipboard_keeper():
    """Vexlo ended while it owned the clipboard, so its keeper serves the
    password until another program takes the clipboard: xclip takes it, and
    the selection owner it leaves behind is ended with it."""
    try:
        taker = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-loops", "1"],
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 start_new_session=True)
    except FileNotFoundError:
        return
    taker.stdin.write(b"-")
    taker.stdin.close()
    # xclip reads its input, then takes the clipboard; the keeper exits when it
    # loses it. The taker ends after serving the one request that proves it.
    wait_until(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                                      timeout=10).stdout == b"-", timeout=10)
    taker.kill()
    taker.wait()


def start_speech_dispatcher(processes, environment, config, runtime_dir):
    processes.start(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config],
                    environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    socket = os.path.join(runtime_dir, "speech-dispatcher", "speechd.sock")
    return wait_until(lambda: os.path.exists(socket))


def run(arguments):
    processes = Processes()
    keep = os.environ.get("VEXLO_KEEP_SPEECH_FOLDER")
    folder = tempfile.mkdtemp(prefix="vexlo-orca-")
    try:
        home = os.path.join(folder, "home")
        runtime_dir = os.path.join(folder, "runtime")
        os.makedirs(home)
        os.mkdir(runtime_dir, 0o700)
        spoken = os.path.join(folder, "spoken.txt")
        config = write_speech_dispatcher_config(home, spoken, folder)
        write_orca_settings(home)

        base = dict(os.environ)
        for name in ("AT_SPI_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY",
                     "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "SPEECHD_ADDRESS"):
            base.pop(name, None)
        base.update(HOME=home, XDG_RUNTIME_DIR=runtime_dir, GSETTINGS_BACKEND="memory")
        session_address = start_session_bus(processes, arguments.bus_config, base)
        a11y_address = start_accessibility_bus(processes, session_address, runtime_dir)
        session = dict(base, DBUS_SESSION_BUS_ADDRESS=session_address)

        if not check(start_speech_dispatcher(processes, session, config, runtime_dir),
                     "speech-dispatcher is listening"):
            return 1
        transcript = Transcript(spoken)
        processes.start(["orca", "--replace", "--debug-file=" + os.path.join(folder, "orca-debug.log")], session,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=folder)
        if not check(transcript.wait_for("Screen reader on."), "Orca speaks into the file, heard %r"
                     % transcript.lines()):
            return 1

        transcript.set_mark()
        vexlo_session = session
        if arguments.late_accessibility:
            # Vexlo gets a session bus of its own on which no accessibility bus
            # is named yet: its window takes the focus before Qt's bridge to
            # the screen reader comes up.
            vexlo_session = dict(base, DBUS_SESSION_BUS_ADDRESS=start_session_bus(processes, arguments.bus_config,
                                                                                    base))
        # Its output goes to a file: a clipboard keeper it leaves behind must
        # not hold the test's own output open.
        vexlo_log = open(os.path.join(folder, "vexlo.log"), "w")
        vexlo = processes.start([os.path.abspath(arguments.vexlo)], vexlo_session, cwd=folder, stdout=vexlo_log,
                                stderr=subprocess.STDOUT)
        if arguments.late_accessibility:
            window_id = wait_until(lambda: vexlo_window_id(vexlo.pid))
            if not check(window_id is not None and wait_until(lambda: focused_window() == window_id),
                         "Vexlo's window appears and takes the focus"):
                return 1
            locator = announce_accessibility_bus(vexlo_session["DBUS_SESSION_BUS_ADDRESS"], a11y_address)
            heard = wait_until(lambda: all(part in transcript.text_since_mark() for part in ["Step 1 of 5", TIPS[0]]),
                               timeout=SPEECH_TIMEOUT, pump=pump_events)
            check(heard, "Vexlo is read once its bridge comes up: heard %r" % transcript.since_mark())
            print("Vexlo is read once its bridge comes up:\n  " + "\n  ".join(transcript.since_mark()), flush=True)
            locator.close_sync(None)
            return 1 if failures else 0

        os.environ["DBUS_SESSION_BUS_ADDRESS"] = session_address
        os.environ["AT_SPI_BUS_ADDRESS"] = a11y_address
        import pyatspi

        window = wait_until(lambda: find_window(pyatspi), pump=pump_events)
        window_id = wait_until(lambda: vexlo_window_id(vexlo.pid))
        if not check(window is not None and window_id is not None, "Vexlo's window appears"):
            return 1
        drive_wizard(pyatspi, window, transcript, window_id)
        read_help(transcript, window_id)
        print("The whole transcript:\n  " + "\n  ".join(transcript.lines()), flush=True)
    finally:
        processes.stop_all()
        end_clipboard_keeper()
        if keep:
            print("speech, logs and settings kept in " + folder)
        else:
            shutil.rmtree(folder, ignore_errors=True)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vexlo", required=True, help="the program under test")
    parser.add_argument("--bus-config", required=True, help="configuration of the private session bus")
    parser.add_argument("--late-accessibility", action="store_true",
                        help="let Qt's bridge to the screen reader come up only once Vexlo's window has the "
                             "focus, and check that Orca then reads it")
    arguments = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("no X display: skipped")
        return SKIP
    for program in ("orca", "speech-dispatcher", "xdotool"):
        if shutil.which(program) is None:
            print("%s is not installed: skipped" % program)
            return SKIP
    if not os.path.exists("/usr/lib/speech-dispatcher-modules/sd_generic"):
        print("speech-dispatcher's generic module is not installed: skipped")
        return SKIP
    return run(arguments)


if __name__ == "__main__":
    sys.exit(main())
