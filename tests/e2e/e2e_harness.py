"""Drives the real ondrel executable on its own X server, from outside only.

A Desktop is one Xvfb display with the tools that act on it: xdotool for the pointer and the
keys, our drag source for real XDND drags, our screen helper to read pixels and find text, and
xprop/xwininfo for window state. A Launcher is one copy of ondrel in a fresh program folder,
with a recording xdg-open first on PATH. Nothing reaches inside the program: what it shows is
read from the screen, what it stored from line.db, what it launched from the recorders' log.
"""

import http.server
import os
import re
import select
import shutil
import signal
import sqlite3
import stat
import struct
import subprocess
import tempfile
import threading
import time
import urllib.parse
import zlib

EXE = os.environ.get("ONDREL_EXE", "")
DRAG_SOURCE = os.environ.get("ONDREL_E2E_DRAGSOURCE", "")
SCREEN = os.environ.get("ONDREL_E2E_SCREEN", "")
ICONIFY_WM = os.environ.get("ONDREL_E2E_ICONIFYWM", "")
IMAGES = os.environ.get("ONDREL_E2E_IMAGES", "")
ARTIFACTS = os.environ.get("ONDREL_E2E_ARTIFACTS", os.path.join(tempfile.gettempdir(), "ondrel-e2e"))

TITLE = "OndrelV1.0"
TIMEOUT = 20.0


class E2EFailure(AssertionError):
    pass


def missing_tools(*programs):
    """What this machine lacks to run the suite (and `programs`, that some scenarios need
    besides); empty when everything is there."""
    missing = [tool for tool in ("Xvfb", "xdotool", "xprop", "xwininfo") + programs
               if not shutil.which(tool)]
    for name, path in (("ondrel", EXE), ("drag source", DRAG_SOURCE), ("screen helper", SCREEN)):
        if not path or not os.access(path, os.X_OK):
            missing.append(name)
    return missing


def wait_until(predicate, what, timeout=TIMEOUT, interval=0.05):
    """Polls `predicate` until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise E2EFailure("timed out waiting for " + what)
        time.sleep(interval)


class Layout:
    """Where things are inside the main window, relative to its top-left corner.

    The window is 300 x 500 with a 1-pixel margin: the title bar is 34 pixels (banner at the
    left, minimise and close buttons of 30 x 30 at the right), then the search row (margins of
    20 around the search box), the tab row with four 25 x 25 tabs, the page, and a bottom bar
    of 40 pixels holding eight 32 x 32 buttons spread over the width. The top of the page
    depends on the style's metrics, so it is measured on the screen (`calibrate`): the first
    header row's bottom line, in the header colour, lies 29 pixels below it. Headers are 30
    pixels high, one under the other while collapsed.
    """

    WIDTH, HEIGHT = 300, 500
    HEADER_HEIGHT = 30
    HEADER_LINE = (208, 222, 235)
    # The flat colours of the tab pictures: grey blue for a plain tab, light sky blue checked.
    TAB_PLAIN = (125, 166, 190)
    TAB_CHECKED = (126, 207, 254)
    TAB_SIDE = 25
    BOTTOM_BAR = 40
    BAR_BUTTON, BAR_SPACING = 32, 6

    def __init__(self, page_top):
        self.page_top = page_top

    @staticmethod
    def calibrate(desktop, origin, line=HEADER_LINE, tolerance=0):
        """Finds the page's top by the first header's bottom line (in `line`, give or take
        `tolerance` per channel where the window is seen through its opacity)."""
        ox, oy = origin

        def probe():
            shot = desktop.screenshot()
            for y in range(oy + 60, oy + 300):
                if near(shot.pixel(ox + 150, y), line, tolerance):
                    return y - oy - (Layout.HEADER_HEIGHT - 1)
            return None

        return Layout(wait_until(probe, "the first category header to be drawn"))

    # Title bar.
    banner = (68, 18)
    minimise_button = (300 - 1 - 45, 18)
    close_button = (300 - 1 - 15, 18)
    # Search row (34 + 1 to 97): the box fills the row up to the search button at its right.
    search_box = (130, 66)
    search_button = (262, 66)

    def tab(self, n):
        """Tab 1 to 4: the row spreads the four fixed-size tabs evenly over its width; it is
        43 pixels high and ends where the page begins."""
        return (54 + (n - 1) * 63, self.page_top - 22)

    def tab_rect(self, n):
        x, y = self.tab(n)
        return (x - self.TAB_SIDE // 2, y - self.TAB_SIDE // 2, self.TAB_SIDE, self.TAB_SIDE)

    def header(self, index):
        """The centre of the title of header `index` (0 = first) while all above are collapsed."""
        return (150, self.page_top + index * self.HEADER_HEIGHT + self.HEADER_HEIGHT // 2)

    def header_rect(self, index):
        y = self.page_top + index * self.HEADER_HEIGHT
        return (1, y, 298, self.HEADER_HEIGHT)

    def marker_rect(self, index):
        x, y, _, h = self.header_rect(index)
        return (x, y, 30, h)

    def page_rect(self):
        return (1, self.page_top, 298, self.HEIGHT - 1 - self.BOTTOM_BAR - self.page_top)

    def bar_button(self, n):
        """Bottom bar button n: 0 the menu button, 1 to 6 the quick-launch slots, 7 settings."""
        x = 1 + n * (self.BAR_BUTTON + self.BAR_SPACING) + self.BAR_BUTTON // 2
        return (x, self.HEIGHT - 1 - self.BOTTOM_BAR // 2)

    def slot(self, n):
        return self.bar_button(n)

    menu_button = property(lambda self: self.bar_button(0))
    settings_button = property(lambda self: self.bar_button(7))


class Screenshot:
    """One PPM capture of the whole screen, read with the standard library only."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        magic, width, height, maxval, pixels = data.split(maxsplit=4)
        if magic != b"P6" or maxval != b"255":
            raise E2EFailure("unexpected screenshot format")
        self.width, self.height, self.pixels = int(width), int(height), pixels

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def region(self, rect):
        x, y, w, h = rect
        return [self.pixels[((y + r) * self.width + x) * 3:((y + r) * self.width + x + w) * 3]
                for r in range(h)]


class Desktop:
    """An Xvfb display of our own (a free number chosen by the server), and the means to act
    on it as a user does."""

    def __init__(self, workdir, screen=(1280, 800)):
        """`screen`: the size of the display's one screen, width and height."""
        self.workdir = workdir
        self.screen_size = screen
        self.processes = []
        self._shots = 0
        read_end, write_end = os.pipe()
        with open(os.path.join(workdir, "xvfb.log"), "wb") as log:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 "%dx%dx24" % screen,
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=log)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + TIMEOUT
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                os.close(read_end)
                self.xvfb.kill()
                raise E2EFailure("Xvfb did not report its display number")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()

        runtime = os.path.join(workdir, "runtime")
        os.makedirs(runtime, mode=0o700)
        # The launcher's socket and lock go to the runtime folder (the temporary one when
        # that is unset), and whatever a killed launcher leaves there stays in the scenario's
        # own folders.
        temporary = os.path.join(workdir, "tmp")
        os.makedirs(temporary, mode=0o700)
        self.env = {key: value for key, value in os.environ.items()
                    if key.lower() not in ("http_proxy", "https_proxy", "all_proxy", "no_proxy",
                                           "session_manager", "dbus_session_bus_address",
                                           "qt_qpa_platformtheme", "wayland_display",
                                           # the interface's language follows it first
                                           "language")}
        self.env.update({"DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb",
                         "XDG_RUNTIME_DIR": runtime, "TMPDIR": temporary, "LC_ALL": "C.UTF-8",
                         "NO_PROXY": "*", "no_proxy": "*"})

    def close(self):
        for process in reversed(self.processes):
            stop(process)
        stop(self.xvfb)

    def run(self, *args, check=True):
        result = subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                                timeout=60)
        if check and result.returncode != 0:
            raise E2EFailure("%s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result

    def spawn(self, args, log_name, env=None, cwd=None, stdout=subprocess.PIPE):
        with open(os.path.join(self.workdir, log_name), "ab") as log:
            process = subprocess.Popen(args, env=env or self.env, cwd=cwd or self.workdir,
                                       stdin=subprocess.DEVNULL, stdout=stdout, stderr=log)
        self.processes.append(process)
        return process

    # ---- windows ----

    def find_windows(self, name, visible=True):
        args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + \
               ["--name", "^" + re.escape(name) + "$"]
        result = self.run(*args, check=False)
        return [int(w) for w in result.stdout.split()]

    def visible_windows_of(self, pid):
        """Every mapped window of process `pid`, menus included."""
        result = self.run("xdotool", "search", "--onlyvisible", "--pid", str(pid), check=False)
        return sorted(int(w) for w in result.stdout.split())

    def wait_window(self, name):
        return wait_until(lambda: (self.find_windows(name) or [None])[0],
                          "a visible window named " + name)

    def wait_window_gone(self, name):
        wait_until(lambda: not self.find_windows(name), "the window %s to be hidden" % name)

    def geometry(self, window):
        out = self.run("xdotool", "getwindowgeometry", "--shell", str(window)).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return (int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"]))

    def property(self, window, name):
        return self.run("xprop", "-id", str(window), name, check=False).stdout

    def map_state(self, window):
        out = self.run("xwininfo", "-id", str(window)).stdout
        return re.search(r"Map State:\s*(\w+)", out).group(1)

    def net_wm_state(self, window):
        """The states a window manager gives the window (_NET_WM_STATE_ABOVE...), as a set."""
        return set(re.findall(r"_NET_WM_STATE_\w+", self.property(window, "_NET_WM_STATE")))

    def wm_state(self, window):
        match = re.search(r"window state:\s*(\w+)", self.property(window, "WM_STATE"))
        return match.group(1) if match else None

    # ---- pointer and keys ----

    def move(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y))

    def click(self, x, y, button=1, repeat=1):
        self.move(x, y)
        self.run("xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button))

    def park_pointer(self):
        """Moves the pointer off every window so that no hover look changes what is read."""
        self.move(self.screen_size[0] - 10, self.screen_size[1] - 10)

    def press_drag(self, start, end, button=1, hold=None, through=()):
        """Presses at `start`, moves in small steps to `end` (by way of the points `through`)
        and releases there; with `hold` (a key such as "shift") that key is held down the
        whole time."""
        steps = ["mousemove", str(start[0]), str(start[1]), "sleep", "0.2"]
        if hold:
            steps += ["keydown", hold]
        steps += ["mousedown", str(button), "sleep", "0.2"]
        corners = [start] + list(through) + [end]
        for x, y in [point for a, b in zip(corners, corners[1:]) for point in path(a, b)]:
            steps += ["mousemove", str(x), str(y), "sleep", "0.03"]
        steps += ["sleep", "0.3", "mouseup", str(button)]
        if hold:
            steps += ["keyup", hold]
        self.run("xdotool", *steps)

    def type_text(self, text):
        self.run("xdotool", "type", "--delay", "60", text)

    def keys(self, *names):
        """Presses and releases each key (X keysym names such as "Down", "Return", "shift+F10")
        in turn, as a keyboard does, to the window that has the focus."""
        self.run("xdotool", "key", "--delay", "80", *names)

    # ---- drag and drop ----

    def drag(self, target, text=None, urls=None, expect_drop=True, hold=None, landed=None):
        """A real XDND drag from our drag source to `target` (screen coordinates), carrying
        `text` as text/plain or `urls` as a URL list, with the key `hold` held down (Shift
        asks for a move). Returns once the target has finished handling the drop (or the drag
        ended without one), with what the source reported: "dropped N", N the Qt::DropAction
        the target answered (1 copy, 2 move, 4 link), or "refused" when the target took the
        drop and then refused it (X11 only). `landed`, when given, tells whether the
        target has taken a drop whose source never finished."""
        out = self._drag_once(target, text, urls, hold)
        # The drag's pauses are fixed: on a loaded machine the X server may see the release
        # before the target has answered the last position, and nothing is dropped (nor
        # stored). One more drag tells that apart from a target that refuses the drop. Under
        # sway, now and then the source of a drag never finishes (with the previous launcher
        # too): mostly the drag never began and the target heard nothing of it, and that one is
        # tried again; but if the target did take it, a second drag would add a second item.
        retry = out == "nothing-dropped" or (
            out == "never-finished" and landed is not None and not landed())
        if expect_drop and retry:
            print("e2e: the drag to %s: %s; dragging again" % (target, out), flush=True)
            out = self._drag_once(target, text, urls, hold)
        if out == "never-finished":
            raise E2EFailure("the drag to %s never finished" % (target,))
        if expect_drop and not out.startswith("dropped"):
            raise E2EFailure("the drop at %s was not taken: %s" % (target, out))
        return out

    def _drag_once(self, target, text, urls, hold):
        self._shots += 1
        title = "ondrel-e2e-drag-%d" % self._shots
        args = [DRAG_SOURCE, "--title", title, "--geometry", "700,100,200,200"]
        args += ["--text", text] if text is not None else ["--urls"] + list(urls)
        source = self.spawn(args, "dragsource.log")
        start = self.drag_source_point(title)
        # The recipe of a file manager's drag: press, pause, move in steps, pause, release;
        # a release with no pause drops nothing.
        self.press_drag(start, target, hold=hold)
        try:
            out, _ = source.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            source.kill()
            source.communicate()
            return "never-finished"
        return out.decode().strip()

    def drag_source_point(self, title):
        """Where to press in the drag source's window, once it shows: its middle."""
        self.wait_window(title)
        return (800, 200)

    def hold_selection(self, text):
        """Makes `text` the X11 primary selection, what a middle press pastes, for as long
        as the desktop lives."""
        holder = self.spawn([DRAG_SOURCE, "--select", text], "selection.log")
        if holder.stdout.readline().decode().strip() != "selected":
            raise E2EFailure("nothing holds the selection")

    # ---- reading the screen ----

    def screen(self, *args):
        """Runs the screen helper on what the screen shows now."""
        return self.run(SCREEN, *args, check=False)

    def screenshot(self):
        path = os.path.join(self.workdir, "screen.ppm")
        if self.screen("grab", path).returncode != 0:
            raise E2EFailure("the screen could not be read")
        return Screenshot(path)

    def save_png(self, path, rect=None):
        args = ["grab", path]
        if rect:
            args += ["--rect", ",".join(str(v) for v in rect)]
        if self.screen(*args).returncode != 0:
            raise E2EFailure("the screen could not be saved to " + path)

    def find_text(self, rect, text, family=None, point_size=None, color=None,
                  background=None, background_at=None):
        args = ["find-text", "--rect", ",".join(str(v) for v in rect), "--text", text]
        if family:
            args += ["--family", family]
        if point_size:
            args += ["--point-size", str(point_size)]
        if color:
            args += ["--color", color]
        if background:
            args += ["--background", background]
        if background_at:
            args += ["--background-at", "%d,%d" % background_at]
        result = self.screen(*args)
        if result.returncode == 2:
            raise E2EFailure("screen helper: " + result.stderr.strip())
        match = re.match(r"found (\d+) (\d+)", result.stdout)
        return (int(match.group(1)), int(match.group(2))) if match else None

    def find_image(self, rect, image, background=None):
        args = ["find-image", "--rect", ",".join(str(v) for v in rect), "--image", image]
        if background:
            args += ["--background", background]
        result = self.screen(*args)
        if result.returncode == 2:
            raise E2EFailure("screen helper: " + result.stderr.strip())
        match = re.match(r"found (\d+) (\d+)", result.stdout)
        return (int(match.group(1)), int(match.group(2))) if match else None

    def start_window_manager(self):
        """Starts the minimal window manager that can iconify windows (see iconifywm.cpp)."""
        wm = self.spawn([ICONIFY_WM], "iconifywm.log")
        line = wm.stdout.readline().decode().strip()
        if line != "ready":
            raise E2EFailure("the window manager did not start")
        return wm

    def start_openbox(self):
        """Starts openbox, the window manager of a real desktop, with its default settings (a
        home of its own keeps the user's out). Returns once it manages the screen: programs
        read what it supports (moving a window for them) when they connect."""
        home = os.path.join(self.workdir, "openbox-home")
        os.makedirs(home)
        env = dict(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        # Its output is read by nobody: a pipe that fills up would stop it.
        wm = self.spawn(["openbox", "--sm-disable"], "openbox.log", env=env,
                        stdout=subprocess.DEVNULL)

        def managing():
            if wm.poll() is not None:
                raise E2EFailure("openbox ended with %d" % wm.returncode)
            supported = self.run("xprop", "-root", "_NET_SUPPORTED", check=False).stdout
            return "_NET_WM_MOVERESIZE" in supported

        wait_until(managing, "openbox to manage the screen")
        return wm


def near(pixel, colour, tolerance=2):
    """Whether `pixel` is `colour`, give or take `tolerance` per channel."""
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


def path(start, end, step=20):
    """Points every `step` pixels on the line from start to end, end included."""
    (x0, y0), (x1, y1) = start, end
    count = max(1, int(max(abs(x1 - x0), abs(y1 - y0)) / step))
    return [(round(x0 + (x1 - x0) * i / count), round(y0 + (y1 - y0) * i / count))
            for i in range(1, count + 1)]


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    if process.stdout:
        process.stdout.close()


RECORDER = """#!/bin/sh
# Records one launch: who was started, in which folder, with which arguments.
record="begin $(basename "$0")
cwd $PWD
"
for arg in "$@"; do record="${record}arg $arg
"; done
printf '%send\\n' "$record" >> "$ONDREL_E2E_LAUNCH_LOG"
"""


def recorder(status=0):
    """A recorder that then ends with `status`, as xdg-open ends with 3 when no application
    opens the target's type."""
    return RECORDER + "exit %d\n" % status


class Launch:
    def __init__(self, tool, cwd, args):
        self.tool, self.cwd, self.args = tool, cwd, args

    def file_path(self):
        """The local path of an xdg-open launch of a file URL."""
        url = urllib.parse.urlsplit(self.args[0])
        if url.scheme != "file":
            raise E2EFailure("not a file URL: " + self.args[0])
        return urllib.parse.unquote(url.path)

    def __repr__(self):
        return "Launch(%s, %r)" % (self.tool, self.args)


class Launcher:
    """One ondrel: the executable copied into a fresh program folder, started from another
    working directory, with recording stand-ins for what it launches."""

    def __init__(self, desktop, workdir):
        self.desktop = desktop
        self.workdir = workdir
        self.program_dir = os.path.join(workdir, "program")
        self.exe = os.path.join(self.program_dir, "ondrel")
        self.home = os.path.join(workdir, "home")
        self.files = os.path.join(workdir, "files")
        self.elsewhere = os.path.join(workdir, "elsewhere")
        bin_dir = os.path.join(workdir, "bin")
        for d in (self.program_dir, self.home, self.files, self.elsewhere, bin_dir):
            os.makedirs(d)
        shutil.copy2(EXE, self.exe)
        self.launch_log = os.path.join(workdir, "launches.log")
        open(self.launch_log, "w").close()
        self.opener = os.path.join(bin_dir, "xdg-open")
        write_executable(self.opener, RECORDER)
        self.recorder = os.path.join(self.files, "recorder")
        write_executable(self.recorder, RECORDER)

        self.env = dict(desktop.env)
        self.env.update({"HOME": self.home, "PATH": bin_dir + os.pathsep + self.env["PATH"],
                         "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
                         "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
                         "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
                         "ONDREL_E2E_LAUNCH_LOG": self.launch_log})
        self.process = None
        self.window = None
        self.origin = None
        self.layout = None
        self.runs = 0

    def move_to(self, desktop):
        """The next start is on `desktop` (another display): the same program folder and home,
        as after a restart of the X server with another screen."""
        self.desktop = desktop
        for key in ("DISPLAY", "XDG_RUNTIME_DIR", "TMPDIR"):
            self.env[key] = desktop.env[key]

    def set_opener_status(self, status):
        """From now on the recording xdg-open ends with `status` (0: the target was opened).
        A new file in its place: a shell still reading the old one reads on in that one."""
        write_executable(self.opener + ".new", recorder(status))
        os.replace(self.opener + ".new", self.opener)

    @property
    def database(self):
        return os.path.join(self.program_dir, "line.db")

    def start(self):
        self.runs += 1
        self.process = self.desktop.spawn([self.exe], "ondrel-%d.log" % self.runs, env=self.env,
                                          cwd=self.elsewhere)
        self.window = self.desktop.wait_window(TITLE)
        x, y, _, _ = self.desktop.geometry(self.window)
        self.origin = (x, y)
        self.layout = Layout.calibrate(self.desktop, self.origin)
        return self

    def refresh_origin(self):
        x, y, _, _ = self.desktop.geometry(self.window)
        self.origin = (x, y)

    def at(self, point):
        """A point of the window (see Layout) in screen coordinates."""
        return (self.origin[0] + point[0], self.origin[1] + point[1])

    def rect(self, rect):
        x, y, w, h = rect
        return (self.origin[0] + x, self.origin[1] + y, w, h)

    def click(self, point, button=1, repeat=1):
        self.desktop.click(*self.at(point), button=button, repeat=repeat)

    def shown_page(self):
        """The page the window shows, as the screen tells it: n while tab n looks checked and
        the page agrees (the category page, 1, begins with a header row; the others show
        none), "search" while no tab looks checked and no header row shows. None while the
        window is between two: it draws the tab row and the page one after the other, and a
        picture may catch one drawn and the other not yet."""
        self.desktop.park_pointer()  # a tab under the pointer shows a third colour
        shot = self.desktop.screenshot()
        layout = self.layout

        def shows(rect, colour):
            x, y, w, h = self.rect(rect)
            return any(near(shot.pixel(x + dx, y + dy), colour)
                       for dy in range(h) for dx in range(w))

        looks = []
        for n in range(1, 5):
            plain = shows(layout.tab_rect(n), layout.TAB_PLAIN)
            checked = shows(layout.tab_rect(n), layout.TAB_CHECKED)
            if plain == checked:
                return None
            looks.append(checked)
        x, y = self.at((150, layout.page_top + layout.HEADER_HEIGHT - 1))
        header_row = near(shot.pixel(x, y), layout.HEADER_LINE)
        checked = [n for n, look in enumerate(looks, start=1) if look]
        if not checked and not header_row:
            return "search"
        if len(checked) == 1 and header_row == (checked[0] == 1):
            return checked[0]
        return None

    def wait_exit(self):
        try:
            return self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise E2EFailure("ondrel did not end")

    # ---- what it stored ----

    def query(self, sql, *params):
        connection = sqlite3.connect("file:%s?mode=ro" % self.database, uri=True)
        try:
            return connection.execute(sql, params).fetchall()
        finally:
            connection.close()

    def items(self):
        return self.query("SELECT ID, name, cid, icon, type, filepath FROM line_next ORDER BY ID")

    # ---- what it launched ----

    def launches(self):
        with open(self.launch_log, encoding="utf-8") as f:
            text = f.read()
        records = []
        for block in text.split("end\n"):
            lines = block.split("\n")
            if not lines[0].startswith("begin "):
                continue
            tool = lines[0][len("begin "):]
            cwd = lines[1][len("cwd "):]
            args = [line[len("arg "):] for line in lines[2:] if line.startswith("arg ")]
            records.append(Launch(tool, cwd, args))
        return records

    def wait_launches(self, count):
        """Every launch recorded so far, once there are at least `count`."""
        def enough():
            records = self.launches()
            return records if len(records) >= count else None
        return wait_until(enough, "%d launch(es) to be recorded" % count)


def write_executable(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


# ---- web pages for the title lookup ----

GB2312_TITLE = "测试页面"
UTF8_TITLE = "Ondrel 中文测试页"
SLOW_TITLE = "慢网页"
GB2312_BODY = ("这是一个用于测试的中文网页，内容使用简体中文书写。"
               "我们需要足够长的正文，让字符编码检测程序能够可靠地识别出这是国标编码的文本。"
               "启动器会读取网页的标题，并把它作为新项目的名称显示在图标下面。"
               "北京、上海、广州和深圳都是中国的大城市，每天都有很多人在这里工作和学习。") * 4


def page(title, body):
    head = "<title>%s</title>" % title if title is not None else ""
    return ("<!DOCTYPE html>\n<html>\n<head>\n%s\n</head>\n<body>\n<p>%s</p>\n</body>\n</html>\n"
            % (head, body))


class WebServer:
    """Serves the test pages on 127.0.0.1 and remembers every request's path and User-Agent."""

    PAGES = {
        "/gb2312.html": (page(GB2312_TITLE, GB2312_BODY).encode("gb2312"),
                         "text/html; charset=gb2312"),
        "/utf8.html": (page(UTF8_TITLE, "简体中文的网页正文。" * 20).encode("utf-8"),
                       "text/html; charset=utf-8"),
        "/notitle.html": (page(None, "A page without a title element.").encode("ascii"),
                          "text/html"),
        "/slow.html": (page(SLOW_TITLE, "这个网页过三秒才回答。").encode("utf-8"),
                       "text/html; charset=utf-8"),
    }
    # Seconds each request for the path waits before its answer: a slow server.
    DELAYS = {"/slow.html": 3.0}

    def __init__(self):
        self.requests = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests.append((self.path, self.headers.get("User-Agent")))
                time.sleep(server.DELAYS.get(self.path, 0))
                body, kind = server.PAGES.get(self.path, (b"not here", "text/plain"))
                self.send_response(200 if self.path in server.PAGES else 404)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.httpd.server_address[1], path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


# ---- small pictures of our own ----

def write_png(path, width, height, pixel):
    """Writes an 8-bit RGBA PNG whose pixel (x, y) is pixel(x, y) = (r, g, b, a)."""
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))
                    for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(26)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise E2EFailure(path + " is not a PNG file")
    width, height, depth, colour = struct.unpack(">IIBB", head[16:26])
    return width, height, depth, colour
