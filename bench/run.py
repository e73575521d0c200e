#!/usr/bin/env python3
"""Measures the launcher on large databases side by side with three floors: a bare Qt window
(B), the same window showing the four seed header titles in one label (B-text), and B-text in
the launcher's look (B-look: frameless, translucent, 97 % opaque, the main form's gradient).

    python3 bench/run.py             full sizes: wall times, peak memory, instruction counts
    python3 bench/run.py --quick     tiny sizes, one repetition (the ctest smoke pass)
    python3 bench/run.py --profile   also callgrind profiles of every measure (slow)

Every figure is the median of its repetitions and is also given as a ratio to each floor
measured in the same run on the same platform: the launcher and the floors run interleaved
(A B B-text B-look A B B-text B-look ...), so a machine that slows down slows all of them.
B-text pays what any window with Chinese text pays for its first frame (a font and its CJK
fallbacks), which B does not; B-look also pays for the design's look. Start-up, its
instructions and its memory are judged against B-look, the actions against B-text. Start-up is
the time from entering main to the first painted frame, as every program reports it on stderr. The launcher is measured as
bench_ondrel: its own start-up with a probe that reports that frame and ends the program (the
shipped executable has no such exit). The in-process actions (expand, scroll, search, drop)
come from bench_inprocess and are divided by the floors' start-up; the scroll step is also
judged in milliseconds. bench_inprocess --stalls gives the GUI thread's worst stall during a
slow web drop, a drop of many files, the first expand, a search and scrolling (in ms).

Exit status 1 means a measurement could not be taken (a program failed or printed nothing);
whether a target is met never changes the exit status.
"""

import argparse
import json
import os
import platform
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

# The launcher with its first-frame probe, as copied beside each prepared line.db.
LAUNCHER = "bench_ondrel"
FIRST_FRAME = re.compile(r"^(ondrel|bare|bare-text|bare-look)-first-frame-ms ([0-9.]+)$", re.M)
QT_VERSION = re.compile(r"^bench-qt-version (\S+)$", re.M)
ACTION = re.compile(r"^bench-action (\S+) ([0-9.]+) ?(.*)$", re.M)
STALL = re.compile(r"^bench-stall (\S+) ([0-9.]+) ?(.*)$", re.M)

# The floors: (key, program arguments, label in the table).
FLOORS = [
    ("bare", [], "bare window (B)"),
    ("bare-text", ["--text"], "bare window with the seed titles (B-text)"),
    ("bare-look", ["--look"], "the same in the launcher's look (B-look)"),
]

# (role, label, generator arguments). The roles name what a database is for, so that the
# targets and the in-process actions find theirs in the full and the quick set alike: the
# actions run on "actions"; "many" has ten times its items and categories.
FULL_DATABASES = [
    ("seed", "seed database", ["--seed-only"]),
    ("small", "1,000 items / 20 categories", ["--items", "1000", "--categories", "20"]),
    ("actions", "10,000 items / 100 categories",
     ["--items", "10000", "--categories", "100", "--big", "1000", "--tagged", "1000"]),
    ("many", "100,000 items / 1,000 categories",
     ["--items", "100000", "--categories", "1000", "--big", "1000", "--tagged", "1000"]),
]
QUICK_DATABASES = [
    ("seed", "seed database", ["--seed-only"]),
    ("small", "100 items / 5 categories", ["--items", "100", "--categories", "5"]),
    ("actions", "400 items / 10 categories",
     ["--items", "400", "--categories", "10", "--big", "80", "--tagged", "80"]),
    ("many", "2,000 items / 200 categories",
     ["--items", "2000", "--categories", "200", "--big", "80", "--tagged", "80"]),
]
ACTIONS_ROLE = "actions"

# (name printed by bench_inprocess, label, the action --profile counts for it or None)
ACTIONS = [
    ("expand-first", "first expand of the big category", "expand-first"),
    ("scroll-step-median", "scroll step of the expanded page, median", "scroll-step"),
    ("scroll-step-worst", "scroll step of the expanded page, worst", None),
    ("expand-second", "second expand of the big category", "expand-second"),
    ("search-first", "search, first", "search-first"),
    ("search-repeat", "search, repeated", "search-repeat"),
    ("search-pinyin-first", "search by pinyin, first", "search-pinyin-first"),
    ("search-pinyin-repeat", "search by pinyin, repeated", "search-pinyin-repeat"),
    ("search-pinyin-off-repeat", "the same search, pinyin off, repeated",
     "search-pinyin-off-repeat"),
    ("drop-first", "file drop intake, first", "drop-first"),
    ("drop-repeat", "file drop intake, repeated", "drop-repeat"),
    ("commit-single-row", "single-row SQLite commit alone", "commit-single-row"),
    ("window-build", "window built in-process, to its first frame", None),
]

# (name printed by bench_inprocess --stalls, label)
STALLS = [
    ("drop-slow-web-page", "web drop, the server answering late"),
    ("drop-many-files", "drop of many files at once"),
    ("drop-many-files-open", "the same on the open category of 1,000 tiles"),
    ("expand-first", "first expand of the big category"),
    ("scroll-tiles", "scrolling through its tiles"),
    ("search-first", "search with many results"),
    ("scroll-results", "scrolling through the results"),
]
# The longest the GUI thread may stay away from its event loop in any of them.
STALL_TARGET_MS = 50.0


class Target:
    """A limit on a measure: "ratio" (measure / floor), "times" (the same, written as a
    multiple, for counts and memory), "ms" (milliseconds) or "mib-over" (MiB above the
    floor)."""

    def __init__(self, limit, unit="ratio", floor=None):
        self.limit, self.unit, self.floor = limit, unit, floor

    def text(self):
        name = floor_short(self.floor) if self.floor else ""
        return {"ratio": f"<= {self.limit:g} {name}", "times": f"<= {self.limit:g} x {name}",
                "ms": f"<= {self.limit:g} ms",
                "mib-over": f"<= {name} + {self.limit:g} MiB"}[self.unit]

    def compared(self, value, floors):
        """The figure the limit applies to, or None when it cannot be formed."""
        if value is None:
            return None
        if self.unit == "ms":
            return value
        floor = floors.get(self.floor)
        if not floor:
            return None
        if self.unit == "mib-over":
            return (value - floor) / 1024  # both in KiB
        return value / floor


# Targets. Wall times, peak RSS and stalls are judged under Xvfb. Start-up is set against the
# floor with the launcher's look, what a user waits for once it runs against B-text.
LOOK, TEXT = "bare-look", "bare-text"
WALL_TARGETS = {
    ("startup", "seed"): Target(1.2, floor=LOOK),
    ("startup", "small"): Target(1.4, floor=TEXT),
    ("startup", "actions"): Target(1.3, floor=LOOK),
    ("startup", "many"): Target(1.6, floor=LOOK),
    ("action", "expand-first"): Target(0.5, floor=TEXT),
    ("action", "search-first"): Target(0.5, floor=TEXT),
    ("action", "search-repeat"): Target(0.5, floor=TEXT),
    ("action", "search-pinyin-first"): Target(0.5, floor=TEXT),
    ("action", "search-pinyin-repeat"): Target(0.5, floor=TEXT),
    ("action", "drop-first"): Target(0.25, floor=TEXT),
    # A frame every 16 ms keeps a scroll smooth on a 60 Hz screen.
    ("action", "scroll-step-median"): Target(16.0, "ms"),
}
RSS_TARGETS = {"actions": Target(8.0, "mib-over", LOOK)}
# To the first frame.
INSTRUCTION_TARGETS = {"seed": Target(1.2, "times", LOOK), "actions": Target(1.3, "times", LOOK)}


class MeasureError(Exception):
    pass


# ---- running children ----

def run_child(cmd, env, timeout, cwd=None):
    """Runs cmd to its end; returns (exit code, stdout, stderr, peak RSS in KiB, wall ms).

    The peak RSS is this child's own (wait4), not the maximum over every child so far."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    chunks = {"out": b"", "err": b""}

    def drain(name, stream):
        chunks[name] = stream.read()

    readers = [threading.Thread(target=drain, args=("out", proc.stdout)),
               threading.Thread(target=drain, args=("err", proc.stderr))]
    for r in readers:
        r.start()
    killer = threading.Timer(timeout, proc.kill)
    killer.start()
    try:
        _, status, usage = os.wait4(proc.pid, 0)
    finally:
        killer.cancel()
    wall_ms = (time.perf_counter() - start) * 1000.0
    # Reaped here: tell Popen, so it never waits for the process again.
    proc.returncode = os.waitstatus_to_exitcode(status)
    for r in readers:
        r.join()
    proc.stdout.close()
    proc.stderr.close()
    return (proc.returncode, chunks["out"].decode("utf-8", "replace"),
            chunks["err"].decode("utf-8", "replace"), usage.ru_maxrss, wall_ms)


def describe_failure(what, code, out, err):
    tail = "\n".join((out + err).strip().splitlines()[-8:])
    return f"{what}: exit code {code}\n{tail}"


class Xvfb:
    """One virtual X server for the whole run, on a display number it picks itself."""

    def __init__(self):
        self.proc = None
        self.display = None

    def start(self):
        exe = shutil.which("Xvfb")
        if not exe:
            return False
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            # -noreset: without it the server resets whenever its last client leaves, and the
            # next program, started at that moment, may find the display closed ("could not
            # connect to display"): the run starts one program right after another.
            [exe, "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        data = b""
        deadline = time.monotonic() + 30
        while not data.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 1.0)
            if ready:
                chunk = os.read(read_end, 64)
                if not chunk:
                    break
                data += chunk
        os.close(read_end)
        if not data.strip().isdigit():
            self.stop()
            return False
        self.display = ":" + data.strip().decode()
        return True

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def platform_env(name, xvfb, runtime_dir):
    env = dict(os.environ)
    env.setdefault("XDG_RUNTIME_DIR", runtime_dir)
    env.pop("WAYLAND_DISPLAY", None)
    if name == "offscreen":
        env["QT_QPA_PLATFORM"] = "offscreen"
        env.pop("DISPLAY", None)
    else:
        env["QT_QPA_PLATFORM"] = "xcb"
        env["DISPLAY"] = xvfb.display
    return env


# ---- the harness ----

class Harness:
    def __init__(self, args):
        self.args = args
        self.build = os.path.abspath(args.build_dir)
        self.ondrel = os.path.join(self.build, "bench", LAUNCHER)
        self.bare = os.path.join(self.build, "bench", "bench_bare_window")
        self.gendb = os.path.join(self.build, "bench", "bench_gendb")
        self.inprocess = os.path.join(self.build, "bench", "bench_inprocess")
        for exe in (self.ondrel, self.bare, self.gendb, self.inprocess):
            if not os.access(exe, os.X_OK):
                raise MeasureError(f"{exe} is missing: build the bench_* targets")
        self.work = tempfile.mkdtemp(prefix="ondrel-bench-")
        self.runtime = os.path.join(self.work, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.databases = QUICK_DATABASES if args.quick else FULL_DATABASES
        self.folders = {}  # role -> prepared program folder
        self.qt_version = "unknown"
        # samples[platform][key] -> list of numbers
        self.samples = {}
        self.details = {}
        self.failures = []
        self.instructions = {}

    def cleanup(self):
        if self.args.keep:
            print(f"kept the work folder {self.work}", file=sys.stderr)
        else:
            shutil.rmtree(self.work, ignore_errors=True)

    def add(self, plat, key, value):
        self.samples.setdefault(plat, {}).setdefault(key, []).append(value)

    def prepare(self):
        for role, label, gen_args in self.databases:
            folder = os.path.join(self.work, f"db-{role}")
            start = time.perf_counter()
            code, out, err, _, _ = run_child([self.gendb, folder, *gen_args], dict(os.environ),
                                             120)
            if code != 0:
                raise MeasureError(describe_failure(f"generating {label}", code, out, err))
            print(f"generated {label} in {time.perf_counter() - start:.1f} s", file=sys.stderr,
                  flush=True)
            # The launcher reads line.db from its own folder: it runs from a copy there.
            shutil.copy2(self.ondrel, os.path.join(folder, LAUNCHER))
            self.folders[role] = folder
            self.details[f"db-{role}"] = out.strip()

    def floor_cmd(self, key):
        args = next(a for k, a, _ in FLOORS if k == key)
        return [self.bare, *args]

    def floors(self, plat, env):
        """One start of each floor, in the order of FLOORS."""
        for key, _, _ in FLOORS:
            self.startup(plat, env, (key,), self.floor_cmd(key))

    def startup(self, plat, env, key, cmd):
        code, out, err, rss, _ = run_child(cmd, env, self.args.timeout)
        found = FIRST_FRAME.search(err)
        if code != 0 or not found:
            self.failures.append(describe_failure(f"{plat} {key}", code, out, err))
            return
        self.add(plat, ("startup-ms",) + key, float(found.group(2)))
        self.add(plat, ("rss-kib",) + key, float(rss))
        version = QT_VERSION.search(err)
        if version:
            self.qt_version = version.group(1)

    def actions(self, plat, env):
        folder = os.path.join(self.work, "actions")
        shutil.rmtree(folder, ignore_errors=True)
        # Drops and commits write to the database: every run starts from the same copy.
        shutil.copytree(self.folders[ACTIONS_ROLE], folder)
        cmd = [self.inprocess, folder, "--drops", str(self.args.drops),
               "--repeats", str(self.args.repeats)]
        code, out, err, _, _ = run_child(cmd, env, self.args.timeout * 4)
        shutil.rmtree(folder, ignore_errors=True)
        found = ACTION.findall(out)
        if code != 0 or not found:
            self.failures.append(describe_failure(f"{plat} bench_inprocess", code, out, err))
            return
        for name, ms, detail in found:
            self.add(plat, ("action", name), float(ms))
            if detail:
                self.details[name] = detail.strip()

    def stalls(self, plat, env):
        """One run of the stall probe, on a fresh copy: the expand it measures must be the
        first of its process, and the drops write."""
        folder = os.path.join(self.work, "stalls")
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(self.folders[ACTIONS_ROLE], folder)
        cmd = [self.inprocess, folder, "--stalls", "--stall-files", str(self.args.stall_files),
               "--web-delay-ms", str(self.args.web_delay_ms)]
        code, out, err, _, _ = run_child(cmd, env, self.args.timeout * 4)
        shutil.rmtree(folder, ignore_errors=True)
        found = STALL.findall(out)
        if code != 0 or len(found) != len(STALLS):
            self.failures.append(describe_failure(f"{plat} bench_inprocess --stalls", code, out,
                                                  err))
        for name, ms, detail in found:
            self.add(plat, ("stall", name), float(ms))
            took = re.search(r"took=([0-9.]+)ms", detail)
            if took:
                self.add(plat, ("stall-took", name), float(took.group(1)))
            self.details["stall-" + name] = detail.strip()

    def measure(self, platforms, xvfb):
        for rep in range(self.args.reps):
            for plat in platforms:
                env = platform_env(plat, xvfb, self.runtime)
                for role, _, _ in self.databases:
                    folder = self.folders[role]
                    self.startup(plat, env, ("ondrel", role), [os.path.join(folder, LAUNCHER)])
                    self.floors(plat, env)
                self.actions(plat, env)
                self.floors(plat, env)
                self.stalls(plat, env)
                self.floors(plat, env)
            print(f"repetition {rep + 1}/{self.args.reps} done", file=sys.stderr, flush=True)

    # ---- instruction counts ----

    def callgrind(self, cmd, env, out_file, extra=()):
        valgrind = shutil.which("valgrind")
        full = [valgrind, "--tool=callgrind", f"--callgrind-out-file={out_file}", *extra, *cmd]
        code, out, err, _, _ = run_child(full, env, self.args.timeout * 40)
        if code != 0:
            raise MeasureError(describe_failure(" ".join(cmd), code, out, err))

    @staticmethod
    def total(out_file):
        try:
            with open(out_file, encoding="utf-8", errors="replace") as f:
                for line in f:
                    if line.startswith("summary:") or line.startswith("totals:"):
                        return int(line.split()[1])
        except OSError as e:
            raise MeasureError(f"no profile {out_file}: {e.strerror}") from e
        raise MeasureError(f"no instruction total in {out_file}")

    def count_instructions(self):
        if not shutil.which("valgrind"):
            self.failures.append("valgrind is not installed: no instruction counts")
            return
        env = platform_env("offscreen", None, self.runtime)
        out_dir = self.profile_dir()
        programs = [((key,), self.floor_cmd(key)) for key, _, _ in FLOORS]
        programs += [(("ondrel", role), [os.path.join(self.folders[role], LAUNCHER)])
                     for role, _, _ in self.databases]
        for key, cmd in programs:
            name = "-".join(str(k) for k in key)
            out_file = os.path.join(out_dir, f"callgrind.startup-{name}")
            # The first dump ends where the first frame is reported (every program then calls
            # exit()), the final one holds the shutdown; the whole run is their sum.
            try:
                self.callgrind(cmd, env, out_file,
                               ["--dump-before=QCoreApplication::exit*"])
                first = self.total(out_file + ".1")
                self.instructions[key] = (first, first + self.total(out_file))
            except MeasureError as e:
                self.failures.append(str(e))
            print(f"callgrind {name} done", file=sys.stderr, flush=True)

    def profile_dir(self):
        folder = self.args.profile_dir or os.path.join(self.work, "profiles")
        os.makedirs(folder, exist_ok=True)
        return folder

    def profile(self):
        """Callgrind profiles of the largest start-up and of each in-process action, with the
        top functions by inclusive and by self cost."""
        out_dir = self.profile_dir()
        env = platform_env("offscreen", None, self.runtime)
        reports = []
        for role, label, _ in self.databases:
            startup_file = os.path.join(out_dir, f"callgrind.startup-ondrel-{role}.1")
            if os.path.exists(startup_file):
                reports.append((f"start-up, {label}", startup_file))
        for _, _, name in ACTIONS:
            if name is None:
                continue
            folder = os.path.join(self.work, "profile-actions")
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(self.folders[ACTIONS_ROLE], folder)
            out_file = os.path.join(out_dir, f"callgrind.action-{name}")
            try:
                self.callgrind([self.inprocess, folder, "--drops", "2", "--repeats", "1",
                                "--profile", name], env, out_file,
                               ["--collect-atstart=no",
                                "--toggle-collect=ondrel_bench_profiled"])
                reports.append((name, out_file))
            except MeasureError as e:
                self.failures.append(str(e))
            shutil.rmtree(folder, ignore_errors=True)
            print(f"profile {name} done", file=sys.stderr, flush=True)
        for title, out_file in reports:
            for inclusive in ("yes", "no"):
                code, text, err, _, _ = run_child(
                    ["callgrind_annotate", f"--inclusive={inclusive}", "--auto=no",
                     "--threshold=100", out_file], dict(os.environ), 600)
                kind = "inclusive" if inclusive == "yes" else "self"
                with open(f"{out_file}.{kind}.txt", "w", encoding="utf-8") as f:
                    f.write(text)
                print(f"\n### {title}: top functions by {kind} cost "
                      f"({self.total(out_file):,} Ir)\n")
                print("```")
                print("\n".join(top_lines(text, self.args.top)))
                print("```")
        print(f"\nFull profiles and annotations: {out_dir}")

    # ---- the report ----

    def med(self, plat, key):
        values = self.samples.get(plat, {}).get(key)
        return statistics.median(values) if values else None

    def label(self, role):
        return next(label for r, label, _ in self.databases if r == role)

    def table(self, platforms):
        """The report as a Markdown table, and every judged target as (measure, value,
        target, status)."""
        judged = "xvfb" if "xvfb" in platforms else None
        rows = []
        status_by_target = []
        floor_keys = [k for k, _, _ in FLOORS]

        def verdict(compared, target, plat, judge_anywhere):
            if target is None:
                return "", ""
            text = target.text()
            if self.args.quick:
                # The targets are set for the full sizes; tiny databases say nothing about them.
                return text, "not judged (quick)"
            if plat != judged and not judge_anywhere:
                return text, "(judged under Xvfb)" if judged else "n/a (no Xvfb)"
            if compared is None:
                return text, "no data"
            return text, "met" if compared <= target.limit else "NOT met"

        def add_row(measure, plat, value, floors, fmt, n, target=None, judge_anywhere=False):
            """One row: the value, each floor, the value's ratio to each floor and the verdict
            on `target`."""
            ratios = [value / floors[k] if value is not None and floors.get(k) else None
                      for k in floor_keys]
            compared = target.compared(value, floors) if target else None
            shown_target, status = verdict(compared, target, plat, judge_anywhere)
            rows.append([measure, plat, fmt(value), *(fmt(floors.get(k)) for k in floor_keys),
                         *(fmt_ratio(r) for r in ratios), n, shown_target, status])
            if status in ("met", "NOT met"):
                if target.unit == "ms":
                    shown = fmt_ms(compared)
                elif target.unit == "mib-over":
                    shown = f"{fmt_kib(value)}, B-look + {compared:.1f} MiB"
                else:
                    shown = f"{compared:.3f}"
                status_by_target.append((measure, shown, shown_target, status))

        def count(plat, key):
            return str(len(self.samples.get(plat, {}).get(key, [])))

        for plat in platforms:
            floors = {k: self.med(plat, ("startup-ms", k)) for k in floor_keys}
            for key, _, label in FLOORS:
                add_row(f"start-up, {label}", plat, floors[key], floors, fmt_ms,
                        count(plat, ("startup-ms", key)))
            for role, label, _ in self.databases:
                key = ("startup-ms", "ondrel", role)
                add_row(f"start-up, {label}", plat, self.med(plat, key), floors, fmt_ms,
                        count(plat, key), WALL_TARGETS.get(("startup", role)))
            for name, label, _ in ACTIONS:
                key = ("action", name)
                add_row(f"{label}{self.detail(name)}", plat, self.med(plat, key), floors,
                        fmt_ms, count(plat, key), WALL_TARGETS.get(key))
            for name, label in STALLS:
                key = ("stall", name)
                took = self.med(plat, ("stall-took", name))
                done = f", done in {took:.0f} ms" if took is not None else ""
                add_row(f"GUI thread's worst stall: {label}{self.detail('stall-' + name)}"
                        f"{done}",
                        plat, self.med(plat, key), floors, fmt_ms, count(plat, key),
                        Target(STALL_TARGET_MS, "ms"))
        for plat in platforms:
            floors = {k: self.med(plat, ("rss-kib", k)) for k in floor_keys}
            for role, label, _ in self.databases:
                add_row(f"peak RSS, {label}", plat, self.med(plat, ("rss-kib", "ondrel", role)),
                        floors, fmt_kib, "", RSS_TARGETS.get(role))
        for role, label, _ in self.databases:
            ir = self.instructions.get(("ondrel", role))
            if not ir:
                continue
            for which, title in ((0, "to the first frame"), (1, "whole run")):
                floors = {k: self.instructions[(k,)][which] for k in floor_keys
                          if (k,) in self.instructions}
                target = INSTRUCTION_TARGETS.get(role) if which == 0 else None
                # Instruction counts do not depend on the platform's load: judged offscreen.
                add_row(f"instructions, {label}, {title}", "offscreen", ir[which], floors,
                        fmt_count, "1", target, judge_anywhere=True)

        header = ["measure", "platform", "ondrel (median)",
                  *(f"{short} (median)" for short in floor_names()),
                  *(f"ratio to {short}" for short in floor_names()), "n", "target", "status"]
        lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
        lines += ["| " + " | ".join(r) + " |" for r in rows]
        return "\n".join(lines), status_by_target

    def detail(self, name):
        """What was measured (tiles=1000, steps=...), not how often nor how long, for a
        measure's label."""
        shown = [t for t in self.details.get(name, "").split()
                 if not t.startswith(("median-of=", "took=", "ticks="))]
        return f" ({', '.join(shown)})" if shown else ""

    def machine(self):
        model = "unknown"
        try:
            with open("/proc/cpuinfo", encoding="utf-8") as f:
                for line in f:
                    if line.startswith("model name"):
                        model = line.split(":", 1)[1].strip()
                        break
        except OSError:
            pass
        # The CPUs this run may use (taskset), which may be fewer than the machine has.
        usable = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else None
        cpus = f"{usable} of {os.cpu_count()}" if usable else f"{os.cpu_count()}"
        return (f"{cpus} CPUs ({model}), {platform.system()} "
                f"{platform.release()}, Qt {self.qt_version}")

    def dump_json(self, path):
        data = {
            "machine": self.machine(),
            "databases": {role: label for role, label, _ in self.databases},
            "samples": {plat: {"/".join(str(k) for k in key): v for key, v in keys.items()}
                        for plat, keys in self.samples.items()},
            "instructions": {"-".join(str(k) for k in key): v
                             for key, v in self.instructions.items()},
            "details": self.details,
        }
        with open(path, "w", encoding="utf-8") as f:
            json.dump(data, f, indent=1, ensure_ascii=False)


def top_lines(annotation, count):
    """The first `count` function lines of a callgrind_annotate listing."""
    lines = annotation.splitlines()
    for i, line in enumerate(lines):
        if "file:function" in line:
            body = [l for l in lines[i + 1:] if l.strip() and not l.startswith("-")]
            return [l[:160] for l in body[:count]]
    return lines[:count]


def floor_names():
    """The floors' short names (B, B-text, B-look), in the order of FLOORS."""
    return [floor_short(key) for key, _, _ in FLOORS]


def floor_short(key):
    label = next(label for k, _, label in FLOORS if k == key)
    return re.search(r"\((.+)\)$", label).group(1)


def fmt_count(value):
    return "—" if value is None else f"{value:,}"


def fmt_ms(value):
    return "—" if value is None else f"{value:.1f} ms"


def fmt_kib(value):
    return "—" if value is None else f"{value / 1024:.1f} MiB"


def fmt_ratio(value):
    return "—" if value is None else f"{value:.2f}"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--quick", action="store_true",
                        help="tiny databases, one repetition, no instruction counts")
    parser.add_argument("--build-dir", default=os.environ.get(
        "ONDREL_BUILD_DIR", os.path.join(os.path.dirname(here), "build")))
    parser.add_argument("--reps", type=int, help="repetitions of every measure")
    parser.add_argument("--platforms", default="offscreen,xvfb",
                        help="comma-separated: offscreen, xvfb")
    parser.add_argument("--callgrind", dest="callgrind", action="store_true", default=None,
                        help="count instructions (default in full runs)")
    parser.add_argument("--no-callgrind", dest="callgrind", action="store_false")
    parser.add_argument("--profile", action="store_true",
                        help="callgrind profiles of the start-up and every action")
    parser.add_argument("--profile-dir", help="where profiles are kept (default: temporary)")
    parser.add_argument("--top", type=int, default=25, help="functions listed per profile")
    parser.add_argument("--drops", type=int, help="file drops per in-process run")
    parser.add_argument("--repeats", type=int, help="repeated searches and commits per run")
    parser.add_argument("--stall-files", type=int, help="files in the stall probe's big drop")
    parser.add_argument("--web-delay-ms", type=int,
                        help="how late the stall probe's web server answers")
    parser.add_argument("--timeout", type=float, default=120, help="seconds per start-up")
    parser.add_argument("--json", help="also write every sample to this file")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()
    if args.reps is None:
        args.reps = 1 if args.quick else 7
    if args.drops is None:
        args.drops = 2 if args.quick else 5
    if args.repeats is None:
        args.repeats = 2 if args.quick else 3
    if args.stall_files is None:
        args.stall_files = 20 if args.quick else 200
    if args.web_delay_ms is None:
        args.web_delay_ms = 300 if args.quick else 3000
    if args.callgrind is None:
        args.callgrind = not args.quick
    if args.profile:
        args.callgrind = True
        if not args.profile_dir:
            args.keep = True

    wanted = [p.strip() for p in args.platforms.split(",") if p.strip()]
    unknown = set(wanted) - {"offscreen", "xvfb"}
    if unknown or not wanted:
        parser.error(f"unknown platform: {', '.join(sorted(unknown)) or '(none)'}")

    try:
        harness = Harness(args)
    except MeasureError as e:
        print(f"run.py: {e}", file=sys.stderr)
        return 1
    xvfb = Xvfb()
    try:
        platforms = list(wanted)
        if "xvfb" in platforms and not xvfb.start():
            print("run.py: Xvfb is not available; measuring offscreen only", file=sys.stderr)
            platforms.remove("xvfb")
        if not platforms:
            print("run.py: nothing to measure on", file=sys.stderr)
            return 1
        harness.prepare()
        harness.measure(platforms, xvfb)
        if args.callgrind:
            harness.count_instructions()
        table, targets = harness.table(platforms)
        print(f"Machine: {harness.machine()}")
        print(f"Command: python3 bench/run.py {' '.join(sys.argv[1:])}".rstrip())
        print(f"Repetitions: {args.reps}, interleaved with the floors (A B B-text B-look A B "
              f"B-text B-look ...); databases: "
              f"{', '.join(label for _, label, _ in harness.databases)}; in-process actions "
              f"and stalls on {harness.label(ACTIONS_ROLE)}; stall probe: {args.stall_files} "
              f"files, a web server answering after {args.web_delay_ms} ms\n")
        print(table)
        if targets:
            print("\nTargets:")
            for name, value, target, status in targets:
                print(f"- {name}: {value} ({target}): {status}")
        if args.profile:
            harness.profile()
        if args.json:
            harness.dump_json(args.json)
        if harness.failures:
            print("\nMeasurements that failed:", file=sys.stderr)
            for failure in harness.failures:
                print(failure, file=sys.stderr)
            return 1
        return 0
    except MeasureError as e:
        print(f"run.py: {e}", file=sys.stderr)
        return 1
    finally:
        xvfb.stop()
        harness.cleanup()


if __name__ == "__main__":
    sys.exit(main())
