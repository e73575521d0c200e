"""Drives the real ondrel as a native Wayland client, under a headless sway of its own.

A WaylandDesktop is one sway compositor with no screen and no input devices, started by the
test as an unprivileged user (sway refuses to run as root), with one 1280 x 800 output. It
offers what the X11 Desktop offers, so that the same Launcher and Layout work on it:

- windows and their places come from sway's own tree (`swaymsg -t get_tree`);
- the pointer is a virtual pointer of ours (the compositor's virtual pointer protocol, spoken
  over the socket with the standard library): sway has no pointer until a device exists, and
  a pointer that moves while a button is held must come from a device, not from a command;
- the screen is read with grim, and the screen helper reads grim's pictures.

Each program started here is a Wayland client (QT_QPA_PLATFORM=wayland, WAYLAND_DISPLAY the
compositor's socket) and has no X display. The launcher runs with WAYLAND_DEBUG=client: its log
then holds every request it made, such as a minimise, which sway does not act on.
"""

import glob
import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import time

from e2e_harness import (DRAG_SOURCE, EXE, SCREEN, TIMEOUT, Desktop, E2EFailure, Screenshot,
                         path, stop, wait_until)

OUTPUT = (1280, 800)
# sway will not run as root; nobody runs it instead.
UNPRIVILEGED = 65534
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}  # left, middle, right as Linux input codes


def missing_tools():
    """What this machine lacks to run a Wayland scenario; empty when everything is there."""
    missing = [tool for tool in ("sway", "swaymsg", "grim") if not shutil.which(tool)]
    if os.geteuid() == 0 and not shutil.which("setpriv"):
        missing.append("setpriv")
    if not glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so") and \
            not glob.glob("/usr/lib/qt6/plugins/platforms/libqwayland-generic.so"):
        missing.append("Qt's Wayland plug-in (qt6-wayland)")
    for name, path in (("ondrel", EXE), ("drag source", DRAG_SOURCE), ("screen helper", SCREEN)):
        if not path or not os.access(path, os.X_OK):
            missing.append(name)
    return missing


class VirtualPointer:
    """A pointer device of our own on the compositor's seat, through the wlroots virtual
    pointer protocol (zwlr_virtual_pointer_manager_v1), written on the socket directly."""

    DISPLAY, REGISTRY, SYNC, MANAGER, POINTER, SYNC2 = 1, 2, 3, 4, 5, 6

    def __init__(self, path):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.settimeout(TIMEOUT)
        self.socket.connect(path)
        self.epoch = time.monotonic()
        self._send(self.DISPLAY, 1, struct.pack("=I", self.REGISTRY))  # get_registry
        self._send(self.DISPLAY, 0, struct.pack("=I", self.SYNC))  # sync
        manager = None
        for obj, opcode, body in self._events(until=self.SYNC):
            if obj == self.REGISTRY and opcode == 0:  # global(name, interface, version)
                name, length = struct.unpack("=II", body[:8])
                if body[8:8 + length - 1] == b"zwlr_virtual_pointer_manager_v1":
                    manager = name
        if manager is None:
            raise E2EFailure("the compositor offers no virtual pointer")
        interface = b"zwlr_virtual_pointer_manager_v1\0"
        self._send(self.REGISTRY, 0,  # bind(name, interface, version, id)
                   struct.pack("=II", manager, len(interface)) + interface +
                   b"\0" * (-len(interface) % 4) + struct.pack("=II", 1, self.MANAGER))
        # create_virtual_pointer(seat: none, the default seat; id)
        self._send(self.MANAGER, 0, struct.pack("=II", 0, self.POINTER))
        self._send(self.DISPLAY, 0, struct.pack("=I", self.SYNC2))
        for obj, opcode, body in self._events(until=self.SYNC2):
            if obj == self.DISPLAY and opcode == 0:  # error
                raise E2EFailure("the compositor refused the virtual pointer")

    def _send(self, obj, opcode, payload=b""):
        self.socket.sendall(struct.pack("=II", obj, ((8 + len(payload)) << 16) | opcode) +
                            payload)

    def _events(self, until):
        data = b""
        while True:
            chunk = self.socket.recv(65536)
            if not chunk:
                raise E2EFailure("the compositor closed the virtual pointer's connection")
            data += chunk
            while len(data) >= 8:
                obj, word = struct.unpack("=II", data[:8])
                size = word >> 16
                if len(data) < size:
                    break
                body, data = data[8:size], data[size:]
                yield obj, word & 0xFFFF, body
                if obj == until:
                    return

    def _time(self):
        return int((time.monotonic() - self.epoch) * 1000) & 0xFFFFFFFF

    def move(self, x, y):
        # motion_absolute(time, x, y, x_extent, y_extent), then frame
        self._send(self.POINTER, 1, struct.pack("=IIIII", self._time(), x, y, *OUTPUT))
        self._send(self.POINTER, 4)

    def button(self, button, pressed):
        # button(time, button, state), then frame
        self._send(self.POINTER, 2, struct.pack("=III", self._time(), BUTTONS[button],
                                                1 if pressed else 0))
        self._send(self.POINTER, 4)

    def close(self):
        self.socket.close()


class WaylandDesktop(Desktop):
    """A headless sway of our own, and the means to act on it as a user does."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.processes = []
        self._shots = 0
        self.pointer = None
        # The compositor's folder belongs to the user that runs it: outside the scenario's
        # folder, which only root may enter.
        self.home = tempfile.mkdtemp(prefix="ondrel-sway-")
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        config = os.path.join(self.home, "config")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 resolution %dx%d\nxwayland disable\n" % OUTPUT)
        os.chmod(config, 0o644)
        command = ["sway", "-c", config]
        if os.geteuid() == 0:
            for path in (self.home, runtime):
                os.chown(path, UNPRIVILEGED, UNPRIVILEGED)
            command = ["setpriv", "--reuid=%d" % UNPRIVILEGED, "--regid=%d" % UNPRIVILEGED,
                       "--clear-groups"] + command
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                       "XDG_RUNTIME_DIR": runtime, "WLR_BACKENDS": "headless",
                       "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
                       "LC_ALL": "C.UTF-8"}
        with open(os.path.join(workdir, "sway.log"), "wb") as log:
            self.sway = subprocess.Popen(command, env=environment, cwd=self.home,
                                         stdin=subprocess.DEVNULL, stdout=log, stderr=log)

        def sockets():
            if self.sway.poll() is not None:
                raise E2EFailure("sway ended at once (see sway.log)")
            names = os.listdir(runtime)
            displays = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return (displays[0], ipc[0]) if displays and ipc else None

        display, ipc = wait_until(sockets, "sway's sockets")
        self.socket_path = os.path.join(runtime, display)
        self.swaysock = os.path.join(runtime, ipc)
        wait_until(lambda: self.swaymsg("-t", "get_outputs", check=False).returncode == 0,
                   "sway to answer")

        # The programs' own runtime folder, as the X11 desktop gives them.
        own_runtime = os.path.join(workdir, "runtime")
        os.makedirs(own_runtime, mode=0o700)
        temporary = os.path.join(workdir, "tmp")
        os.makedirs(temporary, mode=0o700)
        self.env = {key: value for key, value in os.environ.items()
                    if key.lower() not in ("http_proxy", "https_proxy", "all_proxy", "no_proxy",
                                           "session_manager", "dbus_session_bus_address",
                                           "qt_qpa_platformtheme", "display", "wayland_display",
                                           "wayland_socket", "xdg_session_type", "swaysock", "language")}
        self.env.update({"WAYLAND_DISPLAY": self.socket_path, "QT_QPA_PLATFORM": "wayland",
                         "XDG_RUNTIME_DIR": own_runtime, "TMPDIR": temporary,
                         "LC_ALL": "C.UTF-8", "NO_PROXY": "*", "no_proxy": "*"})
        self.pointer = VirtualPointer(self.socket_path)
        self.pointer_at = None

    def close(self):
        for process in reversed(self.processes):
            stop(process)
        if self.pointer:
            self.pointer.close()
        stop(self.sway)
        shutil.rmtree(self.home, ignore_errors=True)

    def swaymsg(self, *args, check=True):
        result = subprocess.run(["swaymsg", "-s", self.swaysock] + list(args),
                                capture_output=True, text=True, timeout=60)
        if check and result.returncode != 0:
            raise E2EFailure("swaymsg %s failed: %s" % (" ".join(args), result.stdout.strip()))
        return result

    # ---- windows ----

    def views(self):
        """Every client window in sway's tree, with how it is laid out ("con" tiled,
        "floating_con" floating)."""
        found = []

        def walk(node):
            if node.get("pid"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(self.swaymsg("-t", "get_tree").stdout))
        return found

    def view(self, window):
        return next((v for v in self.views() if v["id"] == window), None)

    def find_windows(self, name, visible=True):
        return [v["id"] for v in self.views()
                if v.get("name") == name and (v.get("visible") or not visible)]

    def geometry(self, window):
        """Where the client's own surface is (without any frame of the compositor's)."""
        node = self.view(window)
        if node is None:
            raise E2EFailure("no window %s" % window)
        rect, inner = node["rect"], node["window_rect"]
        return (rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"],
                inner["height"])

    # ---- pointer ----

    def move(self, x, y):
        self.pointer.move(x, y)
        self.pointer_at = (x, y)
        time.sleep(0.03)

    def click(self, x, y, button=1, repeat=1):
        self.move(x, y)
        time.sleep(0.1)
        for _ in range(repeat):
            self.pointer.button(button, True)
            time.sleep(0.05)
            self.pointer.button(button, False)
            time.sleep(0.08)

    def park_pointer(self):
        self.move(OUTPUT[0] - 10, OUTPUT[1] - 10)

    def press_drag(self, start, end, button=1, hold=None, step=20, after_first=None):
        """Presses at `start`, moves in steps of `step` pixels to `end` and releases there;
        `after_first`, when given, is called once the pointer has made its first step."""
        if hold:
            raise E2EFailure("the Wayland desktop has no keyboard to hold %s with" % hold)
        self.move(*start)
        time.sleep(0.2)
        self.pointer.button(button, True)
        time.sleep(0.2)
        for i, (x, y) in enumerate(path(start, end, step)):
            self.move(x, y)
            if i == 0 and after_first:
                after_first()
        time.sleep(0.3)
        self.pointer.button(button, False)
        time.sleep(0.1)

    def drag_source_point(self, title):
        """sway tiles the drag source, whatever size it asks for: float it in the top right
        corner, clear of the launcher, and press in its middle."""
        window = self.wait_window(title)
        self.swaymsg("[con_id=%d] floating enable, resize set 200 200, move position 1040 40"
                     % window)

        def floating():
            node = self.view(window)
            if not node or node["type"] != "floating_con":
                return None
            x, y, w, h = self.geometry(window)
            return (x + w // 2, y + h // 2) if x >= 1000 else None

        return wait_until(floating, "the drag source to float in the corner")

    # ---- reading the screen ----

    def _grim(self, *args):
        result = subprocess.run(["grim"] + list(args), env=self.env, capture_output=True,
                                text=True, timeout=60)
        if result.returncode != 0:
            raise E2EFailure("grim failed: " + result.stderr.strip())

    def screenshot(self):
        shot = os.path.join(self.workdir, "grim.ppm")
        self._grim("-t", "ppm", shot)
        return Screenshot(shot)

    def screen(self, *args):
        """The screen helper, on a picture of the screen that grim takes now."""
        shot = os.path.join(self.workdir, "grim.ppm")
        self._grim("-t", "ppm", shot)
        return self.run(SCREEN, "--screen", shot, *args, check=False)

    def save_png(self, path, rect=None):
        self._grim(*(["-g", "%d,%d %dx%d" % tuple(rect)] if rect else []), path)
