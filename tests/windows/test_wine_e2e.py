# Tests the Windows build under Wine: app/CMakeLists.txt's portable folder, platform/shell_win.cpp.
"""The Windows build as a user gets it: the portable folder's ondrel.exe under Wine, on an X
server of its own, driven from outside with the tools of the native end-to-end tests
(tests/e2e/e2e_harness.py): xdotool for the pointer, the native drag source for a real XDND
drag (Wine hands it to the program as a Windows drop), the screen helper for pixels.

One scenario, in the order a first user meets the program: the folder is installed, the program
starts and makes line.db beside itself (the same file the native program makes), shows its
window with its Chinese texts, takes a program dropped on a category header, stores it with its
Windows path and its shell icon, and starts it on a click.

Run by ctest as wine_e2e (see CMakeLists.txt), which passes the paths in the environment. With
ONDREL_WINE_SCREENSHOT=<file.png> the window at its first start is also saved there.
"""

import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import traceback
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)

import e2e_harness as harness  # noqa: E402
from e2e_harness import TITLE, Desktop, E2EFailure, Layout, stop, wait_until  # noqa: E402
from pngread import read_rgba  # noqa: E402

BUILD_DIR = os.environ.get("ONDREL_WINDOWS_BUILD_DIR", "")
EXE = os.environ.get("ONDREL_WINDOWS_EXE", "")
MARKER = os.environ.get("ONDREL_WINDOWS_MARKER", "")
HOST_EXE = os.environ.get("ONDREL_HOST_EXE", "")
PREFIX_TEMPLATE = os.environ.get("ONDREL_WINE_PREFIX_TEMPLATE", "")
SCREENSHOT = os.environ.get("ONDREL_WINE_SCREENSHOT", "")
ARTIFACTS = harness.ARTIFACTS
CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

SEEDED = ["常用软件", "不常用软件", "常用网址", "文件夹"]
# A fresh prefix starts its services before the first window shows.
WINE_START = 90.0
# The window is 97 % opaque; Windows (and Wine) show it so, over the black of the X server.
OPACITY = 0.97
# The red-over-blue test icon inside its transparent border, as the tile draws it.
ICON_INNER = 28
RED, BLUE = (255, 0, 0), (0, 0, 255)


def log(text):
    print("wine_e2e: " + text, flush=True)


def missing_tools():
    missing = [tool for tool in ("Xvfb", "xdotool", "xprop", "xwininfo", "wine", "wineserver",
                                 "cmake") if not shutil.which(tool)]
    for name, path in (("ondrel.exe", EXE), ("marker.exe", MARKER),
                       ("the native ondrel", HOST_EXE),
                       ("the native drag source", harness.DRAG_SOURCE),
                       ("the native screen helper", harness.SCREEN)):
        if not path or not os.path.isfile(path):
            missing.append("%s (%s)" % (name, path or "not configured"))
    if not BUILD_DIR or not os.path.isdir(BUILD_DIR):
        missing.append("the Windows build folder")
    return missing


def run(args, env=None, timeout=300, cwd=None):
    result = subprocess.run(args, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        raise E2EFailure("%s failed (%d): %s" % (" ".join(args), result.returncode,
                                                 (result.stderr or result.stdout).strip()[-2000:]))
    return result


def database_dump(path):
    """Everything a start leaves in a line.db: each object's definition and each table's rows."""
    connection = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        schema = connection.execute(
            "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name").fetchall()
        rows = {name: connection.execute('SELECT * FROM "%s" ORDER BY rowid' % name).fetchall()
                for kind, name, _, _ in schema if kind == "table"}
        return schema, rows
    finally:
        connection.close()


def query(path, sql):
    connection = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        return connection.execute(sql).fetchall()
    finally:
        connection.close()


def native_reference(workdir):
    """The line.db that the native program makes at its first start, for comparison."""
    program = os.path.join(workdir, "native")
    elsewhere = os.path.join(workdir, "native-cwd")
    os.makedirs(program)
    os.makedirs(elsewhere)
    shutil.copy2(HOST_EXE, os.path.join(program, "ondrel"))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update({"QT_QPA_PLATFORM": "offscreen", "LC_ALL": "C.UTF-8",
                "HOME": elsewhere, "XDG_RUNTIME_DIR": elsewhere})
    os.chmod(elsewhere, 0o700)
    database = os.path.join(program, "line.db")
    process = subprocess.Popen([os.path.join(program, "ondrel")], cwd=elsewhere, env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        # The file is made aside and moved into place complete.
        wait_until(lambda: os.path.isfile(database), "the native program's line.db")
    finally:
        stop(process)
    return database_dump(database)


def near(pixel, colour, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


def find_red_over_blue(shot, rect):
    """The top-left corner of the test icon's inner square (red half over blue half) on the
    screen inside `rect`, or None."""
    x0, y0, w, h = rect
    half = ICON_INNER // 2
    for y in range(y0, y0 + h - ICON_INNER):
        x = x0
        while x < x0 + w - ICON_INNER:
            if not near(shot.pixel(x, y), RED):
                x += 1
                continue
            if (all(near(shot.pixel(x + i, y), RED) for i in range(0, ICON_INNER, 3)) and
                    all(near(shot.pixel(x + i, y + half - 1), RED)
                        for i in range(0, ICON_INNER, 3)) and
                    all(near(shot.pixel(x + i, y + half), BLUE)
                        for i in range(0, ICON_INNER, 3)) and
                    all(near(shot.pixel(x + i, y + ICON_INNER - 1), BLUE)
                        for i in range(0, ICON_INNER, 3))):
                return (x, y)
            x += 1
    return None


def expected_icon_pixel(x, y):
    """The stored 48 x 48 picture: the 32 x 32 test icon at (8, 8), transparent around it and
    in its own 2-pixel border; None where only the transparency is checked."""
    ix, iy = x - 8, y - 8
    if not (2 <= ix < 30 and 2 <= iy < 30):
        return None
    return RED + (255,) if iy < 16 else BLUE + (255,)


def ink(region):
    """How many pixels of a screen region differ from its most common colour."""
    counts = {}
    for row in region:
        for i in range(0, len(row), 3):
            px = row[i:i + 3]
            counts[px] = counts.get(px, 0) + 1
    return sum(counts.values()) - max(counts.values())


class WineOndrel:
    """ondrel.exe of a fresh portable folder, in a Wine prefix of its own, shown on `desktop`."""

    def __init__(self, desktop, workdir):
        self.desktop = desktop
        self.workdir = workdir
        self.program_dir = os.path.join(workdir, "ondrel-windows")
        self.exe = os.path.join(self.program_dir, "ondrel.exe")
        self.elsewhere = os.path.join(workdir, "elsewhere")
        self.prefix = os.path.join(workdir, "wineprefix")
        home = os.path.join(workdir, "home")
        for d in (self.elsewhere, home):
            os.makedirs(d)
        self.env = {k: v for k, v in desktop.env.items()
                    if not k.startswith("WINE") and k not in ("QT_QPA_PLATFORM", "QT_PLUGIN_PATH")}
        # Only the portable folder's own DLLs and plug-in: nothing of the build on any path.
        self.env.update({"WINEPREFIX": self.prefix, "WINEDEBUG": "-all", "HOME": home,
                         "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d"})
        self.process = None
        self.window = None
        self.origin = None
        self.layout = None

    @property
    def database(self):
        return os.path.join(self.program_dir, "line.db")

    def install(self):
        run(["cmake", "--install", BUILD_DIR, "--prefix", self.program_dir])
        for part in ("ondrel.exe", "Qt6Core.dll", "Qt6Widgets.dll",
                     os.path.join("platforms", "qwindows.dll")):
            if not os.path.isfile(os.path.join(self.program_dir, part)):
                raise E2EFailure("the portable folder lacks %s: %s" % (
                    part, sorted(os.listdir(self.program_dir))))
        if os.path.exists(self.database):
            raise E2EFailure("the portable folder must not ship a line.db")

    def make_prefix(self):
        """A copy of the build's ready prefix, or one made here the way the build script does."""
        ready = PREFIX_TEMPLATE and os.path.isfile(os.path.join(PREFIX_TEMPLATE, ".ondrel-ready"))
        if ready:
            # The other tests run in the build's prefix at the same time: their temporary
            # folders come and go under each user's Temp while this copy walks it, so those
            # folders are left out and each Temp starts empty.
            def transient(directory, names):
                in_users = os.path.basename(os.path.dirname(directory)) == "users"
                return [n for n in names if in_users and n == "Temp"]

            shutil.copytree(PREFIX_TEMPLATE, self.prefix, symlinks=True, ignore=transient)
            users = os.path.join(self.prefix, "drive_c", "users")
            for user in os.listdir(users):
                if os.path.isdir(os.path.join(users, user)) and not os.path.islink(
                        os.path.join(users, user)):
                    os.makedirs(os.path.join(users, user, "Temp"), exist_ok=True)
            return
        log("no ready prefix at %r: making one" % PREFIX_TEMPLATE)
        quiet = {k: v for k, v in self.env.items() if k != "DISPLAY"}
        run(["wineboot", "-i"], env=quiet, timeout=600)
        run(["wineserver", "-w"], env=quiet, timeout=120)
        for key, value in (("HKLM\\Software\\Classes\\.exe", "exefile"),
                           ("HKLM\\Software\\Classes\\exefile\\DefaultIcon", "%1")):
            run(["wine", "reg", "add", key, "/ve", "/d", value, "/f"], env=quiet, timeout=60)
        shutil.copy(CJK_FONT, os.path.join(self.prefix, "drive_c", "windows", "Fonts"))
        run(["wineserver", "-w"], env=quiet, timeout=120)

    def end_prefix(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start(self):
        with open(os.path.join(self.workdir, "ondrel-wine.log"), "ab") as out:
            self.process = subprocess.Popen(["wine", self.exe], env=self.env, cwd=self.elsewhere,
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=out)
        self.desktop.processes.append(self.process)

    def wait_window(self):
        def shown():
            if self.process.poll() is not None:
                raise E2EFailure("ondrel.exe ended with %d before showing its window"
                                 % self.process.returncode)
            return (self.desktop.find_windows(TITLE) or [None])[0]

        self.window = wait_until(shown, "the window " + TITLE, timeout=WINE_START, interval=0.2)
        x, y, width, height = self.desktop.geometry(self.window)
        self.origin = (x, y)
        seen_line = tuple(round(c * OPACITY) for c in Layout.HEADER_LINE)
        self.layout = Layout.calibrate(self.desktop, self.origin, seen_line, tolerance=2)
        return width, height

    def at(self, point):
        return (self.origin[0] + point[0], self.origin[1] + point[1])

    def rect(self, rect):
        x, y, w, h = rect
        return (self.origin[0] + x, self.origin[1] + y, w, h)

    def click(self, point):
        self.desktop.click(*self.at(point))

    def title_area(self, index):
        """Header `index` without its marker at the left and its bottom line."""
        x, y, w, h = self.layout.header_rect(index)
        return self.rect((x + 30, y, w - 30, h - 1))

    def items(self):
        return query(self.database,
                     "SELECT ID, name, cid, icon, type, filepath FROM line_next ORDER BY ID")


class WindowsBuildUnderWine(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="ondrel-wine-")
        self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)
        self.desktop = Desktop(self.workdir)
        self.addCleanup(self.desktop.close)
        self.ondrel = WineOndrel(self.desktop, self.workdir)
        self.addCleanup(self.ondrel.end_prefix)
        self.addCleanup(self._keep_artifacts)

    def _keep_artifacts(self):
        os.makedirs(ARTIFACTS, exist_ok=True)
        try:
            self.desktop.save_png(os.path.join(ARTIFACTS, "wine_e2e.png"), (0, 0, 1280, 800))
        except Exception:
            traceback.print_exc()
        for name in os.listdir(self.workdir):
            if name.endswith(".log"):
                shutil.copy(os.path.join(self.workdir, name),
                            os.path.join(ARTIFACTS, "wine_e2e." + name))

    def save_window(self, label, extra_target=None):
        os.makedirs(ARTIFACTS, exist_ok=True)
        self.desktop.park_pointer()
        path = os.path.join(ARTIFACTS, "wine_e2e.%s.png" % label)
        self.desktop.save_png(path, self.ondrel.rect((0, 0, 300, 500)))
        if extra_target:
            os.makedirs(os.path.dirname(os.path.abspath(extra_target)), exist_ok=True)
            shutil.copy(path, extra_target)
            log("saved the window to " + extra_target)

    def test_install_start_drop_and_launch(self):
        ondrel = self.ondrel
        log("installing the portable folder")
        ondrel.install()
        log("preparing the Wine prefix")
        ondrel.make_prefix()
        reference = native_reference(self.workdir)

        log("starting ondrel.exe under Wine on " + self.desktop.display)
        ondrel.start()
        def database_made():
            if ondrel.process.poll() is not None:
                raise E2EFailure("ondrel.exe ended with %d before making line.db (see %s)"
                                 % (ondrel.process.returncode, "wine_e2e.ondrel-wine.log"))
            return os.path.isfile(ondrel.database)

        wait_until(database_made, "line.db beside ondrel.exe", timeout=WINE_START, interval=0.2)
        self.check_first_database(reference)

        size = ondrel.wait_window()
        log("window %d at %s" % (ondrel.window, ondrel.origin))
        self.assertEqual(size, (300, 500))
        self.desktop.park_pointer()
        self.check_chinese_titles()
        self.save_window("first-start", SCREENSHOT)

        self.drop_and_store()
        self.open_and_launch()

        log("closing the window")
        ondrel.click(ondrel.layout.close_button)
        try:
            code = ondrel.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise E2EFailure("ondrel.exe did not end after its close button")
        self.assertEqual(code, 0)

    # ---- the steps ----

    def check_first_database(self, reference):
        ondrel = self.ondrel
        self.assertEqual(os.listdir(ondrel.elsewhere), [],
                         "nothing in the working directory the program was started from")
        self.assertEqual(query(ondrel.database, "SELECT ID, name FROM Line ORDER BY ID"),
                         list(enumerate(SEEDED, start=1)))
        schema, rows = database_dump(ondrel.database)
        self.assertEqual(schema, reference[0], "the schema the native program makes")
        self.assertEqual(rows, reference[1], "the seed rows the native program makes")
        log("line.db matches the native first start: %s" % ", ".join(
            "%s %d rows" % (name, len(table)) for name, table in sorted(rows.items())))

    def check_chinese_titles(self):
        """The category titles are drawn as Chinese glyphs: ink in every title, and two titles
        of four characters each that look different (missing glyphs draw as equal boxes)."""
        shot = self.desktop.screenshot()
        regions = [shot.region(self.ondrel.title_area(i)) for i in range(len(SEEDED))]
        for index, region in enumerate(regions):
            self.assertGreater(ink(region), 40, "header %d shows no text" % index)
        self.assertNotEqual(regions[0], regions[2],
                            "%s and %s are drawn alike: the Chinese glyphs are missing"
                            % (SEEDED[0], SEEDED[2]))

    def drop_and_store(self):
        ondrel = self.ondrel
        layout = ondrel.layout
        folder = os.path.join(self.workdir, "拖放 测试")
        os.makedirs(folder)
        program = os.path.join(folder, "marker.exe")
        shutil.copy2(MARKER, program)
        self.copy_runtime_for(program)
        self.marker_log = os.path.join(folder, "marker.log")

        before = self.desktop.screenshot().region(ondrel.title_area(0))
        log("dragging %s onto the first header" % program)
        outcome = self.desktop.drag(ondrel.at(layout.header(0)), urls=[program])
        log("drag source: " + outcome)

        [(_, name, cid, icon, kind, filepath)] = wait_until(
            ondrel.items, "the dropped program in line_next", timeout=30)
        # Windows keeps the path of the file URL: drive letter, forward slashes.
        self.assertEqual((name, cid, kind, filepath), ("marker", 1, 1, "Z:" + program))
        self.assertEqual(icon, "./skn/images/1/marker.png")
        picture = os.path.join(ondrel.program_dir, "skn", "images", "1", "marker.png")
        self.assertTrue(os.path.isfile(picture), picture)
        self.check_icon_picture(picture)

        self.desktop.park_pointer()
        wait_until(lambda: self.desktop.screenshot().region(ondrel.title_area(0)) != before,
                   "the first header's count to change")

    def copy_runtime_for(self, program):
        """A Windows program finds its DLLs beside itself: the copy gets the mingw runtime DLLs
        of the portable folder when it needs them."""
        for dll in os.listdir(self.ondrel.program_dir):
            if dll.lower().startswith(("libgcc", "libstdc++", "libwinpthread")):
                shutil.copy(os.path.join(self.ondrel.program_dir, dll), os.path.dirname(program))

    def check_icon_picture(self, picture):
        width, height, rows = read_rgba(picture)
        self.assertEqual((width, height), (48, 48))
        wrong = []
        for y in range(48):
            for x in range(48):
                want, have = expected_icon_pixel(x, y), rows[y][x]
                if (want is None and have[3] != 0) or (want is not None and have != want):
                    wrong.append(((x, y), have, want))
        self.assertEqual(wrong[:5], [], "%d pixels of %s are not the red-over-blue icon at "
                         "(8, 8)" % (len(wrong), picture))

    def open_and_launch(self):
        ondrel = self.ondrel
        layout = ondrel.layout
        log("opening the first category")
        ondrel.click(layout.header(0))
        page = ondrel.rect(layout.page_rect())

        def tile():
            self.desktop.park_pointer()
            return find_red_over_blue(self.desktop.screenshot(), page)

        icon_at = wait_until(tile, "the new tile's red-over-blue picture")
        self.save_window("tile")
        self.assertFalse(os.path.exists(self.marker_log))
        log("clicking the tile at %s" % (icon_at,))
        self.desktop.click(icon_at[0] + ICON_INNER // 2, icon_at[1] + ICON_INNER // 2)

        def started():
            if not os.path.isfile(self.marker_log):
                return None
            with open(self.marker_log, encoding="utf-8") as f:
                return f.read().splitlines() or None

        lines = wait_until(started, "marker.log beside the dropped program", timeout=60)
        self.assertEqual(lines, ["started"])
        self.assertIsNone(ondrel.process.poll(), "opening an item leaves the program running")


if __name__ == "__main__":
    missing = missing_tools()
    if missing:
        print("skipped: this machine lacks " + ", ".join(missing))
        sys.exit(77)
    unittest.main()
