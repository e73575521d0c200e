"""Tests what a screen reader reads of the launcher (widgets/accessible.cpp and the names the
window gives its controls): the real program on its own X server with its own session bus, read
through AT-SPI as Orca reads it, and driven with real key presses.

The session bus is private (dbus-run-session, which this script starts around itself); the
accessibility bus and its registry are then activated on demand from at-spi2-core. pyatspi is
Debian's python3-pyatspi, importable from the system's Python only, which this script also
re-starts itself in when needed.
"""

import os
import shutil
import sys

SYSTEM_PYTHON = "/usr/bin/python3"
INSIDE = "ONDREL_A11Y_SESSION"


def _enter_session():
    """Runs this script again on a private session bus with the system's Python, and ends with
    its exit status; 77 (skipped) where the tools for that are missing."""
    if os.environ.get(INSIDE) == "1":
        return
    if not shutil.which("dbus-run-session") or not os.access(SYSTEM_PYTHON, os.X_OK):
        print("skipped: this machine lacks dbus-run-session or " + SYSTEM_PYTHON)
        sys.exit(77)
    env = dict(os.environ, **{INSIDE: "1"})
    os.execvpe("dbus-run-session", ["dbus-run-session", "--", SYSTEM_PYTHON,
                                    os.path.abspath(__file__)] + sys.argv[1:], env)


_enter_session()

import sqlite3  # noqa: E402
import traceback  # noqa: E402
import unittest  # noqa: E402

from e2e_harness import ARTIFACTS, E2EFailure, missing_tools, stop, wait_until  # noqa: E402
from test_e2e import Scenario  # noqa: E402

try:
    import pyatspi
    from gi.repository import GLib
except ImportError:  # reported by the main block below
    pyatspi = None

WEB_ADDRESS = "https://www.example.org/"


def describe(node):
    """Role, name, description and the states that matter here, as one line."""
    states = node.getState()
    shown = [pyatspi.stateToString(s) for s in (
        pyatspi.STATE_FOCUSABLE, pyatspi.STATE_FOCUSED, pyatspi.STATE_CHECKED,
        pyatspi.STATE_EXPANDABLE, pyatspi.STATE_EXPANDED, pyatspi.STATE_SELECTED)
        if states.contains(s)]
    return "%s | %r | %r | %s" % (node.getRoleName(), node.name, node.description,
                                  " ".join(shown))


def walk(node, depth=0):
    """Every node under `node` (itself first) with its depth."""
    yield node, depth
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


class Events:
    """The objects that events of one kind came from (their role, name and description), as
    the registry reports them to a screen reader: "object:state-changed:focused" for the focus
    (only those that set the state), "object:property-change:accessible-name" for a new name."""

    def __init__(self, kind):
        self.kind = kind
        self.events = []
        pyatspi.Registry.registerEventListener(self._on_event, kind)

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._on_event, self.kind)

    def _on_event(self, event):
        if event.detail1 or not self.kind.startswith("object:state-changed:"):
            source = event.source
            self.events.append((source.getRoleName(), source.name, source.description))

    def pump(self):
        """Hands the events that have arrived to the listener."""
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def wait_for(self, what, match):
        """Waits for an event whose (role, name, description) `match` accepts; returns it.
        Events before it are dropped."""
        def found():
            self.pump()
            while self.events:
                event = self.events.pop(0)
                if match(event):
                    return event
            return None
        try:
            return wait_until(found, what, interval=0.02)
        except E2EFailure:
            raise E2EFailure("timed out waiting for %s from %s" % (self.kind, what))


class ScreenReader(Scenario):
    """A launcher with a program, a file, a folder and a web address in its first category and
    a file in the first slot, read through AT-SPI."""

    def setUp(self):
        super().setUp()
        self.ondrel.env.update({"DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
                                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        # A first start makes line.db; what it holds is then written as the drops would.
        self.ondrel.start()
        stop(self.ondrel.process)
        self.program = self.ondrel.recorder  # a shell script with the execute bit
        self.document = os.path.join(self.ondrel.files, "说明.txt")
        with open(self.document, "w", encoding="utf-8") as f:
            f.write("text\n")
        self.folder = os.path.join(self.ondrel.files, "资料")
        os.makedirs(self.folder)
        category = self.ondrel.query("SELECT ID FROM Line WHERE name = '常用软件'")[0][0]
        connection = sqlite3.connect(self.ondrel.database)
        with connection:
            connection.executemany(
                "INSERT INTO line_next (name, cid, icon, type, filepath) VALUES (?, ?, '', ?, ?)",
                [("recorder", category, 1, self.program), ("说明", category, 1, self.document),
                 ("资料", category, 2, self.folder), ("示例网站", category, 3, WEB_ADDRESS),
                 ("bottomButton1", -1, 1, self.document)])
        connection.close()
        self.ondrel.start()
        self.app = wait_until(self._application, "the launcher on the accessibility bus")
        # Run before the scenario's own clean-up, which ends the launcher.
        self.addCleanup(self._keep_tree)
        self.focus = Events("object:state-changed:focused")
        self.addCleanup(self.focus.close)
        self.renamed = Events("object:property-change:accessible-name")
        self.addCleanup(self.renamed.close)

    def _application(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.ondrel.process.pid:
                return app
        return None

    def _keep_tree(self):
        """Keeps the tree as the scenario left it beside its screenshot and logs."""
        os.makedirs(ARTIFACTS, exist_ok=True)
        try:
            with open(os.path.join(ARTIFACTS, self.id().split(".", 1)[-1] + ".tree.txt"), "w",
                      encoding="utf-8") as f:
                f.write(self.tree())
        except Exception:
            traceback.print_exc()

    def tree(self):
        """The application's tree as text, one node a line, indented by depth."""
        return "".join("  " * depth + describe(node) + "\n" for node, depth in walk(self.app))

    def nodes(self):
        return [node for node, _ in walk(self.app)]

    def named(self, role, name):
        """The one node of `role` (an AT-SPI role name) called `name`."""
        found = [node for node in self.nodes() if node.getRoleName() == role and node.name == name]
        self.assertEqual(len(found), 1, "one %s named %r in:\n%s" % (role, name, self.tree()))
        return found[0]

    def wait_named(self, role, name):
        return wait_until(lambda: [node for node in self.nodes()
                                   if node.getRoleName() == role and node.name == name],
                          "a %s named %r" % (role, name))[0]

    def test_every_control_is_named(self):
        for role, name in [("push button", "最小化"), ("push button", "关闭"),
                           ("push button", "开始搜索"), ("text", "搜索"),
                           ("push button", "主菜单"), ("push button", "设置"),
                           ("page tab", "软件"), ("page tab", "工具箱"), ("page tab", "网页"),
                           ("page tab", "文件夹")]:
            with self.subTest(name=name):
                self.named(role, name)
        self.assertTrue(self.named("page tab", "软件").getState().contains(pyatspi.STATE_SELECTED))
        # The slots: the one holding the file by the file's name, the others as empty.
        slots = [node for node in self.nodes()
                 if node.getRoleName() == "push button" and node.name in ("说明.txt", "空")]
        self.assertEqual(sorted(node.name for node in slots), ["空"] * 5 + ["说明.txt"])
        self.assertEqual(self.named("push button", "说明.txt").description, "文件")
        # Each header's title by its category, count and state, with its arrow beside it.
        header = self.named("push button", "常用软件，4 项，已收起")
        self.assertTrue(header.getState().contains(pyatspi.STATE_EXPANDABLE))
        self.assertFalse(header.getState().contains(pyatspi.STATE_EXPANDED))
        for category in ("不常用软件，0 项，已收起", "常用网址，0 项，已收起", "文件夹，0 项，已收起"):
            self.named("push button", category)
        # The arrow is a checkable button, which Qt reads as a check box: checked while open.
        self.named("check box", "展开或收起常用软件")
        # No control that a key or a click reaches is left without a name.
        unnamed = [describe(node) for node in self.nodes()
                   if node.getRoleName() in ("push button", "check box", "page tab", "text")
                   and not node.name]
        self.assertEqual(unnamed, [])

    def test_keys_move_the_focus_a_reader_follows(self):
        # Tab from the search box reaches the first header; Return opens it.
        self.ondrel.click(self.ondrel.layout.search_box)
        self.focus.wait_for("the search box", lambda e: e[:2] == ("text", "搜索"))
        self.desktop.keys("Tab")
        self.focus.wait_for("the first header",
                            lambda e: e[:2] == ("push button", "常用软件，4 项，已收起"))
        self.desktop.keys("Return")
        # Opened, the focused title tells the reader its new name, which says so. (Qt 6.4's
        # bridge passes on no change of the expanded state; the state is right when read.)
        opened = ("push button", "常用软件，4 项，已展开", "")
        self.renamed.wait_for("the opened header", lambda e: e == opened)
        header = self.named(*opened[:2])
        self.assertTrue(header.getState().contains(pyatspi.STATE_EXPANDED))
        # Down to the tiles, one by one, each a button named by its item and read with its
        # kind and category.
        self.desktop.keys("Down")
        self.focus.wait_for("the program's tile",
                            lambda e: e == ("push button", "recorder", "程序，常用软件"))
        for name, description in [("说明", "文件，常用软件"), ("资料", "文件夹，常用软件"),
                                  ("示例网站", "网址，常用软件")]:
            self.desktop.keys("Right")
            self.focus.wait_for(name, lambda e, n=name, d=description: e == ("push button", n, d))
        # The tile's menu, which is no child of the application in the tree: the reader
        # follows it by the focus alone, from the first entry that Down marks (the menu opens
        # with none marked, as it shows), and back to the tile when it closes.
        self.desktop.keys("Menu", "Down")
        self.focus.wait_for("the tile's menu", lambda e: e[:2] == ("menu item", "修改名称"))
        self.desktop.keys("Down")
        self.focus.wait_for("the menu's next entry", lambda e: e[:2] == ("menu item", "删除"))
        self.desktop.keys("Escape")
        self.focus.wait_for("the tile again", lambda e: e[:2] == ("push button", "示例网站"))
        # Escape goes back to the search box, and the reader with it.
        self.desktop.keys("Escape")
        self.focus.wait_for("the search box again", lambda e: e[:2] == ("text", "搜索"))

    def test_a_tile_pressed_opens_its_item(self):
        self.ondrel.click(self.ondrel.layout.header(0))
        tile = self.wait_named("push button", "recorder")
        actions = tile.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        self.assertIn("Press", names)
        actions.doAction(names.index("Press"))
        wait_until(lambda: any(launch.tool == "recorder" for launch in self.ondrel.launches()),
                   "the program started by the press action")

    def test_the_search_count_is_read(self):
        self.ondrel.click(self.ondrel.layout.search_box)
        self.desktop.type_text("说明")
        self.ondrel.click(self.ondrel.layout.search_button)
        self.renamed.wait_for("the results page", lambda e: e[1] == "搜索结果：1 项")
        self.named("filler", "搜索结果：1 项")
        result = self.wait_named("push button", "说明")
        self.assertEqual(result.description, "文件，常用软件")


if __name__ == "__main__":
    missing = missing_tools()
    if missing:
        print("skipped: this machine lacks " + ", ".join(missing))
        sys.exit(77)
    if pyatspi is None:
        print("skipped: this machine lacks python3-pyatspi")
        sys.exit(77)
    result = unittest.main(exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
