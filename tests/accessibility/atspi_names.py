#!/usr/bin/python3
"""The main window as a screen reader reads it over the AT-SPI bus.

Runs the program (the first argument) inside the session the caller started
(xvfb-run and dbus-run-session), finds it on the accessibility bus, and
reads the names, values and the chart's description the way Orca does.
Exits 0 when everything is found, 1 with a list of what is missing.
"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi

SAMPLE_DESCRIPTION = "実測値 8 点、5 次の近似曲線、x \u22127 ～ 13、y \u221296 ～ 248、2次元表示"

# name -> role, each to be found once in the main window.
EXPECTED = {
    "パラメータテーブル": pyatspi.ROLE_TABLE,
    "計算結果テーブル": pyatspi.ROLE_TABLE,
    "Y軸の最大値": pyatspi.ROLE_SPIN_BUTTON,
    "Y軸の最小値": pyatspi.ROLE_SPIN_BUTTON,
    "X軸の最大値": pyatspi.ROLE_SPIN_BUTTON,
    "X軸の最小値": pyatspi.ROLE_SPIN_BUTTON,
    "3次元表示の俯瞰角度": pyatspi.ROLE_SLIDER,
    "次数選択リスト": pyatspi.ROLE_COMBO_BOX,
    "メイン画面": pyatspi.ROLE_CHART,
    "次数(N)：": pyatspi.ROLE_LABEL,
}
# The axis value an up-down sets, as the chart shows it, read as its text.
START_UP_TEXTS = {"Y軸の最大値": "248", "Y軸の最小値": "\u221296", "X軸の最大値": "13",
                  "X軸の最小値": "\u22127", "次数選択リスト": "5"}
START_UP_VALUES = {"Y軸の最大値": 50, "Y軸の最小値": 4900, "X軸の最大値": 50, "X軸の最小値": 4900,
                   "3次元表示の俯瞰角度": 345, "次数選択リスト": 5}


def find_application(name, process, deadline):
    while time.time() < deadline and process.poll() is None:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                for j in range(app.childCount):
                    window = app.getChildAtIndex(j)
                    if window is not None and window.name.startswith(name):
                        return window
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    yield node
    if depth > 40:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def check(window):
    problems = []
    found = {}
    walked = 0
    for node in walk(window):
        walked += 1
        role = node.getRole()
        name = node.name
        states = node.getState()
        if name in EXPECTED:
            found.setdefault(name, []).append(node)
        showing = states.contains(pyatspi.STATE_SHOWING)
        if showing and states.contains(pyatspi.STATE_FOCUSABLE) and role != pyatspi.ROLE_TABLE_CELL \
                and not name.strip():
            problems.append("a focusable %s without a name" % node.getRoleName())
        if "&" in name:
            problems.append("an accelerator mark in the name %r" % name)
        if role == pyatspi.ROLE_MENU_ITEM and not name.strip():
            problems.append("an empty menu item")
    for name, role in EXPECTED.items():
        nodes = found.get(name, [])
        if len(nodes) != 1:
            problems.append("%r found %d times" % (name, len(nodes)))
            continue
        node = nodes[0]
        if node.getRole() != role:
            problems.append("%r is a %s" % (name, node.getRoleName()))
        if name in START_UP_VALUES:
            value = node.queryValue().currentValue
            if round(value) != START_UP_VALUES[name]:
                problems.append("%r has the value %s" % (name, value))
        if name in START_UP_TEXTS:
            text = node.queryText().getText(0, -1)
            if text != START_UP_TEXTS[name]:
                problems.append("%r reads %r" % (name, text))
        if name.strip() != name:
            problems.append("blanks around the name %r" % name)
    problems += check_coefficient(found.get("計算結果テーブル", [None])[0])
    chart = found.get("メイン画面", [None])[0]
    if chart is not None and chart.description != SAMPLE_DESCRIPTION:
        problems.append("the chart says %r" % chart.description)
    if not problems:
        print("read %d accessible objects; the chart says %s" % (walked, chart.description))
    return problems


def check_coefficient(table):
    """The constant's cell tells its standard error; the header reads unpadded."""
    if table is None:
        return []
    table_iface = table.queryTable()
    cell = table_iface.getAccessibleAt(0, 0)
    header = table_iface.getColumnHeader(0)
    problems = []
    if cell is None or "標準誤差" not in cell.description:
        problems.append("the constant's cell says %r" % (cell.description if cell else None))
    if header is None or header.name != "最小二乗法による解An":
        problems.append("the result header reads %r" % (header.name if header else None))
    return problems


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ)
        env["XDG_CONFIG_HOME"] = home   # no settings of the user's, none left behind
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_QPA_PLATFORM"] = "xcb"
        # A program that cannot even connect to the virtual display (a busy
        # machine's X server now and then refuses a client) is started again;
        # one that runs but never shows itself on the bus fails the check.
        for attempt in range(3):
            process = subprocess.Popen([program], env=env)
            window = find_application("Zorvell", process, time.time() + 60)
            if window is not None or process.poll() is None:
                break
            print("the program ended at start (status %d); starting it again" % process.returncode,
                  file=sys.stderr)
        try:
            if window is None:
                print("the program never appeared on the accessibility bus", file=sys.stderr)
                return 1
            problems = []
            for attempt in range(20):   # the first fit may still be on its way
                problems = check(window)
                if not problems:
                    break
                time.sleep(0.5)
            for problem in problems:
                print(problem, file=sys.stderr)
            return 1 if problems else 0
        finally:
            process.terminate()
            process.wait(timeout=30)


if __name__ == "__main__":
    sys.exit(main())
