#!/usr/bin/env python3
# Tests app/CMakeLists.txt's install rules, resources/ondrel.desktop.in, resources/ondrel.1.in,
# resources/org.ondrel.Ondrel.metainfo.xml.in and platform/datadir.cpp.
"""The launcher installed for real, from this ctest run's build folder.

    ONDREL_TEST_SOURCE_DIR=... ONDREL_TEST_BINARY_DIR=... python3 test_install.py -v

`cmake --install` into prefixes whose names hold blanks, '%', '$', quotes and a backquote: the
standard layout (bin/, the desktop entry in share/applications, the icon in the hicolor theme,
the metainfo and the manual page, all but the program and its page named by the application
ID), every file in the install manifest, a desktop entry that desktop-file-validate accepts and whose
Exec names the installed program exactly. The installed program keeps its data in the user's
own folder ($XDG_DATA_HOME/ondrel, by default ~/.local/share/ondrel), which an upgrade leaves
alone; the program in its build folder keeps it beside itself.
"""

import gzip
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
from xml.etree import ElementTree

SOURCE_DIR = os.environ.get("ONDREL_TEST_SOURCE_DIR", "")
BINARY_DIR = os.environ.get("ONDREL_TEST_BINARY_DIR", "")
VERSION = os.environ.get("ONDREL_TEST_VERSION", "")
APP_ID = "org.ondrel.Ondrel"
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
HOSTILE = 'pre fix %a $b "q" `c`'


def run(args, env=None, timeout=120, check=True):
    result = subprocess.run(args, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                            text=True, timeout=timeout)
    if check and result.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s%s" % (args, result.returncode, result.stdout,
                                                        result.stderr))
    return result


def install(prefix):
    run(["cmake", "--install", BINARY_DIR, "--prefix", prefix])
    with open(os.path.join(BINARY_DIR, "install_manifest.txt"), encoding="utf-8") as f:
        return f.read().splitlines()


def desktop_values(path):
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith(("#", "[")):
                key, value = line.rstrip("\n").split("=", 1)
                values[key] = value
    return values


def unescape_string(value):
    """A desktop entry's string escapes: \\s \\n \\t \\r \\\\."""
    out, i = [], 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value):
            out.append({"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(
                value[i + 1], "\\" + value[i + 1]))
            i += 2
        else:
            out.append(value[i])
            i += 1
    return "".join(out)


def exec_arguments(value):
    """The arguments of an Exec value, read as a desktop environment reads them."""
    text, args, current, quoted, i, started = unescape_string(value), [], [], False, 0, False
    while i < len(text):
        c = text[i]
        if quoted:
            if c == "\\" and i + 1 < len(text) and text[i + 1] in '"`$\\':
                current.append(text[i + 1])
                i += 2
                continue
            if c == '"':
                quoted = False
            else:
                current.append(c)
        elif c == '"':
            quoted, started = True, True
        elif c == " ":
            if current or started:
                args.append("".join(current))
            current, started = [], False
        else:
            current.append(c)
        i += 1
    if current or started:
        args.append("".join(current))
    # "%%" is a literal percent sign; a lone "%" starts a field code.
    return [a.replace("%%", "%") for a in args]


def user_env(home, data_home=None):
    env = {k: v for k, v in os.environ.items()
           if k not in ("XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY")}
    env.update(HOME=home, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=home, LC_ALL="C.UTF-8")
    if data_home:
        env["XDG_DATA_HOME"] = data_home
    return env


def wait_for(path, process, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.isfile(path):
            return True
        if process.poll() is not None:
            return False
        time.sleep(0.1)
    return False


class StandardInstallation(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="ondrel-install-")
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)
        self.prefix = os.path.join(self.tmp, HOSTILE)
        self.home = os.path.join(self.tmp, "home")
        os.makedirs(self.home, mode=0o700)
        self.manifest = install(self.prefix)
        self.program = os.path.join(self.prefix, "bin", "ondrel")

    def test_files_and_manifest(self):
        entry = os.path.join(self.prefix, "share", "applications", APP_ID + ".desktop")
        metainfo = os.path.join(self.prefix, "share", "metainfo", APP_ID + ".metainfo.xml")
        manual = os.path.join(self.prefix, "share", "man", "man1", "ondrel.1.gz")
        expected = [self.program, entry, metainfo, manual] + [
            os.path.join(self.prefix, "share", "icons", "hicolor", "%dx%d" % (s, s), "apps",
                         APP_ID + ".png") for s in ICON_SIZES]
        for path in expected:
            self.assertTrue(os.path.isfile(path), path)
        installed = sorted(os.path.join(d, f) for d, _, files in os.walk(self.prefix)
                           for f in files)
        self.assertEqual(installed, sorted(expected), "exactly these files are installed")
        self.assertEqual(sorted(self.manifest), installed, "the manifest lists every file")
        # Each icon is square at the size of its folder (PNG header: width, height).
        for size in ICON_SIZES:
            path = os.path.join(self.prefix, "share", "icons", "hicolor", "%dx%d" % (size, size),
                                "apps", APP_ID + ".png")
            with open(path, "rb") as f:
                header = f.read(24)
            self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual((int.from_bytes(header[16:20], "big"),
                              int.from_bytes(header[20:24], "big")), (size, size), path)

    def test_desktop_entry_names_the_program(self):
        entry = os.path.join(self.prefix, "share", "applications", APP_ID + ".desktop")
        if not shutil.which("desktop-file-validate"):
            self.fail("desktop-file-validate is missing (package desktop-file-utils)")
        result = run(["desktop-file-validate", entry], check=False)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        values = desktop_values(entry)
        self.assertEqual(exec_arguments(values["Exec"]), [self.program])
        self.assertEqual(values["Icon"], APP_ID)

    def test_data_lives_in_the_users_folder_and_survives_an_upgrade(self):
        # --version says where, and the program puts line.db there, not beside itself.
        for data_home, folder in ((None, os.path.join(self.home, ".local", "share", "ondrel")),
                                  (os.path.join(self.tmp, "data home"),
                                   os.path.join(self.tmp, "data home", "ondrel"))):
            with self.subTest(XDG_DATA_HOME=data_home):
                env = user_env(self.home, data_home)
                result = run([self.program, "--version"], env)
                self.assertEqual(result.stdout, "Ondrel %s\ndata: %s (the user's own: an "
                                 "installed launcher)\n" % (VERSION, folder))
                process = subprocess.Popen([self.program, "ignored", "-x"], env=env,
                                           cwd=self.tmp, stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                try:
                    made = wait_for(os.path.join(folder, "line.db"), process)
                finally:
                    process.kill()
                    _, err = process.communicate(timeout=30)
                self.assertTrue(made, "no line.db in %s: %s" % (folder, err))
        self.assertEqual(sorted(os.listdir(os.path.join(self.prefix, "bin"))), ["ondrel"])
        database = os.path.join(self.home, ".local", "share", "ondrel", "line.db")
        with open(database, "rb") as f:
            before = f.read()
        install(self.prefix)
        with open(database, "rb") as f:
            self.assertEqual(f.read(), before, "an upgrade keeps the user's data")

    def test_metainfo_and_manual_page_follow_the_program(self):
        metainfo = os.path.join(self.prefix, "share", "metainfo", APP_ID + ".metainfo.xml")
        if not shutil.which("appstreamcli"):
            self.fail("appstreamcli is missing (package appstream)")
        result = run(["appstreamcli", "validate", "--no-net", metainfo], check=False)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotRegex(result.stdout, r"(?m)^[EW]:", "no error and no warning")
        root = ElementTree.parse(metainfo).getroot()
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.findtext("launchable"), APP_ID + ".desktop")
        self.assertEqual([r.get("version") for r in root.iter("release")], [VERSION])
        summaries = {s.get(XML_LANG) for s in root.findall("summary")}
        self.assertEqual(summaries, {None, "zh_CN"}, "English and Chinese")

        with gzip.open(os.path.join(self.prefix, "share", "man", "man1", "ondrel.1.gz"),
                       "rt", encoding="utf-8") as f:
            page = f.read()
        self.assertIn('"Ondrel %s"' % VERSION, page.splitlines()[0])
        # Every option --help names is in the page, so that the page cannot fall behind.
        usage = run([self.program, "--help"], user_env(self.home)).stdout
        options = sorted(set(re.findall(r"(?m)^  (--[a-z]+)", usage)))
        self.assertIn("--restore", options)
        for option in options:
            self.assertTrue(option.replace("-", "\\-") in page, "the page lacks " + option)

    def test_upgrade_over_an_entry_of_the_older_name(self):
        # Installations made before the entry took the application ID's name carry
        # ondrel.desktop and ondrel.png icons: an upgrade removes them when they run this
        # program, lest the menu list it twice, and leaves another program's entry alone.
        applications = os.path.join(self.prefix, "share", "applications")
        entry = os.path.join(applications, APP_ID + ".desktop")
        older = os.path.join(applications, "ondrel.desktop")
        older_icons = [os.path.join(self.prefix, "share", "icons", "hicolor", "%dx%d" % (s, s),
                                    "apps", "ondrel.png") for s in ICON_SIZES]
        with open(entry, encoding="utf-8") as f:
            ours = f.read().replace("Icon=" + APP_ID, "Icon=ondrel")
        another = ours.replace('/bin/ondrel"\n', '/bin/ondrel-other"\n')
        self.assertNotEqual(another, ours)
        env = user_env(self.home)
        for text, removed in ((another, False), (ours, True)):
            with self.subTest(removed=removed):
                with open(older, "w", encoding="utf-8") as f:
                    f.write(text)
                for icon in older_icons:
                    shutil.copy(os.path.join(os.path.dirname(icon), APP_ID + ".png"), icon)
                install(self.prefix)
                self.assertEqual(os.path.exists(older), not removed)
                self.assertEqual([os.path.exists(i) for i in older_icons],
                                 [not removed] * len(older_icons))
                self.assertTrue(os.path.isfile(entry))
                result = run([self.program, "--version"], env)
                self.assertIn("(the user's own: an installed launcher)", result.stdout)

    def test_help_prints_and_ends(self):
        result = run([self.program, "--help"], user_env(self.home))
        self.assertTrue(result.stdout.startswith(
            "Usage: ondrel [--show | --toggle | --help | --version | --backups |"
            " --restore FILE]\n"))
        self.assertFalse(os.path.exists(os.path.join(self.home, ".local")),
                         "--help makes no data folder")


class BuildFolder(unittest.TestCase):
    def test_data_lives_beside_the_program(self):
        with tempfile.TemporaryDirectory(prefix="ondrel-home-") as home:
            result = run([os.path.join(BINARY_DIR, "ondrel"), "--version"], user_env(home))
        self.assertEqual(result.stdout, "Ondrel %s\ndata: %s (beside the program)\n"
                         % (VERSION, os.path.realpath(BINARY_DIR)))


if __name__ == "__main__":
    if not SOURCE_DIR or not BINARY_DIR or not VERSION:
        raise SystemExit("set ONDREL_TEST_SOURCE_DIR, ONDREL_TEST_BINARY_DIR and "
                         "ONDREL_TEST_VERSION (see CMakeLists.txt)")
    unittest.main()
