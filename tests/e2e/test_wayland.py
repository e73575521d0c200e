# Tests the built program under Wayland: app/mywindow.cpp's move, minimise, 窗口置顶 and --toggle,
# dialogs/winmove.cpp, and platform/globalkey_portal.cpp against tests/support/fakeportal.cpp.
"""The real ondrel as a native Wayland client, under a headless sway that the test starts.

Run it with `python3 test_wayland.py`; ctest runs it as e2e_Wayland (label e2e). It reports
itself skipped (exit code 77) on a machine without sway, grim or Qt's Wayland plug-in.
"""

import os
import re
import subprocess
import sys
import time
import unittest

from e2e_harness import ARTIFACTS, path, wait_until
from test_e2e import MENU_GROUND, SEEDED, Scenario
from wayland_harness import WaylandDesktop, missing_tools


class Wayland(Scenario):
    desktop_class = WaylandDesktop
    end_state_rect = None  # the whole output: sway places windows where it likes

    def setUp(self):
        super().setUp()
        # The launcher's requests to the compositor, logged by libwayland itself.
        self.ondrel.env["WAYLAND_DEBUG"] = "client"

    def protocol(self):
        with open(os.path.join(self.workdir, "ondrel-%d.log" % self.ondrel.runs),
                  encoding="utf-8", errors="replace") as f:
            return f.read()

    def requests(self, pattern):
        """The launcher's requests whose text matches `pattern`, in the order made."""
        return re.findall(r"-> " + pattern, self.protocol())

    def test_window_drops_launch_child_window_minimise_and_close(self):
        layout = self.start()
        window = self.ondrel.window

        # A window of fixed size floats under the tiling compositor, at its own 300 x 500,
        # and, frameless, gets no title bar or border from it.
        view = self.desktop.view(window)
        self.assertEqual(view["type"], "floating_con")
        x0, y0, width, height = self.desktop.geometry(window)
        self.assertEqual((width, height), (300, 500))
        self.assertEqual((view["rect"]["width"], view["rect"]["height"]), (300, 500))
        for index, name in enumerate(SEEDED):
            self.expect_header(index, name + " {0}")
            self.expect_collapsed(index)

        # Dragged by the banner: the launcher asks the compositor to move it once the pointer
        # has left the press by the drag distance, and from there the window follows the
        # pointer exactly.
        [main_toplevel] = re.findall(r"get_toplevel\(new id xdg_toplevel@(\d+)\)",
                                     self.protocol())[:1]
        start = self.ondrel.at(layout.banner)
        end = (start[0] - 250, start[1] - 60)
        moves = len(self.requests(r"xdg_toplevel@\d+\.move\("))

        def asked_to_move():
            wait_until(lambda: len(self.requests(r"xdg_toplevel@\d+\.move\(")) > moves,
                       "the launcher to ask the compositor for a move")
            time.sleep(0.3)  # the request and the next motion reach sway on two connections

        self.desktop.press_drag(start, end, step=10, after_first=asked_to_move)
        # Where the compositor took the move over, the window then kept its place under the
        # pointer: it stands the rest of the way off. That is the first step (the request was
        # made there), or a later one where sway read the request late; never the last.
        steps = path(start, end, 10)
        places = [(x0 + end[0] - x, y0 + end[1] - y) for x, y in steps[:-1]]
        wait_until(lambda: self.desktop.geometry(window)[:2] in places,
                   "the window to follow the pointer to %s" % (places[0],))
        self.ondrel.refresh_origin()
        self.assertEqual(len(self.requests(r"xdg_toplevel@\d+\.move\(")), moves + 1)

        # A file from a Qt program's drag (a Wayland client too), and a text.
        document = self.make_file("季度 报告.txt")
        self.assertEqual(self.drop_on(layout.header(0), urls=[document]), "dropped 1")
        self.expect_header(0, "常用软件 {1}")
        folder = self.make_folder("项目 资料")
        self.assertEqual(self.drop_on(layout.header(3), text=folder), "dropped 1")
        self.expect_header(3, "文件夹 {1}")
        self.assertEqual([row[1:3] + row[4:] for row in self.ondrel.items()],
                         [("季度 报告", 1, 1, document), ("项目 资料", 4, 2, folder)])

        # A tile's click goes out through xdg-open, as under X11.
        self.ondrel.click(layout.header(0))
        self.expect_expanded(0)
        tile = self.wait_tile("季度 报告")
        self.desktop.park_pointer()
        x, y = self.ondrel.origin
        os.makedirs(ARTIFACTS, exist_ok=True)
        self.desktop.save_png(self.artifact("expanded"), (x - 20, y - 20, 340, 540))
        self.desktop.click(tile[0] + 4, tile[1] + 4)
        [launch] = self.ondrel.wait_launches(1)
        self.assertEqual((launch.tool, launch.file_path()), ("xdg-open", document))

        # A child window is the main window's: transient for it before it shows, so that a
        # compositor that places windows can put it over its parent (sway floats it and
        # centres it on the output).
        self.ondrel.click(layout.settings_button)
        dialog = self.desktop.wait_window("设置")
        self.assertEqual(self.desktop.view(dialog)["type"], "floating_con")
        self.assertEqual(self.desktop.geometry(dialog)[2:], (236, 203))
        self.assertTrue(self.requests(r"xdg_toplevel@\d+\.set_parent\(xdg_toplevel@%s\)"
                                      % main_toplevel),
                        "the settings dialog should be transient for the main window")
        dx, dy, _, _ = self.desktop.geometry(dialog)
        # Cancel sits at the right of the button row at (20, 150)-(221, 191).
        self.desktop.click(dx + 170, dy + 170)
        self.desktop.wait_window_gone("设置")

        # A menu without a parent widget opens as a popup of the main window, at the pointer.
        popups = len(self.requests(r"xdg_surface@\d+\.get_popup\("))
        self.header_menu(1, "取消")
        self.assertEqual(len(self.requests(r"xdg_surface@\d+\.get_popup\(")), popups + 1)
        menu_area = self.ondrel.rect((0, 0, 500, 520))
        wait_until(lambda: not self.desktop.find_text(menu_area, "栏目改名", background="#ffffff"),
                   "the menu to close")

        # sway has no minimised state and leaves the window where it is; what the launcher
        # can do is ask, and it does.
        self.ondrel.click(layout.minimise_button)
        wait_until(lambda: self.requests(r"xdg_toplevel@%s\.set_minimized\(\)" % main_toplevel),
                   "the launcher to ask the compositor to minimise it")
        self.assertIsNone(self.ondrel.process.poll(), "minimising must not end the program")

        self.ondrel.click(layout.close_button)
        self.assertEqual(self.ondrel.wait_exit(), 0)
        wait_until(lambda: not self.desktop.find_windows("OndrelV1.0", visible=False),
                   "the window to be gone")
        # The compositor placed it and moved it: the launcher keeps no place of its own.
        self.assertEqual(self.ondrel.query(
            "SELECT * FROM config WHERE RadioName = 'windowPosition'"), [])

    # A Wayland client cannot ask to stay above the others: "窗口置顶" is there, greyed, and
    # choosing it does nothing and stores nothing.
    def test_always_on_top_is_disabled(self):
        layout = self.start()
        self.ondrel.click(layout.menu_button)
        area = self.ondrel.rect((0, 0, 500, 520))
        found = wait_until(lambda: self.desktop.find_text(area, "窗口置顶", color="disabled",
                                                          background=MENU_GROUND),
                           "a greyed menu entry 窗口置顶")
        self.assertTrue(self.desktop.find_text(area, "关于", background=MENU_GROUND),
                        "the other entries are drawn as enabled")
        self.assertIsNone(self.desktop.find_text(area, "窗口置顶", background=MENU_GROUND),
                          "窗口置顶 is not drawn as enabled")
        # Its tooltip says why. Two steps: the first only enters the menu, and a tooltip waits
        # for a motion over the entry.
        self.desktop.move(found[0] + 8, found[1] + 6)
        self.desktop.move(found[0] + 12, found[1] + 6)
        wait_until(lambda: self.desktop.find_text((0, 0, 1280, 800), "程序无法要求置顶",
                                                  background="#ffffdc"),
                   "the tooltip of 窗口置顶")
        self.snapshot("main-menu")
        # A greyed entry takes no click: the menu stays open until a click beside it.
        self.desktop.click(found[0] + 8, found[1] + 6)
        time.sleep(0.5)
        self.assertTrue(self.desktop.find_text(area, "关于", background=MENU_GROUND))
        self.ondrel.click(layout.banner)
        wait_until(lambda: not self.desktop.find_text(area, "关于", background=MENU_GROUND),
                   "the menu to close")
        self.assertFalse(self.requests(r"xdg_toplevel@\d+\.destroy\("),
                         "the window is not made anew")
        self.assertEqual(self.ondrel.query(
            "SELECT * FROM config WHERE RadioName IN ('alwaysOnTop', 'windowPosition')"), [])
        self.ondrel.click(layout.close_button)
        self.assertEqual(self.ondrel.wait_exit(), 0)

    def test_toggle_hides_and_shows_the_launcher(self):
        self.start()

        def toggle():
            process = self.desktop.spawn([self.ondrel.exe, "--toggle"], "ondrel-toggle.log",
                                         env=self.ondrel.env, cwd=self.ondrel.elsewhere)
            self.assertEqual(process.wait(timeout=60), 0, "--toggle ends with 0")

        def focused_launcher():
            return [v for v in self.desktop.views()
                    if v.get("name") == "OndrelV1.0" and v.get("focused")]

        wait_until(focused_launcher, "the launcher to have the focus")
        # No program may take a key here: the start says what to bind instead.
        wait_until(lambda: "ondrel --toggle" in self.protocol(),
                   "the start to name the command for the desktop's shortcut settings")
        toggle()
        wait_until(lambda: not self.desktop.find_windows("OndrelV1.0"),
                   "the launcher to hide")
        toggle()
        wait_until(focused_launcher, "the launcher to come back with the focus")
        self.assertIsNone(self.ondrel.process.poll(), "the launcher goes on running")

    def test_the_portal_key_toggles_the_launcher(self):
        """A desktop with the portal's global shortcuts: the launcher asks it for its key at
        start, and the key the desktop reports pressed shows and hides it."""
        fakeportal = os.environ.get("ONDREL_E2E_FAKEPORTAL")
        if not fakeportal:
            self.skipTest("built without the fake portal (no Qt D-Bus)")
        # A session bus of the test's own, with the portal on it.
        bus = self.desktop.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                 "dbus-daemon.log")
        address = bus.stdout.readline().decode().strip()
        self.assertTrue(address, "the bus daemon to print its address")
        self.ondrel.env["DBUS_SESSION_BUS_ADDRESS"] = address
        portal = subprocess.Popen([fakeportal], env=self.ondrel.env, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.desktop.processes.append(portal)
        self.assertEqual(portal.stdout.readline().strip(), b"serving")
        self.start()
        self.assertEqual(portal.stdout.readline().strip(), b"bound CTRL+ALT+space",
                         "the launcher to ask the desktop for Ctrl+Alt+Space")

        def press():
            portal.stdin.write(b"activate\n")
            portal.stdin.flush()

        def focused_launcher():
            return [v for v in self.desktop.views()
                    if v.get("name") == "OndrelV1.0" and v.get("focused")]

        wait_until(focused_launcher, "the launcher to have the focus")
        press()
        wait_until(lambda: not self.desktop.find_windows("OndrelV1.0"), "the launcher to hide")
        press()
        wait_until(focused_launcher, "the launcher to come back with the focus")
        self.assertNotIn("ondrel --toggle", self.protocol(),
                         "a key bound by the desktop needs no command of the user's")
        self.assertIsNone(self.ondrel.process.poll(), "the launcher goes on running")


if __name__ == "__main__":
    missing = missing_tools()
    if missing:
        print("skipped: this machine lacks " + ", ".join(missing))
        sys.exit(77)
    unittest.main()
