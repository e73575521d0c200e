#!/usr/bin/env python3
"""The installed launcher (the Debian package's /usr/bin/ondrel) on an Xvfb display of its own,
for scripts/deb.sh; not a ctest test, since it needs the package installed.

    installed_drop.py drop HOME     start it as the user whose home is HOME, drop a file from
                                    HOME on the first category, and check that it was stored
                                    in HOME's data folder and is shown
    installed_drop.py expect HOME   start it again and check that the item dropped before is
                                    still stored and shown

The drag source and the screen helper come from the build folder, as for the end-to-end
tests (ONDREL_E2E_DRAGSOURCE, ONDREL_E2E_SCREEN); ONDREL_EXE is the installed program.
"""

import os
import shutil
import sqlite3
import sys
import tempfile

import e2e_harness
from e2e_harness import Desktop, E2EFailure, Launcher, missing_tools, wait_until

FIRST_CATEGORY = "常用软件"
DROPPED = "安装 测试.txt"


class InstalledLauncher(Launcher):
    """The installed program itself, not a copy (a copy in a folder of its own would keep its
    data beside itself), for a user whose home is `home`."""

    def __init__(self, desktop, workdir, home):
        super().__init__(desktop, workdir)
        self.exe = e2e_harness.EXE
        self.home = home
        # What a login gives: no XDG_* folders set, so the program picks its defaults.
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
            self.env.pop(key, None)
        self.env["HOME"] = home

    @property
    def database(self):
        return os.path.join(self.home, ".local", "share", "ondrel", "line.db")


def stored(launcher):
    if not os.path.isfile(launcher.database):
        return []
    connection = sqlite3.connect("file:%s?mode=ro" % launcher.database, uri=True)
    try:
        return connection.execute("SELECT name, cid, filepath FROM line_next").fetchall()
    finally:
        connection.close()


def shows_count(desktop, launcher, count):
    title = "%s {%d}" % (FIRST_CATEGORY, count)
    wait_until(lambda: desktop.find_text(launcher.rect(launcher.layout.header_rect(0)), title),
               "the first category to show " + title)


def main(mode, home):
    missing = missing_tools()
    if missing:
        raise SystemExit("installed_drop: missing %s" % ", ".join(missing))
    document = os.path.join(home, "文档", DROPPED)
    workdir = tempfile.mkdtemp(prefix="ondrel-installed-")
    desktop = Desktop(workdir)
    try:
        launcher = InstalledLauncher(desktop, workdir, home)
        if mode == "drop":
            os.makedirs(os.path.dirname(document), exist_ok=True)
            with open(document, "w", encoding="utf-8") as f:
                f.write("dropped on the installed launcher\n")
            launcher.start()
            if stored(launcher):
                raise E2EFailure("a fresh user already has items: %s" % stored(launcher))
            desktop.drag(launcher.at(launcher.layout.header(0)), urls=[document],
                         landed=lambda: bool(stored(launcher)))
            wait_until(lambda: stored(launcher), "the drop to be stored in " + launcher.database)
        else:
            launcher.start()
        expected = [(os.path.splitext(DROPPED)[0], 1, document)]
        if stored(launcher) != expected:
            raise E2EFailure("stored %s, expected %s" % (stored(launcher), expected))
        shows_count(desktop, launcher, 1)
        # Asked to end by the system, it ends as its close button ends it.
        launcher.process.terminate()
        if launcher.wait_exit() != 0:
            raise E2EFailure("ondrel ended with %d" % launcher.process.returncode)
        print("installed_drop: %s: %s holds %s" % (mode, launcher.database, expected))
    except BaseException:
        for log in sorted(os.listdir(workdir)):
            if log.endswith(".log"):
                with open(os.path.join(workdir, log), errors="replace") as f:
                    sys.stderr.write("---- %s\n%s" % (log, f.read()))
        raise
    finally:
        desktop.close()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("drop", "expect"):
        raise SystemExit("usage: installed_drop.py drop|expect HOME")
    main(sys.argv[1], os.path.abspath(sys.argv[2]))
