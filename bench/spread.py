#!/usr/bin/env python3
"""The spread of several runs of run.py: every judged target, as each run measured it.

    python3 bench/run.py --json a.json ...   (three times)
    python3 bench/spread.py a.json b.json c.json [--platform xvfb]

Prints a Markdown table with one column per run (the run's median, and in brackets the figure
the target judges: the ratio to the run's own floor, milliseconds, or MiB above the floor) and
the range over the runs. Instruction counts are taken from the runs that have them. Like
run.py, it reports and never judges by its exit status.
"""

import argparse
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run  # noqa: E402  (the targets and floors are run.py's own)


def median(samples, key):
    values = samples.get(key)
    return statistics.median(values) if values else None


def measures():
    """(label, sample key, floor sample key prefix, target) for every judged measure."""
    for (kind, name), target in run.WALL_TARGETS.items():
        key = f"startup-ms/ondrel/{name}" if kind == "startup" else f"action/{name}"
        yield f"{kind} {name}", key, "startup-ms", target
    for name, _ in run.STALLS:
        yield f"stall {name}", f"stall/{name}", "startup-ms", run.Target(run.STALL_TARGET_MS, "ms")
    for role, target in run.RSS_TARGETS.items():
        yield f"peak RSS {role}", f"rss-kib/ondrel/{role}", "rss-kib", target


def cell(value, compared, unit):
    if value is None:
        return "—"
    shown = f"{value:,.0f}" if unit == "count" else (
        f"{value / 1024:.1f} MiB" if unit == "kib" else f"{value:.1f} ms")
    return shown if compared is None else f"{shown} ({compared:.2f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("runs", nargs="+", help="files written by run.py --json")
    parser.add_argument("--platform", default="xvfb")
    args = parser.parse_args()
    data = []
    for path in args.runs:
        with open(path, encoding="utf-8") as f:
            data.append(json.load(f))

    header = ["measure", "target", *(f"run {i + 1}" for i in range(len(data))), "range"]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for label, key, floor_prefix, target in measures():
        cells, judged = [], []
        for d in data:
            samples = d["samples"].get(args.platform, {})
            floors = {k: median(samples, f"{floor_prefix}/{k}") for k, _, _ in run.FLOORS}
            value = median(samples, key)
            compared = target.compared(value, floors)
            unit = "kib" if floor_prefix == "rss-kib" else "ms"
            cells.append(cell(value, compared if target.unit != "ms" else None, unit))
            if compared is not None:
                judged.append(compared)
        digits = 1 if target.unit == "ms" else 2
        spread = f"{min(judged):.{digits}f} to {max(judged):.{digits}f}" if judged else "—"
        print(f"| {label} | {target.text()} | " + " | ".join(cells) + f" | {spread} |")
    for role, target in run.INSTRUCTION_TARGETS.items():
        cells, judged = [], []
        for d in data:
            counts = d.get("instructions", {})
            ir = counts.get(f"ondrel-{role}")
            floor = counts.get(target.floor)
            if ir and floor:
                compared = ir[0] / floor[0]
                cells.append(cell(ir[0], compared, "count"))
                judged.append(compared)
            else:
                cells.append("—")
        spread = f"{min(judged):.2f} to {max(judged):.2f}" if judged else "—"
        print(f"| instructions {role}, to the first frame | {target.text()} | "
              + " | ".join(cells) + f" | {spread} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
