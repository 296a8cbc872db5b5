"""The application's own cost on an X desktop: CPU time and resident memory over 30 seconds at
1920 x 1080 under Xvfb with picom, with no bear out, with one bear and with six.

The program keeps every picture it draws in the user's cache folder for its later runs. One bear
is measured in the first run ever, when most pictures of its shows are drawn for the first time;
then as on every later day: after one run of ten minutes (--fill) has kept the pictures, in its
first half minute out and again after three minutes. The ten-minute run is itself a first run, and
its cost minute by minute shows how soon the drawing dies down.

    dbus-run-session -- /usr/bin/python3 bench/linux_desktop_bench.py \\
        --program build/src/main/borv-awake --helper build/tests/linux/borv_x11_helper

With --sway the same is measured natively on Wayland afterwards: sway 1.7 headless (software
rendering, 1280 x 720) as the end-to-end cases run it, with no bear and with one bear (its
pictures kept by a first run of --settle seconds), sway's own CPU beside. That needs root, since
sway runs as a user of its own.

Targets: no bear at most 0.2 % of a core; one bear at most 2 % of a core and 80 MiB. The X
server's and the compositor's CPU over the same time are shown beside, for what the drawing
costs them.

A half minute's cost depends on the shows the bears happen to play, so each scene is measured
--repeat times (three by default) and the mean is held against the target, with the spread
beside it. The first line is a bare GTK program drawing a square 60 times a second on the same
desktop (the helper's "ticker"): what any program animating at that rate costs here."""

import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "linux", "e2e"))

from desktop import Desktop  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")

# Name, arguments, CPU target (% of a core), RSS target (MiB), seconds out before measuring
# (None: the --settle option), and the pictures kept from earlier runs: "none", or "filled" by
# one earlier run of --fill seconds.
SCENES = [
    ("bare 60 fps (ticker)", None, None, None, None, "any"),
    ("no bear", ["--idle", "3600"], 0.2, None, None, "none"),
    ("one bear, first run", ["--now"], None, 80, None, "none"),
    ("one bear", ["--now"], 2.0, 80, None, "filled"),
    ("one bear after 3 min", ["--now"], 2.0, 80, 180, "filled"),
    ("six bears", ["--now", "--bears", "6"], None, None, None, "filled"),
]


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are the 14th and 15th fields; the split starts at the 3rd.
    return (int(fields[11]) + int(fields[12])) / TICKS


def memory_kib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def measure(d, args, seconds, settle):
    """One run of the program with `args` (or of the helper's ticker, for None)."""
    if args is None:
        app = d.spawn("ticker", [d.helper, "ticker"])
    else:
        app = d.app("--screen", "screen", *args)
    time.sleep(settle)
    others = {name: p.pid for name, p in d.processes if name in ("x", "picom")}
    start = time.monotonic()
    before = cpu_seconds(app.pid)
    before_others = {name: cpu_seconds(pid) for name, pid in others.items()}
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    used = cpu_seconds(app.pid) - before
    used_others = {name: cpu_seconds(pid) - before_others[name] for name, pid in others.items()}
    rss, peak = memory_kib(app.pid, "VmRSS"), memory_kib(app.pid, "VmHWM")
    if app.poll() is not None:
        raise SystemExit(f"the program ended early: {d.app_log()}")
    d.end(app)
    return {"cpu": 100 * used / elapsed, "rss": rss / 1024, "peak": peak / 1024,
            **{name: 100 * v / elapsed for name, v in used_others.items()}}


def fill(app, seconds):
    """Lets `app` run for `seconds`, a first run that keeps its pictures; gives its CPU use in
    each whole minute, which shows how soon the drawing of new pictures dies down."""
    minutes = []
    start = time.monotonic()
    for _ in range(int(seconds // 60)):
        before, began = cpu_seconds(app.pid), time.monotonic()
        time.sleep(60)
        minutes.append(100 * (cpu_seconds(app.pid) - before) / (time.monotonic() - began))
    time.sleep(max(0.0, seconds - (time.monotonic() - start)))
    return minutes


def measure_sway(program, args):
    """The no-bear and one-bear scenes on headless sway, each --repeat times; rows as above,
    sway's CPU in the compositor's column."""
    from sway import Sway  # noqa: E402  (only here: it needs root and sway installed)
    rows = []
    with Sway(program) as d:
        sway_pid = next(p.pid for name, p in d.processes if name == "sway")
        warm = d.app("--now", "--screen", "HEADLESS-1")  # keeps the pictures of its shows
        time.sleep(args.settle)
        d.end(warm)
        for name, extra in (("sway: no bear", ["--idle", "3600"]), ("sway: one bear", ["--now"])):
            runs = []
            for _ in range(max(1, args.repeat)):
                app = d.app("--screen", "HEADLESS-1", *extra)
                time.sleep(args.settle)
                start, before, before_sway = time.monotonic(), cpu_seconds(app.pid), \
                    cpu_seconds(sway_pid)
                time.sleep(args.seconds)
                elapsed = time.monotonic() - start
                used = cpu_seconds(app.pid) - before
                used_sway = cpu_seconds(sway_pid) - before_sway
                rss, peak = memory_kib(app.pid, "VmRSS"), memory_kib(app.pid, "VmHWM")
                if app.poll() is not None:
                    raise SystemExit(f"the program ended early on sway: {d.app_log()}")
                d.end(app)
                runs.append({"cpu": 100 * used / elapsed, "rss": rss / 1024, "peak": peak / 1024,
                             "sway": 100 * used_sway / elapsed})
            rows.append((name, runs))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--helper", required=True)
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--settle", type=float, default=5,
                        help="seconds each scene runs before it is measured")
    parser.add_argument("--fill", type=float, default=600,
                        help="seconds of the earlier run whose kept pictures the later scenes use")
    parser.add_argument("--repeat", type=int, default=3,
                        help="runs of each scene; the mean is held against the target")
    parser.add_argument("--sway", action="store_true",
                        help="then measure no bear and one bear on headless sway (needs root)")
    parser.add_argument("--only", choices=[name for name, *_ in SCENES],
                        help="measure this scene alone")
    args = parser.parse_args()
    failed = False
    print(f"{'scene':<22} {'CPU % of a core':>16} {'(least-most)':>13} {'RSS MiB':>8} "
          f"{'peak MiB':>9} {'Xvfb %':>7} {'picom %':>8}  target")
    with Desktop(os.path.abspath(args.program), os.path.abspath(args.helper)) as d:
        kept = os.path.join(d.env["XDG_CACHE_HOME"], "borv-awake")
        # A first run fills the font caches a desktop session already has.
        warm = d.app("--screen", "screen", "--now")
        time.sleep(args.settle)
        d.end(warm)
        filled = False
        for name, extra, cpu_target, rss_target, settle, pictures in SCENES:
            if args.only and name != args.only:
                continue
            runs = []
            for _ in range(max(1, args.repeat)):
                if pictures == "none":
                    shutil.rmtree(kept, ignore_errors=True)
                    filled = False
                elif pictures == "filled" and not filled:
                    shutil.rmtree(kept, ignore_errors=True)
                    print(f"(keeping pictures: one bear for {args.fill:.0f} s)", flush=True)
                    earlier = d.app("--screen", "screen", "--now")
                    minutes = fill(earlier, args.fill)
                    d.end(earlier)
                    if minutes:
                        print("(that first run, CPU % of a core minute by minute: "
                              f"{' '.join(f'{m:.2f}' for m in minutes)})", flush=True)
                    filled = True
                runs.append(measure(d, extra, args.seconds,
                                    args.settle if settle is None else settle))
            r = {key: sum(run[key] for run in runs) / len(runs) for key in runs[0]}
            least = min(run["cpu"] for run in runs)
            most = max(run["cpu"] for run in runs)
            # Memory is held against its target at its worst.
            r["rss"] = max(run["rss"] for run in runs)
            r["peak"] = max(run["peak"] for run in runs)
            verdict = []
            if cpu_target is not None:
                ok = r["cpu"] <= cpu_target
                failed |= not ok
                verdict.append(f"CPU <= {cpu_target} % {'met' if ok else 'MISSED'}")
            if rss_target is not None:
                ok = r["rss"] <= rss_target
                failed |= not ok
                verdict.append(f"RSS <= {rss_target} MiB {'met' if ok else 'MISSED'}")
            spread = f"({least:.2f}-{most:.2f})" if len(runs) > 1 else ""
            print(f"{name:<22} {r['cpu']:>16.2f} {spread:>13} {r['rss']:>8.1f} {r['peak']:>9.1f} "
                  f"{r.get('x', 0):>7.2f} {r.get('picom', 0):>8.2f}  {', '.join(verdict)}",
                  flush=True)
    if args.sway:
        print(f"{'':<22} {'':>16} {'':>13} {'':>8} {'':>9} {'':>7} {'sway %':>8}")
        for name, runs in measure_sway(os.path.abspath(args.program), args):
            cpu = sum(run["cpu"] for run in runs) / len(runs)
            spread = (f"({min(run['cpu'] for run in runs):.2f}-"
                      f"{max(run['cpu'] for run in runs):.2f})") if len(runs) > 1 else ""
            print(f"{name:<22} {cpu:>16.2f} {spread:>13} "
                  f"{max(run['rss'] for run in runs):>8.1f} "
                  f"{max(run['peak'] for run in runs):>9.1f} {'':>7} "
                  f"{sum(run['sway'] for run in runs) / len(runs):>8.2f}", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
