"""The main window under a window manager that draws frames: switching the
3D view on and off any number of times changes the width by the track bar's
column and nothing else, so the window comes back to the width it started
with."""

import os
import subprocess
import sys
import tempfile
import time

PROGRAM = sys.argv[1]
COLUMN = 590 - 545  # what the 3D view adds to the width
TOGGLES = 6


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def found(*args):
    """The output of a search, or nothing where it finds nothing yet."""
    result = subprocess.run(args, capture_output=True, text=True)
    return result.stdout.split() if result.returncode == 0 else []


def client_width(window):
    for line in run("xwininfo", "-id", window).splitlines():
        if line.strip().startswith("Width:"):
            return int(line.split()[1])
    raise AssertionError("xwininfo gave no width")


def frame_extents(window):
    text = run("xprop", "-id", window, "_NET_FRAME_EXTENTS")
    if "=" not in text:
        return None
    return [int(part) for part in text.split("=", 1)[1].split(",")]


def wait_for(condition, what, seconds=5.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def main():
    home = tempfile.mkdtemp(prefix="zorvell-frame-")
    # On the virtual display, whatever platform the other tests run on.
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), LANG="ja_JP.UTF-8",
               QT_QPA_PLATFORM="xcb")
    manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    program = None
    try:
        time.sleep(0.5)
        program = subprocess.Popen([PROGRAM], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = wait_for(
            lambda: found("xdotool", "search", "--name", "Zorvell Version")[:1],
            "the main window")[0]
        extents = wait_for(lambda: frame_extents(window), "the window manager's frame")
        assert sum(extents) > 0, "the window manager draws no frame: %s" % extents
        # The start-up placement runs once the frame is known.
        time.sleep(0.5)
        start = client_width(window)
        widths = []
        for i in range(TOGGLES):
            run("xdotool", "windowactivate", "--sync", window)
            run("xdotool", "key", "alt+a")
            expected = start + COLUMN if i % 2 == 0 else start
            wait_for(lambda: client_width(window) == expected,
                     "width %d after switch %d (it is %d)" % (expected, i + 1, client_width(window)))
            widths.append(client_width(window))
        print("frame", extents, "start", start, "after each switch", widths)
    finally:
        if program:
            program.kill()
            program.wait()
        manager.kill()
        manager.wait()


if __name__ == "__main__":
    main()
