"""Frame pacing on an X desktop: whether the bears' frames come on time, and what they cost.
1920 x 1080 under Xvfb with picom, as the desktop benchmark runs.

The program records every tick when BORV_TICK_LOG names a file: when it was due, how late it
started and how long it took. A frame is a tick armed a sixtieth of a second ahead, that is one
that follows a tick with something moving; it falls due a sixtieth after the tick before was due,
or at once when that tick ran past it. For each scene the frames of the whole run, from the
program's start to the end of the measured half minute, give the lateness (p50, p99, max, and
frames later than 8 ms per minute), the tick's own time (p50, p99, max), and the interval from
the start of the tick before to the frame's start, which is what a person sees and which counts
a tick that overran its frame, as lateness cannot: p50, p99, max, and per minute the intervals
over 25 ms, where at least one refresh of a 60 Hz screen showed the frame before again. The
program's CPU, its memory and the X server's and the compositor's CPU are taken over the half
minute after --settle seconds, as the desktop benchmark takes them.

Scenes: one bear and six, at sizes 0.25 and 0.5, in the first run ever (no pictures kept) and
with pictures kept by an earlier run of six bears at that size for --fill seconds. The first line
is the helper's bare GTK program drawing 60 frames a second.

    dbus-run-session -- /usr/bin/python3 bench/linux_pacing_bench.py \\
        --program build/src/main/borv-awake --helper build/tests/linux/borv_x11_helper

Targets: p99 lateness at most 4 ms and no frame later than 16 ms in any scene (read on the
interval: none over 33 ms); one bear at 0.25 with pictures kept at most 1.5 x the bare program's
CPU and 56 MiB; one bear's first run at most 2.5 % of a core; six bears at 0.25 with pictures
kept at most 3 %. Each scene runs --repeat times; CPU is the mean of the runs, memory the worst,
and the frames of all runs are pooled. The n-th run of a scene plays the shows of seed n
(BORV_SEED), so that two builds are compared on the same shows."""

import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "linux", "e2e"))

from desktop import Desktop  # noqa: E402
from linux_desktop_bench import cpu_seconds, memory_kib  # noqa: E402

FRAME_US = 1e6 / 60
# Night Time would darken the screen after five minutes without input, and a benchmark gives
# none.
NO_NIGHT = ["--night", "0"]
LATE_MS = 8
# Which shows a bear plays in half a minute moves its cost by a factor of two: the n-th run of
# every scene, and the run that keeps pictures, play the same shows in every build.
FIRST_SEED = 1
FILL_SEED = 1000
# Half again a frame: a refresh went by without a new frame.
GAP_MS = 25


def scenes():
    """(name, size, bears, pictures) for every scene, pictures "none" or "kept"."""
    out = []
    # The kept scenes of a size first, so that one earlier run keeps the pictures for both.
    for size in (0.25, 0.5):
        for pictures in ("kept", "none"):
            for bears in (1, 6):
                what = "first run" if pictures == "none" else "kept"
                out.append((f"{bears} bear{'s' if bears > 1 else ''} {size} {what}", size, bears,
                            pictures))
    return out


def read_frames(path, until):
    """(lateness ms, duration ms, interval ms) of the frames recorded in `path` due before
    `until`; the interval is from the start of the tick logged before, which armed the frame."""
    frames = []
    if not os.path.exists(path):
        return frames
    before = None
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) != 4:
                continue
            due, late, took, delay = (int(p) for p in parts)
            start = due + late
            if abs(delay - FRAME_US) < 1000 and due / 1e6 <= until and before is not None:
                frames.append((late / 1000, took / 1000, (start - before) / 1000))
            before = start
    return frames


def percentile(values, p):
    if not values:
        return float("nan")
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p / 100 * len(ordered)))]


def measure(d, args, scene_args, log, seed):
    """One run: the program with `scene_args` (or the helper's ticker, for None), its shows
    drawn from `seed`."""
    began = time.monotonic()
    if scene_args is None:
        app = d.spawn("ticker", [d.helper, "ticker"])
    else:
        if os.path.exists(log):
            os.remove(log)
        app = d.app("--screen", "screen", *NO_NIGHT, *scene_args,
                    env={**d.env, "BORV_TICK_LOG": log, "BORV_SEED": str(seed)})
    time.sleep(args.settle)
    others = {name: p.pid for name, p in d.processes if name in ("x", "picom")}
    start = time.monotonic()
    before = cpu_seconds(app.pid)
    before_others = {name: cpu_seconds(pid) for name, pid in others.items()}
    time.sleep(args.seconds)
    end = time.monotonic()
    used = cpu_seconds(app.pid) - before
    used_others = {name: cpu_seconds(pid) - before_others[name] for name, pid in others.items()}
    rss = memory_kib(app.pid, "VmRSS")
    if app.poll() is not None:
        raise SystemExit(f"the program ended early: {d.app_log()}")
    d.end(app)
    frames = [] if scene_args is None else read_frames(log, end)
    return {"cpu": 100 * used / (end - start), "rss": rss / 1024,
            "minutes": (end - began) / 60, "frames": frames,
            **{name: 100 * v / (end - start) for name, v in used_others.items()}}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--helper", required=True)
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--settle", type=float, default=5,
                        help="seconds each run goes before its CPU is measured")
    parser.add_argument("--fill", type=float, default=90,
                        help="seconds of the earlier run whose kept pictures the kept scenes use")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--only", help="measure only the scenes whose name contains this")
    args = parser.parse_args()
    print(f"{'scene':<24} {'frames':>6} {'late p50':>8} {'p99':>6} {'max':>6} {'>8ms/min':>8} "
          f"{'took p50':>8} {'p99':>6} {'max':>6} {'gap p50':>7} {'p99':>6} {'max':>6} "
          f"{'>25ms/min':>9} {'CPU %':>6} {'(least-most)':>13} "
          f"{'RSS MiB':>7} {'Xvfb %':>6} {'picom %':>7}   (times in ms)")
    # The X server's own screen saver would blank the screen after ten minutes without input,
    # and the program takes a blanked screen for a locked one.
    with Desktop(os.path.abspath(args.program), os.path.abspath(args.helper),
                 x_args=["-s", "0"]) as d:
        kept = os.path.join(d.env["XDG_CACHE_HOME"], "borv-awake")
        log = os.path.join(d.dir, "ticks.log")
        # A first run fills the font caches a desktop session already has.
        warm = d.app("--screen", "screen", "--now")
        time.sleep(args.settle)
        d.end(warm)
        filled = None
        everything = [("bare 60 fps (ticker)", None, None, "any")] + scenes()
        for name, size, bears, pictures in everything:
            if args.only and args.only not in name and size is not None:
                continue
            scene_args = None
            if size is not None:
                scene_args = ["--now", "--size", str(size), "--bears", str(bears)]
            runs = []
            for run in range(max(1, args.repeat)):
                if pictures == "none":
                    shutil.rmtree(kept, ignore_errors=True)
                    filled = None
                elif pictures == "kept" and filled != size:
                    shutil.rmtree(kept, ignore_errors=True)
                    print(f"(keeping pictures: six bears at {size} for {args.fill:.0f} s)",
                          flush=True)
                    earlier = d.app("--screen", "screen", *NO_NIGHT, "--now", "--size",
                                    str(size), "--bears", "6",
                                    env={**d.env, "BORV_SEED": str(FILL_SEED)})
                    time.sleep(args.fill)
                    d.end(earlier)
                    filled = size
                runs.append(measure(d, args, scene_args, log, FIRST_SEED + run))
            cpu = sum(r["cpu"] for r in runs) / len(runs)
            spread = f"({min(r['cpu'] for r in runs):.2f}-{max(r['cpu'] for r in runs):.2f})"
            rss = max(r["rss"] for r in runs)
            x = sum(r.get("x", 0) for r in runs) / len(runs)
            picom = sum(r.get("picom", 0) for r in runs) / len(runs)
            frames = [f for r in runs for f in r["frames"]]
            late = [f[0] for f in frames]
            took = [f[1] for f in frames]
            gaps = [f[2] for f in frames]
            minutes = sum(r["minutes"] for r in runs)
            per_minute = sum(1 for v in late if v > LATE_MS) / minutes if frames else float("nan")
            skips = sum(1 for v in gaps if v > GAP_MS) / minutes if frames else float("nan")
            with open("/proc/loadavg") as f:
                load = f.read().split()[0]
            print(f"{name:<24} {len(frames):>6} {percentile(late, 50):>8.2f} "
                  f"{percentile(late, 99):>6.2f} {max(late, default=float('nan')):>6.1f} "
                  f"{per_minute:>8.2f} {percentile(took, 50):>8.2f} {percentile(took, 99):>6.2f} "
                  f"{max(took, default=float('nan')):>6.1f} {percentile(gaps, 50):>7.2f} "
                  f"{percentile(gaps, 99):>6.2f} {max(gaps, default=float('nan')):>6.1f} "
                  f"{skips:>9.2f} {cpu:>6.2f} {spread:>13} {rss:>7.1f} "
                  f"{x:>6.2f} {picom:>7.2f}   load {load}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
