#!/usr/bin/env python3
# Tests scripts/setup.sh (with scripts/packages.sh) and scripts/run.sh.
"""The set-up and start scripts, run for real with the package tools shadowed on PATH.

    ONDREL_TEST_SOURCE_DIR=... ONDREL_TEST_BINARY_DIR=... python3 test_setup.py -v

Two kinds of cases. In a scratch project (a copy of scripts/ beside a tiny CMake project, so
nothing of ours is built), dpkg-query, id and apt are stand-ins: they decide which packages are
missing and who runs, and record every apt call. Then scripts/run.sh itself on the build folder
of this ctest run, with only apt and apt-get shadowed by programs that fail loudly: on a machine
with everything installed it must check, build (nothing to do when the build is current) and
stop for want of a display, without a single apt call. Nothing is ever installed.
"""

import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest

SOURCE_DIR = os.environ.get("ONDREL_TEST_SOURCE_DIR", "")
BINARY_DIR = os.environ.get("ONDREL_TEST_BINARY_DIR", "")

# Two packages of the set-up list, in the order the list names them.
SOME_PACKAGES = ["sqlite3", "xvfb"]

PROJECT = """cmake_minimum_required(VERSION 3.25)
project(setupprobe NONE)
option(PROBE "an option the set-up script is given" OFF)
# Touched by every build, so the test sees that the build step ran.
add_custom_target(stamp ALL COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/built)
# Another target of the default build, touched only when it is built.
add_custom_target(other ALL COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/other)
"""

# Records the call; exits with $APT_STATUS.
APT_RECORDER = """#!/bin/sh
echo "$(basename "$0") $*" >> "$APT_LOG"
exit "${APT_STATUS:-0}"
"""

# Reports every package installed except those named in $MISSING, as dpkg-query does for a
# name it has never seen.
DPKG_QUERY = """#!/bin/sh
for p; do :; done
case " $MISSING " in
*" $p "*) echo "dpkg-query: no packages found matching $p" >&2; exit 1 ;;
esac
printf 'install ok installed'
"""

ID = """#!/bin/sh
if [ "$1" = -u ]; then echo "$FAKE_UID"; else exec /usr/bin/id "$@"; fi
"""


def write_program(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


def run(cmd, env, cwd=None, timeout=120):
    return subprocess.run(cmd, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          timeout=timeout)


def base_env(shims):
    env = {k: v for k, v in os.environ.items()
           if k not in ("ONDREL_BUILD_DIR", "DISPLAY", "WAYLAND_DISPLAY")}
    env["PATH"] = shims + os.pathsep + env.get("PATH", "/usr/bin:/bin")
    return env


class ScratchProject(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="ondrel-setup-")
        self.repo = os.path.join(self.tmp.name, "repo")
        shutil.copytree(os.path.join(SOURCE_DIR, "scripts"), os.path.join(self.repo, "scripts"))
        with open(os.path.join(self.repo, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(PROJECT)
        shims = os.path.join(self.tmp.name, "shims")
        os.mkdir(shims)
        for name in ("apt-get", "apt"):
            write_program(os.path.join(shims, name), APT_RECORDER)
        write_program(os.path.join(shims, "dpkg-query"), DPKG_QUERY)
        write_program(os.path.join(shims, "id"), ID)
        self.apt_log = os.path.join(self.tmp.name, "apt.log")
        self.env = base_env(shims)
        self.env.update(APT_LOG=self.apt_log, MISSING="", FAKE_UID="0")
        self.build = os.path.join(self.repo, "build")

    def tearDown(self):
        self.tmp.cleanup()

    def setup(self, *options, **env):
        stamp = os.path.join(self.build, "built")
        if os.path.exists(stamp):
            os.remove(stamp)
        if os.path.exists(self.apt_log):
            os.remove(self.apt_log)
        result = run([os.path.join(self.repo, "scripts", "setup.sh"), *options],
                     dict(self.env, **env))
        apt = []
        if os.path.exists(self.apt_log):
            with open(self.apt_log, encoding="utf-8") as f:
                apt = f.read().splitlines()
        return result, apt, os.path.exists(stamp)

    def cached(self, name):
        with open(os.path.join(self.build, "CMakeCache.txt"), encoding="utf-8") as f:
            found = re.search(rf"^{name}:\w+=(.*)$", f.read(), re.M)
        return found.group(1) if found else None

    def test_apt_runs_only_for_missing_packages_and_only_as_root(self):
        install = ("apt-get install -y -qq --no-install-recommends " + " ".join(SOME_PACKAGES))
        # name, missing packages, uid, exit status, apt calls, built
        rows = [
            ("everything installed, as root", [], "0", 0, [], True),
            ("everything installed, as a user", [], "1000", 0, [], True),
            ("two missing, as root", SOME_PACKAGES, "0", 0, ["apt-get update -qq", install],
             True),
            ("two missing, as a user", SOME_PACKAGES, "1000", 1, [], False),
        ]
        for name, missing, uid, status, calls, built in rows:
            with self.subTest(name):
                shutil.rmtree(self.build, ignore_errors=True)
                result, apt, did_build = self.setup(MISSING=" ".join(missing), FAKE_UID=uid)
                self.assertEqual(result.returncode, status, result.stdout)
                self.assertEqual(apt, calls, result.stdout)
                self.assertEqual(did_build, built, result.stdout)
                if uid != "0" and missing:
                    # The user is told the command that would have been run for them.
                    self.assertIn("sudo apt-get install --no-install-recommends "
                                  + " ".join(missing), result.stdout)

    def test_options_reach_a_configured_build_folder(self):
        result, _, _ = self.setup()
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(self.cached("PROBE"), "OFF")

        result, _, built = self.setup("-DPROBE=ON")
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(self.cached("PROBE"), "ON", "an option given to a configured folder")
        self.assertTrue(built)

        # Without options the folder keeps what it was given and is not configured again.
        result, _, built = self.setup()
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(self.cached("PROBE"), "ON")
        self.assertNotIn("setup: configuring", result.stdout)
        self.assertTrue(built)


    def test_target_builds_that_target_alone(self):
        other = os.path.join(self.build, "other")
        # name, arguments, whether the other target is built
        rows = [
            ("no target: every target", [], True),
            ("one target", ["--target", "stamp"], False),
        ]
        for name, args, other_built in rows:
            with self.subTest(name):
                shutil.rmtree(self.build, ignore_errors=True)
                result, _, built = self.setup(*args)
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertTrue(built, result.stdout)
                self.assertEqual(os.path.exists(other), other_built, result.stdout)
                # A target is not a configure option: the folder is configured once only.
                self.assertEqual(result.stdout.count("setup: configuring"), 1, result.stdout)

        result, _, _ = self.setup("--target")
        self.assertEqual(result.returncode, 2, "--target without a name is refused")


class ThisBuild(unittest.TestCase):
    def test_run_with_everything_installed_calls_no_apt(self):
        if not os.path.isfile(os.path.join(BINARY_DIR, "build.ninja")):
            self.skipTest("the set-up script builds with Ninja; this build folder is not one")
        with tempfile.TemporaryDirectory(prefix="ondrel-run-") as tmp:
            shims = os.path.join(tmp, "shims")
            os.mkdir(shims)
            marker = os.path.join(tmp, "apt-was-called")
            for name in ("apt-get", "apt"):
                write_program(os.path.join(shims, name), APT_RECORDER)
            env = base_env(shims)
            env.update(APT_LOG=marker, APT_STATUS="1", ONDREL_BUILD_DIR=BINARY_DIR)
            result = run([os.path.join(SOURCE_DIR, "scripts", "run.sh")], env, timeout=540)
            called = ""
            if os.path.exists(marker):
                with open(marker, encoding="utf-8") as f:
                    called = f.read()
        self.assertEqual(called, "", "apt was called although every package is installed "
                         "(a name in the list that dpkg-query never reports as installed?)\n"
                         + result.stdout)
        # Set-up passed, the build step ran (ninja reports work done or none to do), and the
        # start stopped only for want of a display.
        self.assertIn("setup: building", result.stdout)
        self.assertRegex(result.stdout, r"ninja: no work to do|\[\d+/\d+\]")
        self.assertIn("no display", result.stdout)
        self.assertEqual(result.returncode, 1, result.stdout)


if __name__ == "__main__":
    if not SOURCE_DIR or not BINARY_DIR:
        raise SystemExit("set ONDREL_TEST_SOURCE_DIR and ONDREL_TEST_BINARY_DIR (see CMakeLists.txt)")
    unittest.main()
