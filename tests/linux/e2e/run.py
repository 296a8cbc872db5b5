"""The program on a real X desktop, driven as a user and a panel would drive it.

    dbus-run-session -- /usr/bin/python3 run.py CASE --program BORV-AWAKE --helper X11-HELPER

Each case starts its own desktop (desktop.py), checks what the screen shows and what the program
says, and stops everything it started. Exit status: 0 passed, 1 failed, 77 skipped."""

import argparse
import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dbus  # noqa: E402

from desktop import Desktop, Failed, wait_until  # noqa: E402

SKIP = 77


class Skip(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


def bear(d, base, box=None, least=400):
    """The screenshot and the box of what differs from `base`, once a bear's worth does."""
    shot = d.shot("bear")
    count, bounds = shot.diff(base, box)
    return (shot, bounds, count) if count >= least else None


def clean(d, base):
    shot = d.shot("clean")
    return shot if shot.same_as(base) else None


def spot_on(shot, base, box):
    """A pixel inside `box` that differs from `base`, as near its middle as can be found."""
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
    best = None
    for y in range(y0, y1, 4):
        for x in range(x0, x1, 4):
            a, b = shot.pixel(x, y), base.pixel(x, y)
            if max(abs(a[i] - b[i]) for i in range(3)) > 40:
                d2 = (x - cx) ** 2 + (y - cy) ** 2
                if best is None or d2 < best[0]:
                    best = (d2, x, y)
    return best[1:] if best else None


# --- Cases -------------------------------------------------------------------------------------


def case_now(d):
    """--now: a bear comes out at once, and a click on it reaches the window below."""
    _, clicks = d.window("Below", "1920x1080+0+0", "fullscreen")
    base = d.still()
    app = d.app("--now", "--screen", "screen")
    shot, box, _ = wait_until("a bear on the screen", lambda: bear(d, base), 15)
    d.keep_png(shot, "now.png")
    for _ in range(30):
        shot = d.shot("aim")
        _, box = shot.diff(base)
        spot = box and spot_on(shot, base, box)
        if not spot:
            continue
        x, y = spot
        d.x("xdotool", "mousemove", str(x), str(y), "click", "1")
        after = d.shot("clicked")
        if after.pixel(x, y) == base.pixel(x, y):
            continue  # the bear had moved on before the click: aim again
        wait_until(f"the click at ({x}, {y}) in the window below",
                   lambda: f"click 1 {x} {y}" in open(clicks).read(), 5)
        break
    else:
        raise Failed("never managed to click on the bear")
    check(app.poll() is None, "the program ended after the click")
    check(d.end(app) == 0, "the program did not end with status 0 when asked to stop")


def case_idle(d):
    """--idle 5: a bear comes out after five quiet seconds and goes home, leaving no pixel
    behind, when the pointer moves."""
    base = d.still()
    started = time.monotonic()
    app = d.app("--idle", "5", "--screen", "screen")
    shot, box, _ = wait_until("a bear after five quiet seconds", lambda: bear(d, base), 20)
    waited = time.monotonic() - started
    print(f"the bear came out after {waited:.1f} s")
    check(waited >= 4.5, f"the bear came out after only {waited:.1f} s")
    # While it runs about, the screen shows the bear and its props, never a trail behind it.
    time.sleep(2)
    for _ in range(3):
        count, box = d.shot("running").diff(base)
        print(f"pixels changed while the bear runs: {count}, within {box}")
        check(count < 120000, f"{count} pixels differ: the bear leaves a trail")
    d.x("xdotool", "mousemove_relative", "--", "40", "30")
    moved = time.monotonic()
    wait_until("the screen as it was before the bear", lambda: clean(d, base), 10)
    print(f"the screen was clean {time.monotonic() - moved:.1f} s after the pointer moved")
    check(app.poll() is None, "the program ended")
    check(d.end(app) == 0, "the program did not end with status 0")


def case_ledges(d):
    """A window of known geometry: --status lists its top edge, and `--show sit` puts the bear
    on it."""
    d.window("Ledge", "700x400+500+500")
    frame_left, frame_top, frame_right, _ = d.frame("Ledge")
    report = d.status("--screen", "screen")
    print(report)
    expected = (f"Window edges with room for a bear: 1\n  from {frame_left} to {frame_right}, "
                f"{frame_top} points below the top of the screen\n")
    check(expected in report, f"the report lacks:\n{expected}")

    base = d.still()
    d.app("--now", "--show", "sit", "--screen", "screen")
    above = (frame_left, 0, frame_right, frame_top)
    below = (frame_left, frame_top + 40, frame_right, frame_top + 200)

    def sitting():
        shot = d.shot("sitting")
        count, box = shot.diff(base, above)
        # On the edge: a whole bear above it that reaches down to it, and nothing of it lower
        # down in front of the window (a bear standing in front would be there).
        if count < 10000 or box[3] < frame_top - 2 or shot.diff(base, below)[0] > 500:
            return None
        return shot

    # Seen sitting twice in a row, so not just passing by on the way up.
    seen = []
    shot = wait_until("the bear sitting on the window's top edge",
                      lambda: (seen.append(sitting()) or (seen[-1] and len(seen) > 1
                                                          and seen[-2] and seen[-1])), 45,
                      interval=0.3)
    d.keep_png(shot, "sit.png")


def find_item(d, pid):
    """The program's status item on the session bus: (its properties, its menu)."""
    bus = dbus.SessionBus()
    driver = dbus.Interface(bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"),
                            "org.freedesktop.DBus")

    def item():
        for name in driver.ListNames():
            if not name.startswith(":"):
                continue
            try:
                if driver.GetConnectionUnixProcessID(name) != pid:
                    continue
                for path in ("/org/ayatana/NotificationItem/borv_awake",
                             "/org/ayatana/NotificationItem/borv_saver"):
                    props = dbus.Interface(bus.get_object(name, path),
                                           "org.freedesktop.DBus.Properties")
                    try:
                        menu = props.Get("org.kde.StatusNotifierItem", "Menu")
                    except dbus.DBusException:
                        continue
                    return props, dbus.Interface(bus.get_object(name, menu),
                                                 "com.canonical.dbusmenu")
            except dbus.DBusException:
                continue
        return None

    return wait_until("the status item on the session bus", item, 15, interval=0.2)


def item_property(item, name):
    return str(item.Get("org.kde.StatusNotifierItem", name))


def menu_items(menu):
    """Every item of the menu, depth first: label -> (id, toggle-state)."""
    _, layout = menu.GetLayout(0, -1, ["label", "toggle-state"])
    items = {}

    def walk(node):
        item_id, props, children = node
        if item_id != 0 and "label" in props:  # the root is the menu itself
            items[str(props["label"])] = (int(item_id), int(props.get("toggle-state", -1)))
        for child in children:
            walk(child)

    walk(layout)
    return items


def choose(menu, label):
    item_id = menu_items(menu)[label][0]
    menu.Event(item_id, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0))


def case_tray(d):
    """The menu as a panel reads it over D-Bus: both editions' titles, "Send the Bear Now",
    "Pause", a Night Time choice that outlives the run, and "Quit"."""
    watcher = d.session_mock("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                             "org.kde.StatusNotifierWatcher")
    watcher.AddMethod("org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem", "s", "", "")
    watcher.AddProperties("org.kde.StatusNotifierWatcher", {
        "IsStatusNotifierHostRegistered": True, "ProtocolVersion": dbus.Int32(0),
        "RegisteredStatusNotifierItems": dbus.Array([], signature="s")})

    saver = d.app("--screen", "screen", edition="saver")
    item, menu = find_item(d, saver.pid)
    check(item_property(item, "Title") == "🐻", "the Saver edition's title is not its bear")
    labels = wait_until("the Saver edition's menu",
                        lambda: menu_items(menu) if "Quit BORV Saver" in menu_items(menu)
                        else None, 10)
    print("the Saver edition's menu:", ", ".join(labels))
    for label in ("Displays", "Screen Saver Starts", "Send the Bear Now", "Pause"):
        check(label in labels, f"the Saver edition's menu lacks {label!r}: {sorted(labels)}")
    check(d.end(saver) == 0, "the Saver edition did not end with status 0")

    base = d.still()
    app = d.app("--screen", "screen")
    item, menu = find_item(d, app.pid)
    check(item_property(item, "Title") == "🧸", "the title is not the teddy bear")
    # The icon is the program's own drawing, found beside the program.
    icon = os.path.join(item_property(item, "IconThemePath"),
                        item_property(item, "IconName") + ".png")
    check(os.path.isfile(icon), f"no icon at {icon}")
    labels = wait_until("the menu", lambda: menu_items(menu) if "Quit BORV Awake" in
                        menu_items(menu) else None, 10)
    print("the menu:", ", ".join(labels))
    for label in ("Night Time Starts", "Send the Bear Now", "Pause", "After 10 Minutes"):
        check(label in labels, f"the menu lacks {label!r}: {sorted(labels)}")
    check(labels["After 5 Minutes"][1] == 1, "Night Time does not start after 5 minutes")

    choose(menu, "Send the Bear Now")
    wait_until("a bear after \"Send the Bear Now\"", lambda: bear(d, base), 10)

    check(menu_items(menu)["Pause"][1] == 0, "Pause is ticked at start")
    choose(menu, "Pause")
    wait_until("Pause ticked", lambda: menu_items(menu)["Pause"][1] == 1, 5)
    choose(menu, "Pause")
    wait_until("Pause unticked", lambda: menu_items(menu)["Pause"][1] == 0, 5)

    choose(menu, "After 10 Minutes")
    wait_until("the choice in the settings file",
               lambda: os.path.exists(d.settings_path())
               and "nightAfterMinutes=10" in open(d.settings_path()).read(), 5)
    wait_until("the tick on \"After 10 Minutes\"",
               lambda: menu_items(menu)["After 10 Minutes"][1] == 1, 5)

    choose(menu, "Quit BORV Awake")
    wait_until("the program ending after \"Quit\"", lambda: app.poll() is not None, 5)
    check(app.returncode == 0, f"\"Quit\" ended the program with status {app.returncode}")

    again = d.app("--screen", "screen")
    _, menu = find_item(d, again.pid)
    wait_until("\"After 10 Minutes\" still ticked in the next run",
               lambda: menu_items(menu).get("After 10 Minutes", (0, 0))[1] == 1, 10)
    check(d.end(again) == 0, "the second run did not end with status 0")


def case_video(d):
    """A full-screen window whose program holds an idle inhibitor: the Saver edition's bears
    stay home and --status says so; without the inhibitor they come out."""
    d.write_settings("[borv-awake]\nidleBears=true\n")
    player, _ = d.window("Player", "1920x1080+0+0", "fullscreen")
    d.set_inhibitors([("idle", "Player", "Video", "block", 1000, player.pid)])
    report = d.status(edition="saver")
    check("Full-screen video on screen: yes\n" in report, f"no video in the report:\n{report}")

    base = d.still()
    app = d.app("--idle", "5", edition="saver")
    end = time.monotonic() + 10
    while time.monotonic() < end:
        count, box = d.shot("video").diff(base)
        check(count == 0, f"a bear came out over the video ({count} pixels in {box})")
        time.sleep(0.5)

    d.set_inhibitors([])
    check("Full-screen video on screen: no\n" in d.status(edition="saver"),
          "the report still sees a video")
    wait_until("a bear once the video stopped", lambda: bear(d, base), 15)

    # A video that starts while the bears are out sends them home. The program hears of the new
    # window from the desktop rather than at its next full reading of the windows, a few seconds
    # later; the inhibitors it asks for at most once a second.
    d.end(player)
    time.sleep(4)  # past the hold after the bears came out
    check(overlays_shown(d), "the bears went home with the player")
    player, _ = d.window("Player again", "1920x1080+0+0", "fullscreen")
    started = time.monotonic()
    d.set_inhibitors([("idle", "Player", "Video", "block", 1000, player.pid)])
    wait_until("the bears home for the new video", lambda: not overlays_shown(d), 10, interval=0.05)
    seconds = time.monotonic() - started
    print(f"a new full-screen video sent the bears home after {seconds:.2f} s")
    check(seconds <= 2.5, f"the bears stayed {seconds:.2f} s over a new video")
    check(d.end(app) == 0, "the program did not end with status 0")


def overlays_shown(d):
    return d.x("xdotool", "search", "--onlyvisible", "--name", "^borv-awake overlay$",
               check=False).split()


def gone_after(d, base, act):
    """Does `act`, then times how long until no overlay window is shown; checks that the screen
    is then as it was. Returns the seconds."""
    acted = time.monotonic()
    act()
    wait_until("the overlay gone", lambda: not overlays_shown(d), 5, interval=0.01)
    seconds = time.monotonic() - acted
    wait_until("the screen as it was", lambda: clean(d, base), 2)
    return seconds


def case_lock(d):
    """Locking the session takes the bears away within half a second, whether logind or the
    screen saver says so."""
    saver = d.session_mock("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                           "org.freedesktop.ScreenSaver")
    saver.AddMethod("org.freedesktop.ScreenSaver", "GetActive", "", "b", "ret = False")
    base = d.still()
    def activate_saver():
        saver.AddMethod("org.freedesktop.ScreenSaver", "GetActive", "", "b", "ret = True")
        saver.EmitSignal("org.freedesktop.ScreenSaver", "ActiveChanged", "b", [True])

    for how, lock in (("logind", lambda: d.set_locked(True)),
                      ("the screen saver", activate_saver)):
        app = d.app("--now", "--screen", "screen")
        wait_until("a bear", lambda: bear(d, base), 15)
        time.sleep(1)
        seconds = gone_after(d, base, lock)
        print(f"locked by {how}: the bears were gone {seconds:.2f} s after the lock")
        # The shell asks about the lock every half second; then the mocked services' answers
        # and a frame to take the window down.
        check(seconds <= 0.6, f"locked by {how}, the bears stayed {seconds:.2f} s")
        check(d.end(app) == 0, "the program did not end with status 0")
        d.set_locked(False)


def case_monitors(d):
    """Two monitors (Xorg's dummy driver), one named "LG TV SSCR2" by its EDID: the report
    lists both and marks it, bears come out only there, and switching it off drops it."""
    report = d.status()
    print(report)
    lines = report.splitlines()
    check(any(l.startswith("  DUMMY0 ") and "1920 x 1080  points at (0, 0)" in l
              and "watched" not in l for l in lines), "the first monitor is not listed right")
    check(any(l.startswith("  LG TV SSCR2 ") and "1280 x 720   points at (1920, 360)" in l
              and l.endswith("<- watched") for l in lines), "the TV is not listed and watched")

    base = d.still()
    app = d.app("--now")
    shot, box, _ = wait_until("a bear on the TV", lambda: bear(d, base), 15)
    time.sleep(2)
    count, box = d.shot("both").diff(base, (0, 0, 1920, 1080))
    check(count == 0, f"{count} pixels changed on the first monitor")
    check(bear(d, base, (1920, 0, 3200, 720)), "no bear on the TV")
    d.keep_png(shot, "monitors.png")

    d.x("xrandr", "--output", "DUMMY1", "--off")
    wait_until("the TV's overlay gone",
               lambda: not d.x("xdotool", "search", "--onlyvisible", "--name",
                               "^borv-awake overlay$", check=False).strip(), 5)
    report = d.status()
    check("LG TV SSCR2" not in report and 'No screen name contains "LG"' in report,
          f"the report still lists the TV:\n{report}")
    check(app.poll() is None, "the program ended when the TV went")
    check(d.end(app) == 0, "the program did not end with status 0")


def case_night(d):
    """Night Time once, for real: after five quiet minutes the screen turns black with the
    bears still out; the pointer brings the day back at once."""
    base = d.still()
    app = d.app("--night", "5", "--idle", "5", "--screen", "screen")
    wait_until("a bear", lambda: bear(d, base), 20)
    time.sleep(280)
    check(d.shot("dusk").dark_share() < 0.5, "the screen went dark before five minutes")
    shot = wait_until("the night", lambda: (lambda s: s if s.dark_share() > 0.9 else None)(
        d.shot("night")), 40, interval=1)
    d.keep_png(shot, "night.png")
    count, _ = shot.diff(base)
    check(shot.dark_share() < 1.0, "nothing shows in the night")
    # The pointer, resting on the dark screen, is parked once at its right edge. Moving it at
    # once afterwards must still count as the user's input, not be taken for the park.
    wait_until("the pointer parked at the right edge", lambda: d.pointer()[0] == 1919, 5)
    d.x("xdotool", "mousemove_relative", "--", "-40", "30")
    wait_until("the day back", lambda: d.shot("day").dark_share() < 0.1, 3)
    check(d.end(app) == 0, "the program did not end with status 0")


def case_no_compositor(d):
    """Without a compositor the bear is cut out along its outline: it shows, the desktop around
    it stays visible, clicks still pass through, and it leaves nothing behind."""
    case_now(d)
    base = d.still()
    app = d.app("--now", "--screen", "screen")
    shot, box, count = wait_until("a bear", lambda: bear(d, base, least=3000), 15)
    d.keep_png(shot, "no-compositor.png")
    x0, y0, x1, y1 = box
    # The window keeps only the bear's own pixels, not the box around it, whose clear pixels
    # would show black.
    black = sum(1 for y in range(y0, y1) for x in range(x0, x1)
                if shot.pixel(x, y) == (0, 0, 0) != base.pixel(x, y))
    print(f"{count} pixels of the bear, {black} of them black")
    check(black < 0.05 * count, f"{black} black pixels around the bear in {box}")
    d.x("xdotool", "mousemove_relative", "--", "40", "30")
    time.sleep(3.5)  # past the hold that follows --now
    d.x("xdotool", "mousemove_relative", "--", "40", "30")
    wait_until("the screen as it was", lambda: clean(d, base), 10)
    check(d.end(app) == 0, "the program did not end with status 0")


def peak_memory_mib(process):
    with open(f"/proc/{process.pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0


def case_damaged_cache(d):
    """Every kept picture damaged, one a pipe and one claiming a huge picture: the bears still
    come out at once, the program stays small, and it ends promptly when asked."""
    base = d.still()
    first = d.app("--now", "--screen", "screen")
    wait_until("a bear", lambda: bear(d, base), 15)
    time.sleep(3)  # the pictures of a few more poses kept
    check(d.end(first) == 0, "the first run did not end with status 0")
    base = d.still()
    cache = os.path.join(d.env["XDG_CACHE_HOME"], "borv-awake")
    kept = [os.path.join(root, name) for root, _, names in os.walk(cache) for name in names
            if not name.startswith(".")]
    check(len(kept) > 10, f"only {len(kept)} pictures were kept")
    huge = b"borvcut3" + b"".join(v.to_bytes(4, "little") for v in
                                  (16384, 16384, 0, 0, 16384, 16384)) + bytes(8)
    for i, path in enumerate(sorted(kept)):
        os.remove(path)
        if i % 3 == 0:
            os.mkfifo(path)
        elif i % 3 == 1:
            with open(path, "wb") as f:
                f.write(huge)
        else:
            with open(path, "wb") as f:
                f.write(os.urandom(2000))
    started = time.monotonic()
    app = d.app("--now", "--screen", "screen")
    wait_until("a bear over the damaged pictures", lambda: bear(d, base), 8)
    print(f"a bear after {time.monotonic() - started:.1f} s")
    time.sleep(3)
    check(app.poll() is None, "the program ended")
    peak = peak_memory_mib(app)
    print(f"peak memory {peak:.0f} MiB")
    check(peak < 200, f"peak memory {peak:.0f} MiB")
    asked = time.monotonic()
    status = d.end(app, timeout=2)
    took = time.monotonic() - asked
    check(status == 0, f"ended with status {status} {took:.1f} s after SIGTERM")
    left = [p for p in kept if os.path.exists(p) and not os.path.isfile(p)]
    print(f"{len(left)} of {len(kept)} damaged entries left that are not plain files")


def case_no_render(d):
    """An X server without the RENDER extension: the bears are drawn another way."""
    base = d.still()
    app = d.app("--now", "--screen", "screen")
    shot, _, _ = wait_until("a bear", lambda: bear(d, base), 15)
    d.keep_png(shot, "no-render.png")
    time.sleep(2)
    check(app.poll() is None, "the program ended")
    check(d.end(app) == 0, "the program did not end with status 0")


CASES = {
    "damaged-cache": (case_damaged_cache, {}),
    "no-render": (case_no_render, {"compositor": False, "x_args": ["-extension", "RENDER"]}),
    "now": (case_now, {}),
    "no-compositor": (case_no_compositor, {"compositor": False}),
    "idle": (case_idle, {}),
    "ledges": (case_ledges, {}),
    "tray": (case_tray, {}),
    "video": (case_video, {}),
    "lock": (case_lock, {}),
    "monitors": (case_monitors, {"xorg": True, "layout": [
        ["xrandr", "--output", "DUMMY0", "--mode", "1920x1080", "--pos", "0x0", "--primary"],
        ["xrandr", "--addmode", "DUMMY1", "1280x720"],
        ["xrandr", "--output", "DUMMY1", "--mode", "1280x720", "--pos", "1920x0"],
        ["{helper}", "edid", "DUMMY1", "LG TV SSCR2"]]}),
    "night": (case_night, {}),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--program", required=True)
    parser.add_argument("--helper", required=True)
    args = parser.parse_args()
    case, options = CASES[args.case]
    if options.get("xorg") and os.geteuid() != 0:
        print("skipped: Xorg with the dummy driver runs here only as root")
        return SKIP
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        print("run under dbus-run-session: the case needs a private session bus")
        return 1
    started = time.monotonic()
    try:
        with Desktop(os.path.abspath(args.program), os.path.abspath(args.helper),
                     **options) as d:
            try:
                case(d)
            except BaseException:
                for log in sorted(f for f in os.listdir(d.dir) if f.startswith("app-")):
                    with open(os.path.join(d.dir, log)) as f:
                        print(f"--- {log}:\n{f.read()}")
                raise
    except Skip as e:
        print(f"skipped: {e}")
        return SKIP
    except Exception:
        traceback.print_exc()
        print(f"FAILED {args.case} after {time.monotonic() - started:.1f} s")
        return 1
    print(f"passed {args.case} in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
