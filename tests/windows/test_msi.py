# Tests the Windows installer under Wine: packaging/windows/ondrel.wxs, as scripts/windows.sh
# builds it.
"""The installer as a user meets it, in a Wine prefix of its own: `msiexec /i` installs the
program for this user alone into %LOCALAPPDATA%\\Programs\\Ondrel, with every file of the
portable folder, a Start-menu shortcut to it and an entry in the list of installed programs;
started from there, the program keeps line.db in the user's %LOCALAPPDATA%\\ondrel; a newer
build installed over it replaces it in place and the user's items stay; `msiexec /x` removes
every file it installed and leaves the user's data.

Run by scripts/windows.sh after it made the installer (the stages all and installer), which
passes the paths in the environment:
  ONDREL_MSI, ONDREL_MSI_VERSION               the installer and its version
  ONDREL_NEWER_MSI, ONDREL_NEWER_MSI_VERSION   the same folder as a newer version
  ONDREL_PORTABLE_DIR                          the portable folder the installers hold
  ONDREL_LNKINFO                               tests/windows/lnkinfo.exe of the build
  ONDREL_MSI_ICON                              the program's icon the installers hold
  ONDREL_WINE_PREFIX_TEMPLATE                  the tests' ready prefix, copied when present
  ONDREL_MSI_KEEP=1                            keep the test's folder (prefix, logs)
"""

import filecmp
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from e2e_harness import Desktop, E2EFailure, stop, wait_until  # noqa: E402

MSI = os.environ.get("ONDREL_MSI", "")
VERSION = os.environ.get("ONDREL_MSI_VERSION", "")
NEWER_MSI = os.environ.get("ONDREL_NEWER_MSI", "")
NEWER_VERSION = os.environ.get("ONDREL_NEWER_MSI_VERSION", "")
PORTABLE = os.environ.get("ONDREL_PORTABLE_DIR", "")
LNKINFO = os.environ.get("ONDREL_LNKINFO", "")
PREFIX_TEMPLATE = os.environ.get("ONDREL_WINE_PREFIX_TEMPLATE", "")
ICON = os.environ.get("ONDREL_MSI_ICON", "")

MARKER = "ondrel-installed.txt"
UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
PRODUCTS_KEY = "Software\\Microsoft\\Installer\\Products\\"
# A fresh prefix starts its services before the first window shows.
WINE_START = 90.0
ITEM = ("记事本", "C:\\windows\\notepad.exe")


def log(text):
    print("test_msi: " + text, flush=True)


def files_under(folder):
    """The files below `folder`, as paths relative to it with forward slashes."""
    found = set()
    for directory, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(directory, name), folder).replace(os.sep, "/"))
    return found


def read_registry(path):
    """The keys of a Wine registry file (user.reg, system.reg): each key's name, lower case,
    to its string and number values (names lower case too); other kinds of value are left
    out."""
    keys = {}
    values = None
    if not os.path.isfile(path):
        return keys
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            section = re.match(r"^\[(.*)\]", line)
            if section:
                values = keys.setdefault(section.group(1).replace("\\\\", "\\").lower(), {})
                continue
            value = re.match(r'^(?:"((?:[^"\\]|\\.)*)"|@)=(?:"((?:[^"\\]|\\.)*)"|dword:(\w+))$',
                             line)
            if value and values is not None:
                name = (value.group(1) or "").replace("\\\\", "\\").replace('\\"', '"').lower()
                if value.group(2) is not None:
                    values[name] = value.group(2).replace("\\\\", "\\").replace('\\"', '"')
                else:
                    values[name] = int(value.group(3), 16)
    return keys


def items(database):
    connection = sqlite3.connect("file:%s?mode=ro" % database, uri=True)
    try:
        return connection.execute("SELECT name, filepath FROM line_next ORDER BY ID").fetchall()
    finally:
        connection.close()


def add_item(database):
    """One item of the user's, as a drop would store it, in the first category."""
    connection = sqlite3.connect(database)
    try:
        connection.execute("INSERT INTO line_next (name, cid, icon, type, filepath) "
                           "SELECT ?, MIN(ID), '', 1, ? FROM Line", ITEM)
        connection.commit()
    finally:
        connection.close()


class Prefix:
    """A Wine prefix of the test's own: a copy of the tests' ready one, or a new one."""

    def __init__(self, workdir):
        self.path = os.path.join(workdir, "wineprefix")
        self.workdir = workdir
        home = os.path.join(workdir, "home")
        os.makedirs(home)
        # No Linux menu entries for the shortcut (winemenubuilder would write them into the
        # real home); no DLL of the build on any path: the installed folder has its own.
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith("WINE") and k != "DISPLAY"}
        self.env.update({"WINEPREFIX": self.path, "WINEDEBUG": "-all", "HOME": home,
                         "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d"})

    def make(self):
        if PREFIX_TEMPLATE and os.path.isfile(os.path.join(PREFIX_TEMPLATE, ".ondrel-ready")):
            shutil.copytree(PREFIX_TEMPLATE, self.path, symlinks=True)
        else:
            log("no ready prefix at %r: making one" % PREFIX_TEMPLATE)
            self.run(["wineboot", "-i"], timeout=600)
        self.settle()
        users = os.path.join(self.path, "drive_c", "users")
        names = [n for n in os.listdir(users) if n != "Public" and
                 os.path.isdir(os.path.join(users, n)) and not os.path.islink(os.path.join(users, n))]
        if len(names) != 1:
            raise E2EFailure("expected one user in the prefix, found %s" % names)
        self.user = names[0]
        self.profile = os.path.join(users, self.user)
        self.local = os.path.join(self.profile, "AppData", "Local")

    def run(self, args, timeout=300, env=None):
        result = subprocess.run(args, env=env or self.env, cwd=self.workdir,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
        out = result.stdout.decode("utf-8", "replace")
        if result.returncode != 0:
            raise E2EFailure("%s ended with %d: %s" % (" ".join(args), result.returncode,
                                                       (out + result.stderr.decode(
                                                           "utf-8", "replace")).strip()[-2000:]))
        return out

    def settle(self):
        """Waits for the prefix's server to end, which writes the registry to its files."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)

    def end(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def windows(self, path):
        """The Windows path of a file inside the prefix's drive C:."""
        drive_c = os.path.join(self.path, "drive_c")
        return "C:\\" + os.path.relpath(path, drive_c).replace("/", "\\")

    def unix(self, path):
        """The file of a Windows path on the prefix's drive C:."""
        if not path[:3].lower() == "c:\\":
            raise E2EFailure("not on drive C: %r" % path)
        return os.path.join(self.path, "drive_c", *path[3:].split("\\"))

    def msiexec(self, action, msi, name):
        log("msiexec %s %s" % (action, os.path.basename(msi)))
        self.run(["wine", "msiexec", action, "Z:" + msi.replace("/", "\\"), "/qn",
                  "/l*v", "Z:" + os.path.join(self.workdir, name + ".log").replace("/", "\\")])
        self.settle()

    def registry(self):
        keys = read_registry(os.path.join(self.path, "user.reg"))
        keys.update(read_registry(os.path.join(self.path, "system.reg")))
        return keys


class InstallerUnderWine(unittest.TestCase):
    def setUp(self):
        missing = [tool for tool in ("wine", "wineserver", "Xvfb") if not shutil.which(tool)]
        missing += [name for name in (MSI, NEWER_MSI, LNKINFO, ICON) if not os.path.isfile(name)]
        if missing or not os.path.isdir(PORTABLE):
            self.fail("missing: %s" % (missing or [PORTABLE]))
        self.workdir = tempfile.mkdtemp(prefix="ondrel-msi-")
        # ONDREL_MSI_KEEP=1 keeps the prefix and msiexec's logs for a look afterwards.
        if os.environ.get("ONDREL_MSI_KEEP") != "1":
            self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)
        else:
            log("keeping " + self.workdir)
        self.prefix = Prefix(self.workdir)
        self.addCleanup(self.prefix.end)

    # --- what the installation left --------------------------------------------------------

    @property
    def install_dir(self):
        return os.path.join(self.prefix.local, "Programs", "Ondrel")

    @property
    def exe(self):
        return os.path.join(self.install_dir, "ondrel.exe")

    @property
    def database(self):
        return os.path.join(self.prefix.local, "ondrel", "line.db")

    @property
    def shortcut(self):
        return os.path.join(self.prefix.profile, "AppData", "Roaming", "Microsoft", "Windows",
                            "Start Menu", "Programs", "Ondrel.lnk")

    def entries(self):
        """The installed programs named Ondrel, as the list of installed programs has them."""
        return {key: values for key, values in self.prefix.registry().items()
                if UNINSTALL_KEY.lower() in key and values.get("displayname") == "Ondrel"}

    def check_installed(self, version):
        self.assertEqual(files_under(self.install_dir), files_under(PORTABLE) | {MARKER})
        mismatched = [name for name in files_under(PORTABLE)
                      if not filecmp.cmp(os.path.join(PORTABLE, name),
                                         os.path.join(self.install_dir, name), shallow=False)]
        self.assertEqual(mismatched, [])
        entries = self.entries()
        self.assertEqual(len(entries), 1, "one entry in the installed programs: %s" % entries)
        entry = next(iter(entries.values()))
        self.assertEqual(entry.get("displayversion"), version)
        self.assertEqual(entry.get("publisher"), "The Ondrel developers")
        log("the installed programs' entry: %s" % entry)
        return entry

    def product_icon(self):
        products = [values for key, values in self.prefix.registry().items()
                    if key.startswith(PRODUCTS_KEY.lower()) and
                    values.get("productname") == "Ondrel"]
        self.assertEqual(len(products), 1, products)
        return products[0].get("producticon", "")

    def read_shortcut(self):
        """What lnkinfo.exe reads in the Start-menu shortcut. It runs beside the installed
        folder's DLLs (copied), so that the installed folder itself gains no file."""
        tools = os.path.join(self.workdir, "tools")
        shutil.rmtree(tools, ignore_errors=True)
        os.makedirs(tools)
        shutil.copy(LNKINFO, tools)
        for name in os.listdir(self.install_dir):
            if name.lower().endswith(".dll"):
                shutil.copy(os.path.join(self.install_dir, name), tools)
        out = self.prefix.run(["wine", os.path.join(tools, "lnkinfo.exe"),
                               self.prefix.windows(self.shortcut)])
        # Wine's shell writes each string of a link with its terminating NUL counted in: the
        # reader must drop it, so none is stripped here.
        return {key: value for key, value in
                (line.split(": ", 1) for line in out.splitlines() if ": " in line)}

    def start(self, desktop, target):
        """Starts the shortcut's target as the Start menu does, in its working folder, on
        `desktop`; returns once line.db is in the user's folder."""
        env = dict(self.prefix.env, DISPLAY=desktop.display)
        with open(os.path.join(self.workdir, "ondrel-wine.log"), "ab") as out:
            process = subprocess.Popen(["wine", target], env=env, cwd=self.install_dir,
                                       stdin=subprocess.DEVNULL, stdout=out, stderr=out)
        try:
            def made():
                if process.poll() is not None:
                    raise E2EFailure("ondrel.exe ended with %d before making line.db"
                                     % process.returncode)
                return os.path.isfile(self.database)

            wait_until(made, "line.db in %LOCALAPPDATA%\\ondrel", timeout=WINE_START,
                       interval=0.2)
        finally:
            stop(process)
            self.prefix.settle()

    # --- the scenario ----------------------------------------------------------------------

    def test_install_start_upgrade_uninstall(self):
        log("preparing the Wine prefix")
        self.prefix.make()
        self.assertFalse(os.path.exists(self.database))

        self.prefix.msiexec("/i", MSI, "install")
        self.check_installed(VERSION)
        # The list's icon (the product's, as the installer registers it) is the program's,
        # copied where the uninstall still finds it.
        icon = self.product_icon()
        self.assertTrue(filecmp.cmp(self.prefix.unix(icon), ICON, shallow=False), icon)

        link = self.read_shortcut()
        log("the Start-menu shortcut: %s" % link)
        self.assertEqual(link["target"].lower(), self.prefix.windows(self.exe).lower())
        self.assertEqual(link["working folder"].lower().rstrip("\\"),
                         self.prefix.windows(self.install_dir).lower())
        self.assertEqual(link["icon"].lower(), icon.lower())

        version = self.prefix.run(["wine", self.exe, "--version"])
        self.assertIn("Ondrel %s" % VERSION, version)
        data = self.prefix.windows(os.path.dirname(self.database))
        self.assertIn("data: %s (the user's own: an installed launcher)" % data, version)

        desktop = Desktop(self.workdir)
        self.addCleanup(desktop.close)
        log("starting the shortcut's target on " + desktop.display)
        self.start(desktop, link["target"])
        self.assertFalse(os.path.exists(os.path.join(self.install_dir, "line.db")))
        add_item(self.database)
        before = items(self.database)
        self.assertIn(ITEM, before)

        self.prefix.msiexec("/i", NEWER_MSI, "upgrade")
        self.check_installed(NEWER_VERSION)
        self.assertEqual(self.read_shortcut()["target"].lower(),
                         self.prefix.windows(self.exe).lower())
        self.assertEqual(items(self.database), before)
        # The upgraded program reads the same items where they were.
        log("starting the upgraded program")
        self.start(desktop, self.exe)
        self.assertEqual(items(self.database), before)

        self.prefix.msiexec("/x", NEWER_MSI, "uninstall")
        self.assertFalse(os.path.exists(self.install_dir),
                         "left behind: %s" % (os.path.isdir(self.install_dir) and
                                              sorted(files_under(self.install_dir))))
        self.assertFalse(os.path.exists(self.shortcut))
        self.assertEqual(self.entries(), {})
        self.assertNotIn("software\\ondrel\\ondrel", self.prefix.registry())
        self.assertEqual(items(self.database), before)


if __name__ == "__main__":
    unittest.main()
