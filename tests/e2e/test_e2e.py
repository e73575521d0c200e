"""Tests the whole launcher end to end (app/, forms/, widgets/, dialogs/, intake/, storage/,
platform/ and core/ as built into ondrel): the real program on a real X server, used as a user
uses it.

Run one scenario with `python3 test_e2e.py FirstStart`; ctest runs each as its own test (label
e2e) with the paths of the programs in the environment (see CMakeLists.txt).
"""

import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
import unittest

from e2e_harness import (ARTIFACTS, DRAG_SOURCE, GB2312_TITLE, ICONIFY_WM, IMAGES, TIMEOUT, TITLE,
                         SLOW_TITLE, UTF8_TITLE, Desktop, E2EFailure, Launcher, WebServer, missing_tools,
                         near, png_size, stop, wait_until, write_executable, write_png)

SEEDED = ["常用软件", "不常用软件", "常用网址", "文件夹"]
# The tiles' names are drawn in the panes' own font.
TILE_FONT = {"family": "宋体", "point_size": 9}
MENU_GROUND = "#ffffff"


def image(name):
    return os.path.join(IMAGES, name)


class Scenario(unittest.TestCase):
    """A fresh X display, a fresh program folder and a fresh ondrel for every scenario."""

    # None: a bare X server, whose windows place and move themselves; "iconify": the smallest
    # manager that can minimise (iconifywm.cpp); "openbox": the manager of a real desktop.
    window_manager = None
    desktop_class = Desktop
    end_state_rect = (0, 0, 640, 560)  # room for menus and dialogs beside the window

    def setUp(self):
        if self.window_manager == "iconify" and not ICONIFY_WM:
            self.skipTest("the window manager helper was not built (no xcb headers)")
        if self.window_manager == "openbox" and missing_tools("openbox"):
            self.skipTest("this machine lacks openbox")
        self.workdir = tempfile.mkdtemp(prefix="ondrel-e2e-")
        self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)
        self.desktop = self.desktop_class(self.workdir)
        self.addCleanup(self._keep_artifacts)
        if self.window_manager == "iconify":
            self.desktop.start_window_manager()
        elif self.window_manager == "openbox":
            self.desktop.start_openbox()
        self.ondrel = Launcher(self.desktop, self.workdir)

    def artifact(self, label):
        return os.path.join(ARTIFACTS, "%s.%s.png" % (self.id().split(".", 1)[-1], label))

    def snapshot(self, label):
        """Keeps what the window shows now beside the end-state screenshot."""
        os.makedirs(ARTIFACTS, exist_ok=True)
        self.desktop.park_pointer()
        self.desktop.save_png(self.artifact(label), self.ondrel.rect((0, 0, 300, 500)))

    def _keep_artifacts(self):
        name = self.id().split(".", 1)[-1]
        os.makedirs(ARTIFACTS, exist_ok=True)
        try:
            self.desktop.save_png(os.path.join(ARTIFACTS, name + ".png"), self.end_state_rect)
        except Exception:
            traceback.print_exc()
        self.desktop.close()
        for log in os.listdir(self.workdir):
            if log.endswith(".log"):
                shutil.copy(os.path.join(self.workdir, log),
                            os.path.join(ARTIFACTS, "%s.%s" % (name, log)))

    # ---- files a user would drag ----

    def make_file(self, name, text="some text\n"):
        path = os.path.join(self.ondrel.files, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def make_folder(self, name):
        path = os.path.join(self.ondrel.files, name)
        os.makedirs(path)
        return path

    # ---- acting on the window ----

    def drop_on(self, point, **payload):
        before = len(self.ondrel.items())
        return self.desktop.drag(self.ondrel.at(point),
                                 landed=lambda: len(self.ondrel.items()) != before, **payload)

    def refuse_drop_on(self, point, **payload):
        """A drag to `point` that the window takes and then refuses."""
        out = self.desktop.drag(self.ondrel.at(point), expect_drop=False, **payload)
        if out == "nothing-dropped":  # the release came too early (see Desktop.drag)
            out = self.desktop.drag(self.ondrel.at(point), expect_drop=False, **payload)
        self.assertEqual(out, "refused", "the drag source is told the drop was refused")

    def expect_notice(self, text):
        """The notice over the bottom of the page shows `text` on one line. It goes after a
        few seconds, so it is looked for at once."""
        x, y, w, h = self.ondrel.rect(self.ondrel.layout.page_rect())
        wait_until(lambda: self.desktop.find_text(
            (x, y + h - 60, w, 60), text, color="#333333", background_at=(x + 10, y + h - 9)),
            "the notice to say " + text, timeout=4)

    def header_title(self, index):
        return self.ondrel.rect(self.ondrel.layout.header_rect(index))

    def expect_header(self, index, title):
        """Header `index` shows `title`, read from the screen."""
        wait_until(lambda: self.desktop.find_text(self.header_title(index), title),
                   "header %d to show %s" % (index, title))

    def expect_collapsed(self, index):
        found = self.desktop.find_image(self.ondrel.rect(self.ondrel.layout.marker_rect(index)),
                                        image("展开标识_01.png"))
        self.assertTrue(found, "header %d should show the collapsed marker" % index)

    def expect_expanded(self, index):
        wait_until(lambda: self.desktop.find_image(
            self.ondrel.rect(self.ondrel.layout.marker_rect(index)), image("展开标识_02.png")),
            "header %d to show the expanded marker" % index)

    def wait_page(self, page):
        """Waits until the window shows `page` (1 to 4, or "search"). A step that reads the
        page right after the click that turns it would read the page before the click: tiles
        of the same name, headers that are still there."""
        wait_until(lambda: self.ondrel.shown_page() == page, "page %s to show" % page)

    def find_tile(self, name, rect=None):
        """Where the tile named `name` shows its name (screen coordinates), or None."""
        self.desktop.park_pointer()
        rect = rect or self.ondrel.rect(self.ondrel.layout.page_rect())
        return self.desktop.find_text(rect, name, **TILE_FONT)

    def wait_tile(self, name, rect=None):
        return wait_until(lambda: self.find_tile(name, rect), "a tile named " + name)

    def expect_tile_picture(self, name_at, picture):
        """The picture drawn at the top of the tile whose name is drawn at `name_at`."""
        x, y = name_at
        found = self.desktop.find_image((x - 60, y - 75, 180, 75), picture)
        self.assertTrue(found, "the tile above %s should show %s" % (name_at, picture))

    def choose(self, label):
        """Chooses `label` in the popup menu that is open now (menus open over the window or
        just beside it)."""
        area = self.ondrel.rect((0, 0, 500, 520))
        found = wait_until(lambda: self.desktop.find_text(area, label, background=MENU_GROUND),
                           "a menu entry " + label)
        self.desktop.click(found[0] + 8, found[1] + 6)

    def tile_menu(self, tile_at, label):
        self.desktop.click(tile_at[0] + 4, tile_at[1] + 4, button=3)
        self.choose(label)

    def header_menu(self, index, label):
        self.ondrel.click(self.ondrel.layout.header(index), button=3)
        self.choose(label)

    def enter_name(self, name):
        """Types `name` into the name entry dialog and confirms it."""
        dialog = self.desktop.wait_window("栏目管理")
        x, y, _, _ = self.desktop.geometry(dialog)
        # The form puts the entry field at (10, 58)-(231, 88) and the confirm button at the
        # left of the bottom row (10, 109)-(117, 141).
        self.desktop.click(x + 120, y + 73)
        self.desktop.type_text(name)
        self.desktop.click(x + 64, y + 125)
        self.desktop.wait_window_gone("栏目管理")

    def tile_and_slot(self, document, slot, target):
        """Stores `document` in the first category and `target` in quick-launch slot `slot`,
        opens the category and returns where the document's tile shows its name."""
        layout = self.ondrel.layout
        self.drop_on(layout.header(0), urls=[document])
        self.drop_on(layout.slot(slot), urls=[target])
        self.ondrel.click(layout.header(0))
        return self.wait_tile(os.path.splitext(os.path.basename(document))[0])

    def choose_settings(self, *labels):
        """Clicks each of `labels` in the settings dialog, then its confirm button."""
        self.ondrel.click(self.ondrel.layout.settings_button)
        dialog = self.desktop.wait_window("设置")
        dx, dy, _, _ = self.desktop.geometry(dialog)
        for label in labels:
            found = wait_until(lambda: self.desktop.find_text(
                (dx, dy, 236, 203), label, background_at=(dx + 10, dy + 10)), label)
            self.desktop.click(found[0] + 6, found[1] + 6)
        self.snapshot("settings")
        # Confirm sits at the left of the button row at (20, 150)-(221, 191).
        self.desktop.click(dx + 68, dy + 170)
        self.desktop.wait_window_gone("设置")

    def drag_window(self, start, travel, timeout=TIMEOUT):
        """Presses at `start` (screen coordinates), drags by `travel` and releases there: the
        window must have moved by exactly the pointer's travel."""
        window = self.ondrel.window
        x0, y0, _, _ = self.desktop.geometry(window)
        self.desktop.press_drag(start, (start[0] + travel[0], start[1] + travel[1]))
        expected = (x0 + travel[0], y0 + travel[1])
        try:
            wait_until(lambda: self.desktop.geometry(window)[:2] == expected,
                       "the window to follow the pointer", timeout=timeout)
        except E2EFailure:
            x, y, _, _ = self.desktop.geometry(window)
            self.fail("the pointer went (%d, %d) from %s, the window (%d, %d)"
                      % (travel[0], travel[1], start, x - x0, y - y0))
        self.ondrel.refresh_origin()

    def start(self):
        self.ondrel.start()
        return self.ondrel.layout


class FirstStart(Scenario):
    def test_first_start_from_another_folder(self):
        layout = self.start()

        window = self.ondrel.window
        self.assertEqual(self.desktop.geometry(window)[2:], (300, 500))
        # No frame: the Motif hints ask for no decorations at all.
        hints = self.desktop.property(window, "_MOTIF_WM_HINTS").split("=")[-1]
        flags, _functions, decorations = [int(v, 16) for v in hints.split(",")[:3]]
        self.assertTrue(flags & 2, "the window should state its decorations")
        self.assertEqual(decorations, 0)

        # line.db beside the executable, nothing in the working directory.
        self.assertTrue(os.path.isfile(self.ondrel.database))
        self.assertEqual(os.listdir(self.ondrel.elsewhere), [])
        self.assertEqual(self.ondrel.query("SELECT ID, name FROM Line ORDER BY ID"),
                         list(enumerate(SEEDED, start=1)))
        self.assertEqual(self.ondrel.query("SELECT ID, RadioName, checked FROM config ORDER BY ID"),
                         [(i, "radioButton%d" % i, v) for i, v in
                          zip(range(1, 6), (1, 0, 1, 0, 0))])
        self.assertEqual(self.ondrel.items(), [])

        for index, name in enumerate(SEEDED):
            self.expect_header(index, name + " {0}")
            self.expect_collapsed(index)
        # Nothing below the fourth header: no fifth header, no open pane.
        below = self.ondrel.rect(layout.header_rect(4))
        self.assertIsNone(self.desktop.find_text(below, "{0}"))


def edge_widths(row, least=40):
    """The edges along a row of grey levels: for each run of steps of one sign that changes the
    level by `least` or more, the distance between where it passes 10 % and 90 % of its change
    (interpolated), in pixels."""
    widths = []
    i = 0
    while i + 1 < len(row):
        if abs(row[i + 1] - row[i]) < 3:
            i += 1
            continue
        sign = 1 if row[i + 1] > row[i] else -1
        end = i + 1
        while end + 1 < len(row) and (row[end + 1] - row[end]) * sign >= 3:
            end += 1
        start, stop_level = row[i], row[end]
        if abs(stop_level - start) >= least:
            def crossing(fraction):
                level = start + (stop_level - start) * fraction
                for k in range(i, end):
                    if (row[k + 1] - level) * sign >= 0:
                        return k + (level - row[k]) / (row[k + 1] - row[k])
                return end
            widths.append(crossing(0.9) - crossing(0.1))
        i = end
    return widths


class Scaling(Scenario):
    """The desktop scales the window by 1.5 or 2 (QT_SCALE_FACTOR, a 4K screen at 200 %): it
    takes 450 x 750 or 600 x 1000 pixels of the X screen, and the banner's cup and lettering
    are drawn from their @2x pictures, as sharp in screen pixels as at scale 1."""

    BANNER = (0, 0, 140, 40)  # the banner's corner of the window, in the window's own pixels

    def shown_at(self, scale):
        """Starts the launcher at `scale`; its window's size and the banner's edges."""
        self.ondrel.env["QT_SCALE_FACTOR"] = str(scale)
        self.ondrel.runs += 1
        process = self.desktop.spawn([self.ondrel.exe], "ondrel-%d.log" % self.ondrel.runs,
                                     env=self.ondrel.env, cwd=self.ondrel.elsewhere)
        try:
            window = self.desktop.wait_window(TITLE)
            x, y, width, height = self.desktop.geometry(window)
            bx, by, bw, bh = (round(v * scale) for v in self.BANNER)

            def banner_rows():
                shot = self.desktop.screenshot()
                return [[sum(p) // 3 for p in zip(line[0::3], line[1::3], line[2::3])]
                        for line in shot.region((x + bx, y + by, bw, bh))]
            # Drawn once the white of the cup and the letters is on the screen.
            wait_until(lambda: any(max(r) > 250 for r in banner_rows()), "the banner drawn")
            os.makedirs(ARTIFACTS, exist_ok=True)
            self.desktop.save_png(self.artifact("scale-%s" % scale), (x, y, width, height))
            widths = [w for r in banner_rows() for w in edge_widths(r)]
            return (width, height), widths
        finally:
            stop(process)

    def test_window_and_banner_at_scales_one_and_a_half_and_two(self):
        size, edges = self.shown_at(1)
        self.assertEqual(size, (300, 500))
        self.assertGreater(len(edges), 20)
        at_one = sum(edges) / len(edges)
        for scale, expected in ((1.5, (450, 750)), (2, (600, 1000))):
            size, edges = self.shown_at(scale)
            self.assertEqual(size, expected)
            self.assertGreater(len(edges), 20)
            mean = sum(edges) / len(edges)
            # An upscaled 1x banner widens them by 1.5 pixels at 2.
            self.assertLessEqual(mean, at_one + 1, "edges %.2f pixels wide at %s, %.2f at 1"
                                 % (mean, scale, at_one))


class FileDrop(Scenario):
    def test_file_with_blank_and_chinese_name_dropped_on_a_header(self):
        layout = self.start()
        path = self.make_file("季度 报告.txt")

        # Shift held: the file manager asks to move the file. The launcher answers "copy", or
        # a source that honours a move would delete the user's file.
        self.assertEqual(self.drop_on(layout.header(0), urls=[path], hold="shift"), "dropped 1")
        self.assertTrue(os.path.isfile(path))

        self.expect_header(0, "常用软件 {1}")
        self.expect_collapsed(0)
        # Still collapsed: the next header has not moved down.
        self.expect_header(1, "不常用软件 {0}")

        [(item_id, name, cid, icon, kind, filepath)] = self.ondrel.items()
        self.assertEqual((name, cid, kind, filepath), ("季度 报告", 1, 1, path))
        self.assertTrue(icon.startswith("./skn/images/1/"), icon)
        picture = os.path.join(self.ondrel.program_dir, icon)
        self.assertTrue(os.path.isfile(picture))
        self.assertEqual(png_size(picture), (48, 48, 8, 6))

        self.ondrel.click(layout.header(0))
        self.expect_expanded(0)
        name_at = self.wait_tile("季度 报告")
        self.assertGreater(name_at[1], self.header_title(0)[1] + layout.HEADER_HEIGHT)
        self.expect_tile_picture(name_at, picture)
        self.snapshot("expanded")


class TileLaunch(Scenario):
    window_manager = "iconify"  # minimising is the window manager's work

    def test_click_modes_and_minimise_after_opening(self):
        layout = self.start()
        document = self.make_file("会议 记录.txt")
        sentinel = self.make_file("sentinel.txt")
        # A slot always opens on one click: its launches mark "everything before was handled".
        tile = self.tile_and_slot(document, 1, sentinel)

        self.desktop.click(tile[0] + 4, tile[1] + 4)
        [launch] = self.ondrel.wait_launches(1)
        self.assertEqual(launch.tool, "xdg-open")
        self.assertEqual(len(launch.args), 1)
        self.assertEqual(launch.file_path(), document)

        self.choose_settings("双击打开", "最小化")
        self.assertEqual(self.ondrel.query("SELECT checked FROM config ORDER BY ID"),
                         [(0,), (1,), (0,), (1,), (0,)])

        self.desktop.click(tile[0] + 4, tile[1] + 4)
        self.ondrel.click(layout.slot(1))
        launches = self.ondrel.wait_launches(2)
        self.assertEqual([l.file_path() for l in launches], [document, sentinel],
                         "a single click must launch nothing in double-click mode")
        self.assertEqual(self.desktop.wm_state(self.ondrel.window), "Normal")

        self.desktop.click(tile[0] + 4, tile[1] + 4, repeat=2)
        wait_until(lambda: self.desktop.wm_state(self.ondrel.window) == "Iconic",
                   "the window to be minimised")
        self.assertEqual(self.desktop.map_state(self.ondrel.window), "IsUnMapped")
        launches = self.ondrel.wait_launches(3)
        self.assertEqual([l.file_path() for l in launches], [document, sentinel, document])
        self.assertIsNone(self.ondrel.process.poll(), "minimising must not end the program")


class WebAndFolderDrops(Scenario):
    def setUp(self):
        super().setUp()
        self.web = WebServer()
        self.addCleanup(self.web.close)

    def test_folder_and_web_pages_on_tab_three_and_a_header(self):
        layout = self.start()
        folder = self.make_folder("Projects")

        self.ondrel.click(layout.tab(3))
        drop_point = (150, layout.page_top + 200)
        # The tab shows its page: the category headers are gone from view.
        self.wait_page(3)
        self.assertIsNone(self.desktop.find_text(self.header_title(0), "常用软件 {0}"))
        self.drop_on(drop_point, urls=[folder])
        name_at = self.wait_tile("Projects")
        self.expect_tile_picture(name_at, image("文件夹.png"))
        self.assertEqual([row[1:] for row in self.ondrel.items()],
                         [("Projects", -3, ":/skn/images/文件夹.png", 2, folder)])

        url = self.web.url("/gb2312.html")
        self.drop_on(drop_point, text=url)
        self.wait_tile(GB2312_TITLE)
        self.assertEqual(self.ondrel.items()[-1][1:],
                         (GB2312_TITLE, -3, ":/skn/images/ie_1.png", 3, url))
        self.assertIn(("/gb2312.html", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) "
                       "AppleWebKit/537.36(KHTML, like Gecko) Chrome/68.0.3440.106 "
                       "Safari/537.36"), self.web.requests)
        self.wait_tile("Projects")
        self.snapshot("tab3")

        self.ondrel.click(layout.tab(1))
        self.expect_header(2, "常用网址 {0}")
        before = self.ondrel.items()
        # Whether the page has a title is known only after its fetch: the drop is taken, the
        # notice tells why nothing was stored.
        self.drop_on(layout.header(2), text=self.web.url("/notitle.html"))
        self.expect_notice("未添加：网页没有标题")
        self.assertIn("/notitle.html", [p for p, _ in self.web.requests])
        self.assertEqual(self.ondrel.items(), before)
        self.expect_header(2, "常用网址 {0}")

        utf8 = self.web.url("/utf8.html")
        self.drop_on(layout.header(2), text=utf8)
        self.expect_header(2, "常用网址 {1}")
        self.assertEqual(self.ondrel.items()[-1][1:],
                         (UTF8_TITLE, 3, ":/skn/images/ie_1.png", 3, utf8))


class SlowWebDrop(Scenario):
    """A web page that answers after 3 s: the title is fetched while the window goes on
    answering, and the tile comes once it is stored."""

    def setUp(self):
        super().setUp()
        self.web = WebServer()
        self.addCleanup(self.web.close)

    def test_a_header_opens_while_a_slow_page_is_fetched(self):
        layout = self.start()
        url = self.web.url("/slow.html")
        self.assertEqual(self.drop_on(layout.header(2), text=url), "dropped 1")
        # The drag source was answered, and the window is free, before the page answers.
        self.assertEqual(self.ondrel.items(), [])
        self.ondrel.click(layout.header(1))
        self.expect_expanded(1)
        self.assertEqual(self.ondrel.items(), [],
                         "the click was painted before the title was stored")
        self.assertIn("/slow.html", [p for p, _ in self.web.requests])
        self.snapshot("open-during-fetch")
        # Closed again, so that the header of the drop is back in its place.
        self.ondrel.click(layout.header(1))
        wait_until(lambda: self.desktop.find_image(
            self.ondrel.rect(layout.marker_rect(1)), image("展开标识_01.png")),
            "header 1 to show the collapsed marker")

        self.expect_header(2, "常用网址 {1}")
        self.assertEqual([row[1:] for row in self.ondrel.items()],
                         [(SLOW_TITLE, 3, ":/skn/images/ie_1.png", 3, url)])
        self.ondrel.click(layout.header(2))
        self.expect_expanded(2)
        self.wait_tile(SLOW_TITLE)


class QuickLaunchSlot(Scenario):
    def test_slot_three_keeps_the_last_drop_across_a_restart(self):
        layout = self.start()
        folder = self.make_folder("Old target")
        program = self.ondrel.recorder
        slot = self.ondrel.rect((layout.slot(3)[0] - 16, layout.slot(3)[1] - 16, 32, 32))
        empty = self.desktop.screenshot().region(slot)

        self.drop_on(layout.slot(3), urls=[folder])
        [(first_id, *_)] = self.ondrel.items()
        self.assertEqual(self.drop_on(layout.slot(3), urls=[program], hold="shift"), "dropped 1",
                         "a drop on a slot is a copy, also when a move is asked for")

        self.assertEqual(self.ondrel.items(), [
            (first_id, "bottomButton3", -1, "./skn/images/-1/recorder.png", 1, program)])
        self.desktop.park_pointer()
        wait_until(lambda: self.desktop.screenshot().region(slot) != empty,
                   "slot 3 to show a picture")

        self.ondrel.click(layout.slot(3))
        [launch] = self.ondrel.wait_launches(1)
        self.assertEqual((launch.tool, launch.cwd, launch.args),
                         ("recorder", self.ondrel.files, []))
        # A second click is the marker: a first click that launched twice shows up before it.
        # It lands a few pixels away: two quick clicks on one spot are a double click, which
        # launches once.
        x, y = layout.slot(3)
        self.ondrel.click((x + 8, y + 8))
        self.assertEqual(len(self.ondrel.wait_launches(2)), 2)

        self.ondrel.click(layout.close_button)
        self.assertEqual(self.ondrel.wait_exit(), 0)
        layout = self.start()
        self.ondrel.click(layout.slot(3))
        self.assertEqual([l.tool for l in self.ondrel.wait_launches(3)], ["recorder"] * 3)


class SearchAndDelete(Scenario):
    def test_typed_search_then_delete_a_result(self):
        layout = self.start()
        # Short names: a name wider than a tile is shown cut, with an ellipsis.
        paths = [self.make_file(name) for name in ("red-memo.txt", "blue-memo.txt", "green.txt")]
        self.drop_on(layout.header(0), urls=[paths[0]])
        self.drop_on(layout.header(1), urls=[paths[1]])
        self.drop_on(layout.header(0), urls=[paths[2]])
        self.expect_header(0, "常用软件 {2}")

        self.ondrel.click(layout.search_box)
        self.desktop.type_text("memo")
        self.ondrel.click(layout.search_button)
        red = self.wait_tile("red-memo")
        self.wait_tile("blue-memo")
        self.assertIsNone(self.find_tile("green"))
        self.snapshot("results")

        self.tile_menu(red, "删除")
        wait_until(lambda: not self.find_tile("red-memo"), "the deleted result to go")
        self.assertTrue(self.find_tile("blue-memo"))
        self.assertEqual([row[1] for row in self.ondrel.items()], ["blue-memo", "green"])

        self.ondrel.click(layout.tab(1))
        self.expect_header(0, "常用软件 {1}")
        self.expect_header(1, "不常用软件 {1}")
        self.ondrel.click(layout.header(0))
        self.wait_tile("green")
        self.assertIsNone(self.find_tile("red-memo"))


class KeyboardAndPinyin(Scenario):
    FOCUS_GROUND = "#c6e3fa"  # what a tile shows under the pointer, and when focused

    def test_open_a_category_launch_and_find_by_pinyin_from_the_keyboard(self):
        layout = self.start()
        memo = self.make_file("会议 记录.txt")
        report = self.make_file("报告.txt")
        self.drop_on(layout.header(0), urls=[memo])
        self.drop_on(layout.header(0), urls=[report])
        self.expect_header(0, "常用软件 {2}")

        # From the search box: Down to the first header (none is open), Return opens it.
        self.ondrel.click(layout.search_box)
        self.desktop.keys("Down", "Return")
        self.expect_expanded(0)
        self.wait_tile("会议 记录")
        # Down to its first tile, Right to the second: it shows the border of a hovered tile.
        self.desktop.park_pointer()
        self.desktop.keys("Down", "Right")
        page = self.ondrel.rect(layout.page_rect())
        wait_until(lambda: self.desktop.find_text(page, "报告", background=self.FOCUS_GROUND,
                                                  **TILE_FONT),
                   "the focused tile to show the hover ground")
        self.assertIsNone(self.desktop.find_text(page, "会议 记录", background=self.FOCUS_GROUND,
                                                 **TILE_FONT))
        self.snapshot("focused-tile")
        self.desktop.keys("Return")
        [launch] = self.ondrel.wait_launches(1)
        self.assertEqual(launch.file_path(), report)

        # Typing on a tile goes to the search box; "bg" spells 报告 in pinyin.
        self.desktop.keys("Left")
        self.desktop.type_text("bg")
        self.ondrel.click(layout.search_button)
        # The open category shows a tile 报告 as well, until the results page replaces it.
        self.wait_page("search")
        self.wait_tile("报告")
        self.assertIsNone(self.find_tile("会议 记录"))
        self.desktop.keys("Down", "space")
        launches = self.ondrel.wait_launches(2)
        self.assertEqual(launches[1].file_path(), report)

        # Escape back to the search box, a second one clears it: the search then finds all.
        self.desktop.keys("Escape", "Escape")
        self.ondrel.click(layout.search_button)
        self.wait_tile("会议 记录")


class CategoryCommands(Scenario):
    def test_add_rename_delete_and_refuse_to_delete(self):
        layout = self.start()
        self.drop_on(layout.header(0), urls=[self.make_file("keep.txt")])
        self.expect_header(0, "常用软件 {1}")

        self.ondrel.click(layout.menu_button)
        self.choose("新增栏目")
        self.enter_name("Projects")
        self.expect_header(4, "Projects {0}")
        self.expect_collapsed(4)
        self.assertEqual(self.ondrel.query("SELECT ID, name FROM Line WHERE ID > 4"),
                         [(5, "Projects")])

        self.header_menu(4, "栏目改名")
        self.enter_name("Archive")
        self.expect_header(4, "Archive {0}")
        self.assertEqual(self.ondrel.query("SELECT name FROM Line WHERE ID = 5"), [("Archive",)])

        self.header_menu(4, "删除栏目")
        wait_until(lambda: not self.desktop.find_text(self.header_title(4), "Archive {0}"),
                   "the deleted header to go")
        self.assertEqual(self.ondrel.query("SELECT ID FROM Line ORDER BY ID"),
                         [(1,), (2,), (3,), (4,)])

        self.header_menu(0, "删除栏目")
        box = self.desktop.wait_window("错误提示")
        bx, by, bw, bh = self.desktop.geometry(box)
        wait_until(lambda: self.desktop.find_text((bx, by, bw, bh), "该栏目内容不为空，不允许删除。"),
                   "the message text")
        back = wait_until(lambda: self.desktop.find_text((bx, by, bw, bh), "返回"),
                          "the button 返回")
        self.snapshot("refused")
        self.desktop.click(back[0] + 6, back[1] + 6)
        self.desktop.wait_window_gone("错误提示")
        self.assertEqual(self.ondrel.query("SELECT ID FROM Line ORDER BY ID"),
                         [(1,), (2,), (3,), (4,)])
        self.assertEqual(len(self.ondrel.items()), 1)
        self.expect_header(0, "常用软件 {1}")


class WindowDragAndClose(Scenario):
    def tab_one_look(self):
        layout = self.ondrel.layout
        x, y = self.ondrel.at(layout.tab(1))
        self.desktop.park_pointer()
        return self.desktop.screenshot().region((x - 12, y - 12, 25, 25))

    def test_drag_by_banner_close_and_start_again(self):
        layout = self.start()
        checked_tab = self.tab_one_look()
        self.ondrel.click(layout.header(1))
        self.expect_expanded(1)
        self.ondrel.click(layout.search_button)
        self.wait_page("search")
        self.assertIsNone(self.desktop.find_text(self.header_title(0), "常用软件 {0}"))
        self.assertNotEqual(self.tab_one_look(), checked_tab, "a search unchecks tab 1")

        self.drag_window(self.ondrel.at(layout.banner), (140, 90))

        self.ondrel.click(layout.close_button)
        self.assertEqual(self.ondrel.wait_exit(), 0)

        self.start()
        for index, name in enumerate(SEEDED):
            self.expect_header(index, name + " {0}")
            self.expect_collapsed(index)
        self.assertEqual(self.tab_one_look(), checked_tab, "page 1 with its tab checked")


class DragsThatOpenNothing(Scenario):
    def test_a_tile_and_a_slot_dragged_far_open_nothing(self):
        layout = self.start()
        memo = self.make_file("memo.txt")
        slotted = self.make_file("slotted.txt")
        name_at = self.tile_and_slot(memo, 2, slotted)
        # On the tile's name, where it is in the window: the tile moves with the window.
        tile = (name_at[0] + 4 - self.ondrel.origin[0], name_at[1] + 4 - self.ondrel.origin[1])

        # Far beyond the drag distance. The window follows, and the release lands on the tile,
        # which has moved with it, as a click's release would.
        self.drag_window(self.ondrel.at(tile), (150, 90))
        # A slot is a button: a drag from it moves no window. This one goes far and comes back
        # to the slot, where a button's release clicks.
        where = self.desktop.geometry(self.ondrel.window)
        slot = self.ondrel.at(layout.slot(2))
        self.desktop.press_drag(slot, slot, through=[(slot[0] + 120, slot[1] - 80)])
        self.assertEqual(self.desktop.geometry(self.ondrel.window), where,
                         "a drag from a slot moves no window")

        # Clicks launch each once. A drag that opened its item as well shows up before them:
        # in this order every such launch leaves the first two out of place.
        self.ondrel.click(layout.slot(2))
        self.ondrel.click(tile)
        self.assertEqual([l.file_path() for l in self.ondrel.wait_launches(2)],
                         [slotted, memo], "a drag opens nothing, a click afterwards does")


class FailedOpen(Scenario):
    window_manager = "iconify"  # the after-open action minimises

    def test_an_opener_that_fails_shows_the_box_and_the_window_stays(self):
        layout = self.start()
        document = self.make_file("plan.txt")
        # A program in a slot starts without xdg-open, and no after-open action follows a
        # slot's launch: its launch marks "everything before was handled".
        tile = self.tile_and_slot(document, 1, self.ondrel.recorder)
        self.choose_settings("最小化")

        # What xdg-open ends with when no application opens the file's type.
        self.ondrel.set_opener_status(3)
        self.desktop.click(tile[0] + 4, tile[1] + 4)
        box = self.desktop.wait_window("打开失败")
        [launch] = self.ondrel.launches()
        self.assertEqual((launch.tool, launch.file_path()), ("xdg-open", document))
        bx, by, bw, bh = self.desktop.geometry(box)
        back = wait_until(lambda: self.desktop.find_text((bx, by, bw, bh), "返回"),
                          "the button 返回")
        self.desktop.click(back[0] + 6, back[1] + 6)
        self.desktop.wait_window_gone("打开失败")
        window = self.ondrel.window
        shown = lambda: (self.desktop.wm_state(window), self.desktop.map_state(window))
        self.assertEqual(shown(), ("Normal", "IsViewable"),
                         "a launch that failed is followed by no after-open action")
        # Still so once the slot's launch shows that the box's close has been handled.
        self.ondrel.click(layout.slot(1))
        self.assertEqual([l.tool for l in self.ondrel.wait_launches(2)], ["xdg-open", "recorder"])
        self.assertEqual(shown(), ("Normal", "IsViewable"))

        self.ondrel.set_opener_status(0)
        self.desktop.click(tile[0] + 4, tile[1] + 4)
        wait_until(lambda: self.desktop.wm_state(self.ondrel.window) == "Iconic",
                   "the window to be minimised")
        self.assertEqual([l.tool for l in self.ondrel.wait_launches(3)],
                         ["xdg-open", "recorder", "xdg-open"])
        self.assertEqual(self.desktop.find_windows("打开失败", visible=False), [])


class UnderOpenbox(Scenario):
    window_manager = "openbox"
    end_state_rect = (0, 0, 1280, 800)  # openbox places the window in the middle
    HOVER_GROUND = (198, 227, 250)  # the light blue a tile shows under the pointer

    # Given the move, openbox would start it from where the window stood before its own
    # catching up reached the manager, and the window ended behind the pointer by the step that
    # began the drag: (80, 48) for this drag's steps of (20, 12). Under X11 the window moves
    # itself, under a window manager too.
    def test_banner_drag_keeps_its_place_under_the_pointer(self):
        layout = self.start()
        # The move has ended when the release is in; a short wait then tells a window left
        # behind quickly.
        self.drag_window(self.ondrel.at(layout.banner), (100, 60), timeout=3)

    def test_a_tile_shows_no_hover_look_once_its_menu_is_cancelled_and_the_pointer_left(self):
        layout = self.start()
        self.drop_on(layout.header(0), urls=[self.make_file("memo.txt")])
        self.ondrel.click(layout.header(0))
        name_at = self.wait_tile("memo")
        # The 72 x 72 tile, its name drawn at the bottom.
        tile = (name_at[0] - 17, name_at[1] - 54, 72, 72)
        unhovered = self.desktop.screenshot().region(tile)

        def hovered():
            shot = self.desktop.screenshot()
            return any(shot.pixel(tile[0] + dx, tile[1] + dy) == self.HOVER_GROUND
                       for dy in range(tile[3]) for dx in range(tile[2]))

        self.desktop.move(name_at[0] + 4, name_at[1] + 4)
        wait_until(hovered, "the tile under the pointer to show the hover look")
        self.tile_menu(name_at, "取消")
        wait_until(lambda: self.desktop.visible_windows_of(self.ondrel.process.pid) ==
                   [self.ondrel.window], "the menu to close")
        # Off the tile, over the empty part of its pane at its left.
        self.desktop.move(self.ondrel.origin[0] + 40, name_at[1] - 20)
        wait_until(lambda: self.desktop.screenshot().region(tile) == unhovered,
                   "the tile to look as it did before the pointer came")


class WindowPlace(Scenario):
    """The window's place, kept across restarts, under the window manager of a real desktop
    (which places a window that asks for no place of its own in the middle)."""

    window_manager = "openbox"
    end_state_rect = None

    def place_row(self):
        return self.ondrel.query("SELECT checked FROM config WHERE RadioName = 'windowPosition'")

    def close(self):
        self.ondrel.click(self.ondrel.layout.close_button)
        self.assertEqual(self.ondrel.wait_exit(), 0)

    def bytes_of_line_db(self):
        with open(self.ondrel.database, "rb") as f:
            return f.read()

    def test_place_after_a_restart_and_on_a_smaller_screen(self):
        self.start()
        self.close()
        # A start without the row opens where openbox puts it and, having been moved by
        # nobody, leaves line.db as it was, byte for byte.
        before = self.bytes_of_line_db()
        self.start()
        placed_by_openbox = self.ondrel.origin
        time.sleep(1.5)  # well past the moment a move counts as ended
        self.close()
        self.assertEqual(self.bytes_of_line_db(), before)
        self.assertEqual(self.place_row(), [])

        # Dragged by its banner: the place is stored once the button is released.
        layout = self.start()
        self.assertEqual(self.ondrel.origin, placed_by_openbox)
        travel = (800 - self.ondrel.origin[0], 250 - self.ondrel.origin[1])
        self.drag_window(self.ondrel.at(layout.banner), travel, timeout=3)
        wait_until(lambda: self.place_row() == [("800,250",)], "the place to be stored")
        self.close()
        layout = self.start()
        self.assertEqual(self.ondrel.origin, (800, 250))

        # Moved by the window manager on a program's request (as its keys would move it):
        # stored once the moves stop. Not in the first moment after the window shows, which is
        # the window system's own placing.
        time.sleep(1)
        self.desktop.run("xdotool", "windowmove", str(self.ondrel.window), "900", "280")
        wait_until(lambda: self.desktop.geometry(self.ondrel.window)[:2] == (900, 280),
                   "openbox to move the window")
        wait_until(lambda: self.place_row() == [("900,280",)], "the new place to be stored")
        self.ondrel.refresh_origin()
        self.close()

        # The screen became smaller (1024 x 600): the window, which would stand beyond its
        # right and bottom edges, opens in the nearest place where it is fully visible. That
        # place is not stored: with the larger screen back, it comes back where it was.
        before = self.bytes_of_line_db()
        self.desktop.close()
        smaller = os.path.join(self.workdir, "smaller")
        os.makedirs(smaller)
        self.desktop = Desktop(smaller, screen=(1024, 600))
        self.desktop.start_openbox()
        self.ondrel.move_to(self.desktop)
        self.start()
        x, y, width, height = self.desktop.geometry(self.ondrel.window)
        self.assertEqual((x, y, width, height), (1024 - 300, 600 - 500, 300, 500))
        self.expect_header(0, "常用软件 {0}")
        time.sleep(1.5)
        self.close()
        self.assertEqual(self.bytes_of_line_db(), before)


class AlwaysOnTop(Scenario):
    """"窗口置顶" as the window manager sees it: _NET_WM_STATE_ABOVE on the window."""

    window_manager = "openbox"
    end_state_rect = (0, 0, 1280, 800)

    def main_window(self):
        # Changing the flag makes a new native window: find it again by its name.
        return self.desktop.wait_window(TITLE)

    def above(self):
        return "_NET_WM_STATE_ABOVE" in self.desktop.net_wm_state(self.main_window())

    def on_top_row(self):
        return self.ondrel.query("SELECT checked FROM config WHERE RadioName = 'alwaysOnTop'")

    def toggle(self):
        self.ondrel.click(self.ondrel.layout.menu_button)
        self.choose("窗口置顶")

    def test_on_top_is_asked_of_the_window_manager_and_kept(self):
        self.start()
        self.assertFalse(self.above())
        place = self.desktop.geometry(self.ondrel.window)

        self.toggle()
        wait_until(self.above, "openbox to keep the window above the others")
        self.assertEqual(self.on_top_row(), [(1,)])
        # Made anew, the window is shown again where it stood, at its size, frameless.
        self.ondrel.window = self.main_window()
        self.assertEqual(self.desktop.geometry(self.ondrel.window), place)
        self.assertEqual(self.desktop.map_state(self.ondrel.window), "IsViewable")
        self.expect_header(0, "常用软件 {0}")

        self.ondrel.click(self.ondrel.layout.close_button)
        self.assertEqual(self.ondrel.wait_exit(), 0)
        self.start()
        wait_until(self.above, "the window to be on top from the start")

        self.toggle()
        wait_until(lambda: not self.above(), "the window to be among the others again")
        self.assertEqual(self.on_top_row(), [(0,)])
        self.ondrel.window = self.main_window()
        self.expect_header(0, "常用软件 {0}")


class OneInstancePerFolder(Scenario):
    window_manager = "iconify"  # minimising is the window manager's work

    def start_again(self, log_name, launcher=None):
        """Starts the program of `launcher` (ours by default) once more, as a user would."""
        launcher = launcher or self.ondrel
        return self.desktop.spawn([launcher.exe], log_name, env=launcher.env,
                                  cwd=launcher.elsewhere)

    def windows(self):
        return self.desktop.find_windows(TITLE)

    def test_second_start_raises_the_first_and_a_killed_one_frees_the_folder(self):
        layout = self.start()
        self.ondrel.click(layout.minimise_button)
        wait_until(lambda: self.desktop.wm_state(self.ondrel.window) == "Iconic",
                   "the window to be minimised")

        second = self.start_again("ondrel-second.log")
        self.assertEqual(second.wait(timeout=60), 0, "a second start ends with 0")
        wait_until(lambda: self.desktop.wm_state(self.ondrel.window) == "Normal",
                   "the first window to come back")
        self.assertEqual(self.desktop.map_state(self.ondrel.window), "IsViewable")
        self.assertEqual(self.windows(), [self.ondrel.window], "one window")
        self.assertIsNone(self.ondrel.process.poll(), "the first one goes on running")

        # Another program folder is another launcher, with a window of its own.
        other_dir = os.path.join(self.workdir, "other")
        os.makedirs(other_dir)
        other = Launcher(self.desktop, other_dir)
        other_process = self.start_again("ondrel-other.log", other)
        wait_until(lambda: len(self.windows()) == 2, "a window for the other folder")
        self.assertIsNone(other_process.poll())
        other_process.kill()
        other_process.wait()
        wait_until(lambda: self.windows() == [self.ondrel.window], "the other window to go")

        # Killed outright, the first leaves nothing behind that keeps the next start out.
        self.ondrel.process.kill()
        self.ondrel.process.wait()
        self.desktop.wait_window_gone(TITLE)
        layout = self.start()
        self.ondrel.click(layout.header(0))
        self.expect_expanded(0)
        third = self.start_again("ondrel-third.log")
        self.assertEqual(third.wait(timeout=60), 0)
        self.assertEqual(self.windows(), [self.ondrel.window])


class StatusNotifierTray(Scenario):
    """The launcher's icon in a tray of the StatusNotifierItem kind (KDE's, most Wayland
    panels'): a watcher of the test's own on a session bus of the test's own, which clicks the
    icon and reads its menu as a panel does, over D-Bus."""

    def setUp(self):
        program = os.environ.get("ONDREL_E2E_FAKESNIWATCHER")
        if not program:
            self.skipTest("built without the fake tray (no Qt D-Bus)")
        super().setUp()
        bus = self.desktop.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                 "dbus-daemon.log")
        address = bus.stdout.readline().decode().strip()
        self.assertTrue(address, "the bus daemon to print its address")
        self.ondrel.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.watcher = subprocess.Popen([program], env=self.ondrel.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.desktop.processes.append(self.watcher)
        self.assertEqual(self.watcher_line(), "serving")

    def watcher_line(self):
        # Read from the pipe itself: a buffered reader would keep lines that select() no
        # longer sees.
        pending = getattr(self, "pending", b"")
        while b"\n" not in pending:
            ready, _, _ = select.select([self.watcher.stdout], [], [], TIMEOUT)
            self.assertTrue(ready, "the tray to say something")
            chunk = os.read(self.watcher.stdout.fileno(), 4096)
            self.assertTrue(chunk, "the tray ended")
            pending += chunk
        line, self.pending = pending.split(b"\n", 1)
        return line.decode("utf-8").strip()

    def tell(self, command):
        self.watcher.stdin.write(command.encode() + b"\n")
        self.watcher.stdin.flush()

    def shown(self):
        return bool(self.desktop.find_windows(TITLE))

    def test_icon_registered_clicked_and_its_menu_read(self):
        self.start()
        registered = self.watcher_line()
        self.assertTrue(registered.startswith("registered "), registered)
        self.tell("menu")
        labels = []
        while True:
            line = self.watcher_line()
            if line == "end":
                break
            labels.append(line[len("label "):])
        self.assertEqual(labels, ["显示/隐藏", "开机启动", "全局快捷键…", "退出"])
        self.tell("activate")
        wait_until(lambda: not self.shown(), "a click on the icon to hide the window")
        self.tell("activate")
        wait_until(self.shown, "a second click to show it again")
        self.assertIsNone(self.ondrel.process.poll(), "the launcher goes on running")


class CalledUpFromAnywhere(Scenario):
    """The global key and --toggle/--show, while another program's window has the focus."""

    def focused(self):
        return int(self.desktop.run("xdotool", "getwindowfocus").stdout.split()[0])

    def other_window(self):
        """A plain window of another program, given the focus."""
        if not DRAG_SOURCE:
            self.skipTest("the drag source program was not built")
        self.desktop.spawn([DRAG_SOURCE, "--title", "Other", "--geometry", "700,300,300,200",
                            "--text", "x"], "other.log")
        window = self.desktop.wait_window("Other")
        self.focus(window)
        return window

    def focus(self, window):
        self.desktop.run("xdotool", "windowfocus", "--sync", str(window))
        wait_until(lambda: self.focused() == window, "the focus in window %d" % window)

    def command(self, *args, launcher=None):
        launcher = launcher or self.ondrel
        process = self.desktop.spawn([launcher.exe] + list(args), "ondrel-command.log",
                                     env=launcher.env, cwd=launcher.elsewhere)
        self.assertEqual(process.wait(timeout=60), 0, "ondrel %s ends with 0" % " ".join(args))

    def shown(self):
        return self.desktop.map_state(self.ondrel.window) == "IsViewable"

    def expect_in_front(self, how):
        wait_until(self.shown, "the launcher to show after " + how)
        wait_until(lambda: self.focused() == self.ondrel.window,
                   "the launcher to have the focus after " + how)

    def expect_hidden(self, how):
        wait_until(lambda: not self.shown(), "the launcher to hide after " + how)

    def test_global_key_and_toggle_show_and_hide_the_launcher(self):
        self.start()
        other = self.other_window()

        # The key, pressed in another program's window: the launcher comes, with the focus;
        # pressed again while it is in use, it goes. Num Lock on changes nothing.
        self.desktop.keys("ctrl+alt+space")
        self.expect_in_front("the global key")
        # Typed text goes to the search box: searched for, it turns to the results page.
        self.desktop.type_text("zz")
        self.ondrel.click(self.ondrel.layout.search_button)
        self.wait_page("search")
        self.desktop.keys("ctrl+alt+space")
        self.expect_hidden("the global key")
        self.focus(other)
        self.desktop.keys("Num_Lock")
        self.desktop.keys("ctrl+alt+space")
        self.expect_in_front("the global key with Num Lock on")
        self.desktop.keys("Num_Lock")
        self.assertEqual(self.desktop.run("xdotool", "search", "--onlyvisible", "--name",
                                          "^Other$").stdout.split(), [str(other)],
                         "the other window is still there")

        # --toggle from a second process: hides the launcher in use, shows it otherwise;
        # --show only shows.
        self.command("--toggle")
        self.expect_hidden("--toggle")
        self.command("--toggle")
        self.expect_in_front("--toggle")
        self.focus(other)
        self.command("--toggle")
        self.expect_in_front("--toggle while another window had the focus")
        self.command("--show")
        self.expect_in_front("--show")
        self.assertIsNone(self.ondrel.process.poll(), "the launcher goes on running")
        self.assertEqual(self.desktop.find_windows(TITLE), [self.ondrel.window], "one window")

    def test_toggle_starts_a_launcher_when_none_runs(self):
        self.ondrel.process = self.desktop.spawn([self.ondrel.exe, "--toggle"], "ondrel-1.log",
                                                 env=self.ondrel.env, cwd=self.ondrel.elsewhere)
        self.ondrel.window = self.desktop.wait_window(TITLE)
        self.assertIsNone(self.ondrel.process.poll())

    def test_a_key_another_program_holds_is_told(self):
        self.start()
        # A second launcher, on a folder of its own, finds the key taken by the first.
        other_dir = os.path.join(self.workdir, "other")
        os.makedirs(other_dir)
        other = Launcher(self.desktop, other_dir)
        log = os.path.join(self.workdir, "ondrel-other.log")
        process = self.desktop.spawn([other.exe], "ondrel-other.log", env=other.env,
                                     cwd=other.elsewhere)
        wait_until(lambda: len(self.desktop.find_windows(TITLE)) == 2, "the second window")

        def told():
            with open(log, encoding="utf-8") as f:
                return "ondrel: the global key Ctrl+Alt+Space is already taken by another " \
                       "program" in f.read()
        wait_until(told, "the taken key on the second launcher's standard error")
        self.assertIsNone(process.poll(), "the second launcher runs all the same")
        # The key still reaches the first, which holds it.
        focus = self.other_window()
        self.desktop.keys("ctrl+alt+space")
        self.expect_in_front("the global key")
        self.assertNotEqual(self.focused(), focus)


class CalledUpUnderOpenbox(CalledUpFromAnywhere):
    """The same under a real desktop's window manager, which decides who gets the focus."""
    window_manager = "openbox"


class AboutWindow(Scenario):
    def open_about(self):
        self.ondrel.click(self.ondrel.layout.menu_button)
        self.choose("关于")
        return self.desktop.geometry(self.desktop.wait_window("关于"))

    def test_text_box_takes_no_paste_and_opens_no_menu_and_escape_closes(self):
        self.start()
        self.desktop.hold_selection("PASTED FROM THE SELECTION")
        x, y, w, h = self.open_about()
        self.desktop.park_pointer()
        as_written = self.desktop.screenshot().region((x, y, w, h))
        text_box = (x + w // 2, y + h // 2)

        # A middle press closes the window and pastes nothing into its text.
        self.desktop.click(*text_box, button=2)
        self.desktop.wait_window_gone("关于")
        # A right press closes it too, and leaves no edit menu open over the main window.
        self.assertEqual(self.open_about(), (x, y, w, h))
        self.desktop.click(*text_box, button=3)
        self.desktop.wait_window_gone("关于")
        self.assertEqual(self.desktop.visible_windows_of(self.ondrel.process.pid),
                         [self.ondrel.window], "only the main window is shown")

        self.assertEqual(self.open_about(), (x, y, w, h))
        self.desktop.park_pointer()
        self.assertEqual(self.desktop.screenshot().region((x, y, w, h)), as_written,
                         "the About text as written")
        # Escape closes it as well (the keys go where the pointer is: no window manager).
        self.desktop.move(x + w // 2, y + 8)
        self.desktop.run("xdotool", "key", "Escape")
        self.desktop.wait_window_gone("关于")


class RefusedDrops(Scenario):
    """What stores nothing is refused, and the window says why in a notice that goes by
    itself, never in a box that blocks."""
    NOTICE = (0xff, 0xf6, 0xd5)

    def notice_shows(self):
        # Inside the notice, just above its bottom border, at its left.
        x, y, w, h = self.ondrel.rect(self.ondrel.layout.page_rect())
        return near(self.desktop.screenshot().pixel(x + 10, y + h - 9), self.NOTICE, 8)

    def test_refused_drops_store_nothing_and_are_told(self):
        layout = self.start()
        self.assertFalse(self.notice_shows())
        self.refuse_drop_on(layout.header(1), text="www.example.com")
        wait_until(self.notice_shows, "the notice to show")
        self.assertEqual(self.ondrel.items(), [])
        self.expect_header(1, "不常用软件 {0}")
        # Not modal: the window goes on answering while the notice shows.
        self.ondrel.click(layout.header(1))
        self.expect_expanded(1)
        wait_until(lambda: not self.notice_shows(), "the notice to go by itself", timeout=15)

        several = [self.make_file("a.txt"), self.make_file("b.txt")]
        self.refuse_drop_on(layout.slot(2), urls=several)
        self.expect_notice("未添加：每个快速启动位只能放一个项目")
        self.assertEqual(self.ondrel.items(), [])


class DesktopEntriesAndSeveralFiles(Scenario):
    def test_several_files_become_items_and_a_desktop_entry_runs_its_exec(self):
        layout = self.start()
        several = [self.make_file("two.txt"), self.make_file("one.txt")]
        self.drop_on(layout.header(0), urls=several)
        wait_until(lambda: len(self.ondrel.items()) == 2, "both files to be stored")
        self.assertEqual([(name, cid, path) for _, name, cid, _, _, path in self.ondrel.items()],
                         [("two", 1, several[0]), ("one", 1, several[1])])
        self.expect_header(0, "常用软件 {2}")

        icon = os.path.join(self.ondrel.files, "tool-icon.png")
        write_png(icon, 32, 32, lambda x, y: (200, 40 + 6 * x, 30 + 6 * y, 255))
        entry = os.path.join(self.ondrel.files, "recorder-tool.desktop")
        # "\\$" is how an entry file writes a literal dollar inside a quoted argument.
        write_executable(entry, "\n".join([
            "[Desktop Entry]", "Type=Application", "Name=Rec Tool", "Icon=" + icon,
            'Exec="%s" --from-entry "two words; \\\\$HOME" 100%%%% %%f' % self.ondrel.recorder,
            ""]))
        self.drop_on(layout.header(0), urls=[entry])
        self.expect_header(0, "常用软件 {3}")
        *_, (_, name, cid, stored_icon, kind, filepath) = self.ondrel.items()
        self.assertEqual((name, cid, stored_icon, kind, filepath),
                         ("Rec Tool", 1, "./skn/images/1/Rec Tool.png", 1, entry))

        self.ondrel.click(layout.header(0))
        tile = self.wait_tile("Rec Tool")
        self.expect_tile_picture(tile, os.path.join(self.ondrel.program_dir, stored_icon))
        self.desktop.click(tile[0] + 4, tile[1] + 4)
        [launch] = self.ondrel.wait_launches(1)
        self.assertEqual((launch.tool, launch.args),
                         ("recorder", ["--from-entry", "two words; $HOME", "100%"]))
        self.assertEqual(launch.cwd, self.ondrel.home)


class TrayIcon(Scenario):
    """The launcher beside a real XEmbed tray (trayer) on the same display, started first."""

    def setUp(self):
        if missing_tools("trayer"):
            self.skipTest("this machine lacks trayer")
        super().setUp()
        self.desktop.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype",
                            "pixel", "--width", "200", "--height", "32"], "trayer.log")
        self.panel = self.desktop.wait_window("panel")
        self.before = self.tray_children()

    def tray_children(self):
        out = self.desktop.run("xwininfo", "-id", str(self.panel), "-children").stdout
        match = re.search(r"(\d+) child", out)
        return int(match.group(1)) if match else 0

    def tray_icon(self):
        """Where the launcher's icon sits in the tray, in screen coordinates: its centre."""
        wait_until(lambda: self.tray_children() == self.before + 1, "the icon in the tray")
        out = self.desktop.run("xwininfo", "-id", str(self.panel), "-tree").stdout
        match = re.search(r'"ondrel": \("ondrel" "ondrel"\)\s+(\d+)x(\d+)\S*\s+\+(-?\d+)\+(-?\d+)',
                          out)
        self.assertIsNotNone(match, "the embedded icon window: " + out)
        w, h, x, y = (int(v) for v in match.groups())
        return (x + w // 2, y + h // 2)

    def shown(self):
        return bool(self.desktop.find_windows(TITLE))

    def click_icon(self, expect_shown):
        # Each click a few pixels from the last: two quick ones at one place are a double
        # click, which the icon leaves alone (a habit on Windows: it would show, then hide).
        self.clicks = getattr(self, "clicks", 0) + 1
        self.desktop.click(self.icon[0] + (4 if self.clicks % 2 else -4), self.icon[1])
        wait_until(lambda: self.shown() == expect_shown,
                   "the window to be " + ("shown" if expect_shown else "hidden"))

    def quit_from_tray(self):
        self.desktop.click(*self.icon, button=3)
        area = (1280 - 400, 0, 400, 300)
        found = wait_until(lambda: self.desktop.find_text(area, "退出"), "the tray menu's 退出")
        self.desktop.click(found[0] + 8, found[1] + 6)
        self.assertEqual(self.ondrel.wait_exit(), 0)

    def snapshot_menu(self, label):
        """Keeps the icon's menu and the icon, and nothing else of the screen."""
        # Opened from the icon's lower edge (the icon fills the 32 pixel tray), the menu opens
        # below the tray and leaves the icon in sight.
        self.desktop.click(self.icon[0], self.icon[1] + 13, button=3)
        area = (1280 - 400, 0, 400, 300)
        wait_until(lambda: self.desktop.find_text(area, "退出"), "the tray menu's 退出")
        windows = [w for w in self.desktop.visible_windows_of(self.ondrel.process.pid)
                   if w != self.ondrel.window]
        # The menu is the tallest of them; the icon's own window is as tall as the tray.
        menu = max((self.desktop.geometry(w) for w in windows), key=lambda g: g[3])
        left = min(menu[0], self.icon[0] - 16) - 4
        right = min(1280, max(menu[0] + menu[2], self.icon[0] + 16) + 4)
        bottom = menu[1] + menu[3] + 4
        os.makedirs(ARTIFACTS, exist_ok=True)
        self.desktop.save_png(self.artifact(label), (left, 0, right - left, bottom))
        self.desktop.keys("Escape")
        wait_until(lambda: not self.desktop.find_text(area, "退出"), "the tray menu closed")

    def test_icon_embedded_and_a_click_hides_and_shows_the_window(self):
        self.start()
        self.ondrel.click(self.ondrel.layout.close_button)
        self.assertEqual(self.ondrel.wait_exit(), 0)
        wait_until(lambda: self.tray_children() == self.before, "the icon to leave the tray")
        # A start that changes nothing writes nothing.
        with open(self.ondrel.database, "rb") as f:
            stored = f.read()

        self.start()
        self.icon = self.tray_icon()
        self.click_icon(expect_shown=False)
        self.assertIsNone(self.ondrel.process.poll(), "hiding must not end the program")
        self.click_icon(expect_shown=True)
        # Brought back with the keyboard focus (the search box has it inside the window).
        wait_until(lambda: self.desktop.run("xdotool", "getwindowfocus").stdout.strip() ==
                   str(self.ondrel.window), "the window to have the focus")
        self.snapshot("shown from the tray")
        self.snapshot_menu("tray menu")
        self.quit_from_tray()
        with open(self.ondrel.database, "rb") as f:
            self.assertEqual(f.read(), stored)

    def test_minimise_to_tray_and_back(self):
        layout = self.start()
        self.icon = self.tray_icon()
        self.ondrel.click(layout.menu_button)
        self.choose("最小化到托盘")
        wait_until(lambda: self.ondrel.query(
            "SELECT checked FROM config WHERE RadioName = 'minimiseToTray'") == [(1,)],
            "the choice stored")
        self.ondrel.click(layout.minimise_button)
        wait_until(lambda: not self.shown(), "the window hidden to the tray")
        self.assertIsNone(self.ondrel.process.poll())
        self.click_icon(expect_shown=True)

        # A start at login, with the choice on, stays in the tray.
        self.ondrel.click(layout.close_button)
        self.assertEqual(self.ondrel.wait_exit(), 0)
        self.ondrel.process = self.desktop.spawn([self.ondrel.exe, "--autostart"],
                                                 "ondrel-autostart.log", env=self.ondrel.env,
                                                 cwd=self.ondrel.elsewhere)
        self.icon = self.tray_icon()
        self.assertFalse(self.shown())
        self.click_icon(expect_shown=True)
        self.quit_from_tray()

    def test_autostart_entry_written_and_valid(self):
        layout = self.start()
        entry = os.path.join(self.ondrel.home, ".config", "autostart", "ondrel.desktop")
        self.ondrel.click(layout.menu_button)
        self.choose("开机启动")
        wait_until(lambda: os.path.isfile(entry), "the autostart file")
        self.assertFalse(os.path.islink(entry))
        with open(entry, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertIn("Exec=%s --autostart" % self.ondrel.exe, lines)
        if not missing_tools("desktop-file-validate"):
            result = self.desktop.run("desktop-file-validate", entry, check=False)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # Removed elsewhere: the menu shows it off when next opened.
        os.remove(entry)
        self.ondrel.click(layout.menu_button)
        self.snapshot("main menu with autostart")
        self.desktop.keys("Escape")
        self.ondrel.click(layout.menu_button)
        self.choose("开机启动")
        wait_until(lambda: os.path.isfile(entry), "the autostart file written again")
        self.ondrel.click(layout.menu_button)
        self.choose("开机启动")
        wait_until(lambda: not os.path.exists(entry), "the autostart file removed")


if __name__ == "__main__":
    missing = missing_tools()
    if missing:
        print("skipped: this machine lacks " + ", ".join(missing))
        sys.exit(77)
    result = unittest.main(exit=False).result
    # Skipped as a whole where a scenario's own tools are missing: ctest reports it skipped.
    if result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(77)
    sys.exit(0 if result.wasSuccessful() else 1)
