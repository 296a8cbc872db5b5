"""The program on sway, the Wayland compositor, driven as a user would drive it.

    /usr/bin/python3 sway_run.py CASE --program BORV-AWAKE

Each case starts its own headless sway (sway.py) as an unprivileged user, checks what the outputs
show and what the program says, and stops everything it started. Exit status: 0 passed, 1
failed, 77 skipped (not root: the case makes a user of its own)."""

import argparse
import os
import shutil
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import wait_until  # noqa: E402
from run import SKIP, bear, check, clean  # noqa: E402
from sway import Sway  # noqa: E402

FIRST = "HEADLESS-1"


def send_home(d, base, what):
    """Moves the pointer until the screen is as it was: a summoned bear is held out for a few
    seconds whatever the user does. Returns how long after the first move it took."""
    moved = time.monotonic()

    def home():
        d.move_pointer()
        return clean(d, base)

    wait_until(what, home, 15, interval=0.3)
    return time.monotonic() - moved


# --- Cases -------------------------------------------------------------------------------------


def case_now(d):
    """The native backend on sway: the report names it and what Wayland withholds; --now shows a
    bear on the watched output, and input sends it home."""
    report = d.status("--screen", FIRST)
    print(report)
    for line in ("Desktop: Wayland (sway)\n", "Window edges: from sway\n",
                 f"(HEADLESS-1)     1280 x 720   points at (0, 0), 1x, awake  <- watched\n",
                 "Activity: per seat: any input counts for every screen"):
        check(line in report, f"the report lacks {line!r}")
    check("Idle clock: the compositor's (" in report, "the report names no idle clock")
    check("on no screen\n" in report, "the report puts the unknown pointer on a screen")

    base = d.still()
    app = d.app("--now", "--screen", FIRST)
    shot, box, count = wait_until("a bear", lambda: bear(d, base), 20)
    print(f"a bear: {count} pixels within {box}")
    d.keep_png(shot, "sway-now.png")
    check("borv-awake: watching headless (HEADLESS-1)" in d.app_log(),
          f"the log names no watched screen:\n{d.app_log()}")
    print(f"the screen was clean {send_home(d, base, 'the bear home'):.1f} s after the first move")
    check(app.poll() is None, "the program ended")
    check(d.end(app) == 0, "the program did not end with status 0")


def case_idle(d):
    """--idle 5 with the compositor's idle clock: no bear while keys are typed, one five quiet
    seconds after the last key, home again when the pointer moves."""
    base = d.still()
    app = d.app("--idle", "5", "--screen", FIRST)
    end = time.monotonic() + 9
    while time.monotonic() < end:
        d.type("borv")
        count, box = d.shot("typing").diff(base)
        check(count == 0, f"a bear came out while keys were typed ({count} pixels in {box})")
    last_key = time.monotonic()
    d.type("x")
    wait_until("a bear after five quiet seconds", lambda: bear(d, base), 20)
    waited = time.monotonic() - last_key
    print(f"the bear came out {waited:.1f} s after the last key")
    check(4.5 <= waited <= 12, f"the bear came out {waited:.1f} s after the last key")
    # While it runs about, the outputs show the bear, never a trail behind it nor a part of it
    # left where its surface was.
    for _ in range(6):
        count, box = d.shot("running").diff(base)
        print(f"pixels changed while the bear runs: {count}, within {box}")
        check(count < 60000, f"{count} pixels differ: the bear leaves a trail")
    print(f"the screen was clean {send_home(d, base, 'the bear home'):.1f} s after the pointer "
          "moved")
    check(d.end(app) == 0, "the program did not end with status 0")


def case_windows(d):
    """A native window from sway's tree: --status lists its top edge and `--show sit` puts the
    bear on it. A full-screen window with an idle inhibitor keeps the Saver's bears home."""
    window, (left, top, width, _) = d.window("borv-e2e-window")
    report = d.status("--screen", FIRST)
    print(report)
    expected = (f"Window edges with room for a bear: 1\n  from {left} to {left + width}, "
                f"{top} points below the top of the screen\n")
    check(expected in report, f"the report lacks:\n{expected}")

    base = d.still()
    app = d.app("--now", "--show", "sit", "--screen", FIRST)
    above = (left, 0, left + width, top)
    below = (left, top + 40, left + width, top + 200)

    def sitting():
        shot = d.shot("sitting")
        count, box = shot.diff(base, above)
        if count < 5000 or box[3] < top - 2 or shot.diff(base, below)[0] > 500:
            return None
        return shot

    seen = []
    shot = wait_until("the bear sitting on the window's top edge",
                      lambda: (seen.append(sitting()) or (seen[-1] and len(seen) > 1
                                                          and seen[-2] and seen[-1])), 45,
                      interval=0.3)
    d.keep_png(shot, "sway-sit.png")
    d.end(app)
    d.end(window)

    d.write_settings("awake", "[borv-awake]\nidleBears=true\n")
    player, _ = d.window("borv-e2e-player")
    report = d.status(edition="saver")
    check("Full-screen video on headless (HEADLESS-1): yes\n" in report,
          f"no video in the report:\n{report}")
    base = d.still()
    app = d.app("--idle", "5", edition="saver")
    end = time.monotonic() + 10
    while time.monotonic() < end:
        count, box = d.shot("video").diff(base)
        check(count == 0, f"a bear came out over the video ({count} pixels in {box})")
        time.sleep(0.5)
    d.end(player)
    check("Full-screen video on headless (HEADLESS-1): no\n" in d.status(edition="saver"),
          "the report still sees a video")
    base = d.still()
    wait_until("a bear once the video ended", lambda: bear(d, base), 20)
    check(d.end(app) == 0, "the program did not end with status 0")


def case_outputs(d):
    """Two outputs: the report lists both by their connectors, --screen picks the second, and
    the bear shows there and not on the first."""
    d.swaymsg("create_output")
    wait_until("a second output", lambda: "HEADLESS-2" in d.swaymsg("-t", "get_outputs"), 10)
    report = wait_until("both outputs in the report",
                        lambda: (lambda r: r if "HEADLESS-2" in r else None)(
                            d.status("--screen", "headless-2")), 10)
    print(report)
    check("(HEADLESS-2)     1024 x 768   points at (1280, -48), 1x, awake  <- watched\n"
          in report, "the second output is not the watched one")
    check("(HEADLESS-1)     1280 x 720   points at (0, 0), 1x, awake\n" in report,
          "the first output is missing or watched")

    base = d.still()
    check(base.width == 1280 + 1024, f"the screenshot is {base.width} wide, not both outputs")
    app = d.app("--now", "--screen", "headless-2")
    shot, box, count = wait_until("a bear on the second output", lambda: bear(d, base), 20)
    print(f"a bear: {count} pixels within {box}")
    d.keep_png(shot, "sway-outputs.png")
    check(box[0] >= 1280, f"the bear shows on the first output: {box}")
    check(d.end(app) == 0, "the program did not end with status 0")


CASES = {
    "now": case_now,
    "idle": case_idle,
    "windows": case_windows,
    "outputs": case_outputs,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    if os.geteuid() != 0:
        print("skipped: the case runs sway as a user of its own making, which needs root")
        return SKIP
    for tool in ("sway", "swaymsg", "grim", "wtype", "foot", "dbus-daemon"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed")
            return SKIP
    started = time.monotonic()
    try:
        with Sway(os.path.abspath(args.program)) as d:
            try:
                CASES[args.case](d)
            except BaseException:
                for log in sorted(f for f in os.listdir(d.dir) if f.endswith(".log")):
                    with open(os.path.join(d.dir, log), errors="replace") as f:
                        print(f"--- {log}:\n{f.read()[-4000:]}")
                raise
    except Exception:
        traceback.print_exc()
        print(f"FAILED {args.case} after {time.monotonic() - started:.1f} s")
        return 1
    print(f"passed {args.case} in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
