"""The main window under a window manager that draws frames, which it may
tell only after the window is shown: whatever size the start-up gave the
window, every 3D switch widens it by the track bar's column or takes that
back, so it comes back to its start-up width, and its height never changes
(the fit-quality line at the bottom stays in view)."""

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


def client_size(window):
    size = {}
    for line in run("xwininfo", "-id", window).splitlines():
        key, _, value = line.strip().partition(":")
        if key in ("Width", "Height"):
            size[key] = int(value)
    return size["Width"], size["Height"]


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
    raise AssertionError("timed out waiting for " + (what() if callable(what) else what))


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
        # The start-up placement has run once the size holds still.
        time.sleep(0.5)
        start = client_size(window)
        sizes = []
        for i in range(TOGGLES):
            run("xdotool", "windowactivate", "--sync", window)
            run("xdotool", "key", "alt+a")
            expected = (start[0] + COLUMN if i % 2 == 0 else start[0], start[1])
            wait_for(lambda: client_size(window) == expected,
                     lambda: "size %s after switch %d (it is %s)" % (expected, i + 1, client_size(window)))
            sizes.append(client_size(window))
        print("frame", extents, "start", start, "after each switch", sizes)
    finally:
        if program:
            program.kill()
            program.wait()
        manager.kill()
        manager.wait()


if __name__ == "__main__":
    main()
