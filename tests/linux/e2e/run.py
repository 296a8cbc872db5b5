"""The program on a real X desktop, driven as a user and a panel would drive it.

    dbus-run-session -- /usr/bin/python3 run.py CASE --program BORV-AWAKE --helper X11-HELPER

Each case starts its own desktop (desktop.py), checks what the screen shows and what the program
says, and stops everything it started. Exit status: 0 passed, 1 failed, 77 skipped."""

import argparse
import os
import subprocess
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


def panel(d):
    """A StatusNotifier host for the status items to register with, as a panel would be."""
    mock_tray_host(d)


def full_menu(menu, quit_label):
    return wait_until("the whole menu", lambda: menu_items(menu) if quit_label in
                      menu_items(menu) else None, 10)


def mock_tray_host(d):
    """A status-notifier host on the session bus, as a panel with a tray runs one."""
    watcher = d.session_mock("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                             "org.kde.StatusNotifierWatcher")
    watcher.AddMethod("org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem", "s", "", "")
    watcher.AddProperties("org.kde.StatusNotifierWatcher", {
        "IsStatusNotifierHostRegistered": True, "ProtocolVersion": dbus.Int32(0),
        "RegisteredStatusNotifierItems": dbus.Array([], signature="s")})


def case_tray(d):
    """The menu as a panel reads it over D-Bus: both editions' titles, "Send the Bear Now",
    "Pause", a Night Time choice that outlives the run, and "Quit"."""
    panel(d)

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


def case_login(d):
    """"Start at Login" ticked and unticked through the panel's menu writes and removes the
    edition's autostart entry; an entry changed behind the program's back shows when the menu next
    opens, and one the user wrote is left alone."""
    panel(d)
    entry = os.path.join(d.env["XDG_CONFIG_HOME"], "autostart", "borv-awake.desktop")
    app = d.app("--screen", "screen")
    _, menu = find_item(d, app.pid)
    labels = full_menu(menu, "Quit BORV Awake")
    check("Start at Login" in labels, f"no \"Start at Login\": {sorted(labels)}")
    check(labels["Start at Login"][1] == 0, "\"Start at Login\" is ticked with no entry")

    def ticked():
        return menu_items(menu)["Start at Login"][1]

    choose(menu, "Start at Login")
    wait_until("the autostart entry", lambda: os.path.exists(entry), 5)
    wait_until("\"Start at Login\" ticked", lambda: ticked() == 1, 5)
    text = open(entry).read()
    print(text, end="")
    check(f"Exec={d.program}\n" in text, "the entry does not start this program")
    choose(menu, "Start at Login")
    wait_until("the autostart entry gone", lambda: not os.path.exists(entry), 5)
    wait_until("\"Start at Login\" unticked", lambda: ticked() == 0, 5)

    # The user's own entry, written while the program runs: seen when the menu opens, and kept.
    mine = "[Desktop Entry]\nType=Application\nExec=borv-awake --screen Samsung\n"
    with open(entry, "w") as f:
        f.write(mine)
    menu.AboutToShow(dbus.Int32(0))
    wait_until("\"Start at Login\" ticked for the user's entry", lambda: ticked() == 1, 5)
    choose(menu, "Start at Login")
    wait_until("the refusal on standard error", lambda: "left your own" in d.app_log(1), 5)
    check(open(entry).read() == mine, "the user's own entry was changed")
    check(ticked() == 1, "\"Start at Login\" unticked though the user's entry still starts it")
    check(d.end(app) == 0, "the program did not end with status 0")

    saver = d.app("--screen", "screen", edition="saver")
    _, menu = find_item(d, saver.pid)
    check("Start at Login" in full_menu(menu, "Quit BORV Saver"),
          "the Saver edition has no \"Start at Login\"")
    choose(menu, "Start at Login")
    saver_entry = os.path.join(os.path.dirname(entry), "borv-saver.desktop")
    wait_until("the Saver edition's own autostart entry", lambda: os.path.exists(saver_entry), 5)
    check(f"Exec={d.program_as('saver')}\n" in open(saver_entry).read(),
          "the Saver edition's entry does not start it as borv-saver")
    check(d.end(saver) == 0, "the Saver edition did not end with status 0")


def case_instance(d):
    """One copy per edition: a second start of an edition says so and ends with status 0, while
    the other edition runs beside it."""
    panel(d)
    first = d.app("--screen", "screen")
    find_item(d, first.pid)  # the claim is taken before the status item appears
    second = d.app("--screen", "screen")
    wait_until("the second copy ending", lambda: second.poll() is not None, 15)
    check(second.returncode == 0, f"the second copy ended with status {second.returncode}")
    said = d.app_log(2)
    check("borv-awake: already running\n" in said, f"the second copy said: {said!r}")
    check(first.poll() is None, "the first copy ended too")

    saver = d.app("--screen", "screen", edition="saver")
    find_item(d, saver.pid)
    check(saver.poll() is None and first.poll() is None, "the two editions do not run together")
    check(d.end(saver) == 0, "the Saver edition did not end with status 0")
    check(d.end(first) == 0, "the first copy did not end with status 0")
    # Once it has ended, the edition starts again.
    again = d.app("--screen", "screen")
    find_item(d, again.pid)
    check(d.end(again) == 0, "the next copy did not end with status 0")


def case_video(d):
    """A full-screen window whose program holds an idle inhibitor: the Saver edition's bears
    stay home and --status says so; without the inhibitor they come out."""
    d.write_settings("[borv-awake]\nidleBears=true\n")
    player, _ = d.window("Player", "1920x1080+0+0", "fullscreen")
    d.set_inhibitors([("idle", "Player", "Video", "block", 1000, player.pid)])
    # A window closed just before the list is read has no readings: it is left out, and what the
    # server answered for it is freed (in the sanitizer build a leak fails the program's end).
    d.x(d.helper, "gone")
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


def mpv(d, name, *vo):
    """A real player playing full screen a picture it makes itself, looping."""
    return d.spawn(name, ["mpv", *vo, "--fs", "--ao=null", "--no-config", "--really-quiet",
                          "--loop=inf", "av://lavfi:testsrc=size=320x240:rate=25"])


def case_player(d):
    """A real player that only speaks X11 (mpv resets the server's idle clock while it plays,
    every ten seconds with its X11 output, every thirty with the output it picks itself): the
    Saver edition's bears stay home over its full-screen video and --status sees it; a player
    that starts while they are out sends them home; once it ends, they come out."""
    d.write_settings("[borv-awake]\nidleBears=true\n")

    def full_screen():
        out = d.x("xdotool", "search", "--onlyvisible", "--class", "mpv", "getwindowgeometry",
                  "--shell", "%@", check=False)
        return "WIDTH=1920" in out and "HEIGHT=1080" in out

    player = mpv(d, "mpv-x11", "--vo=x11")
    wait_until("the player full screen", full_screen, 20)
    report = d.status(edition="saver")
    check("Full-screen video on screen: yes\n" in report, f"no video in the report:\n{report}")
    app = d.app("--idle", "5", edition="saver")
    end = time.monotonic() + 12
    while time.monotonic() < end:
        check(not overlays_shown(d), "a bear came out over the player's video")
        time.sleep(0.3)
    d.end(player)
    check("Full-screen video on screen: no\n" in d.status(edition="saver"),
          "the report still sees a video after the player ended")
    wait_until("a bear once the player ended", lambda: overlays_shown(d), 15)

    time.sleep(2)
    player = mpv(d, "mpv")
    wait_until("the player full screen", full_screen, 20)
    wait_until("the bears home for the player", lambda: not overlays_shown(d), 5)
    d.end(player)
    wait_until("a bear once the player ended", lambda: overlays_shown(d), 15)
    check(d.end(app) == 0, "the program did not end with status 0")


def below(d, locker_ids):
    """Whether every overlay there is stands below every window of the locker."""
    order = [wid for wid, _ in d.stacking()]  # top to bottom
    overlays = [wid for wid, name in d.stacking() if name == "borv-awake overlay"]
    lowest_locker = max(order.index(w) for w in locker_ids)
    return all(order.index(o) > lowest_locker for o in overlays)


def case_locker(d):
    """Real screen lockers: i3lock's window and xscreensaver's lock take the bears away, the
    report says the screen is locked, and no overlay stands above the locker."""
    base = d.still()

    def start_i3lock():
        p = d.spawn("i3lock", ["i3lock", "-n", "-c", "204080"])
        wid = wait_until("i3lock's window", lambda: [w for w, n in d.stacking() if n == "i3lock"],
                         10)
        return p, wid

    def start_xscreensaver():
        p = d.spawn("xscreensaver", d.as_user("borv-e2e", ["xscreensaver", "-no-splash"]))
        command = d.as_user("borv-e2e", ["xscreensaver-command", "-lock"])
        wait_until("xscreensaver locking", lambda: subprocess.run(
            command, env=d.env, capture_output=True).returncode == 0, 15, interval=0.3)
        wait_until("xscreensaver's status LOCK",
                   lambda: "= 0," not in d.x("xprop", "-root", "_SCREENSAVER_STATUS")
                   and "_SCREENSAVER_STATUS" in d.x("xprop", "-root", "_SCREENSAVER_STATUS"),
                   10)
        wids = wait_until("xscreensaver's windows", lambda: [
            w for w, n in d.stacking() if n in ("", "XScreenSaver")
            and "1920x1080" in d.x("xwininfo", "-id", hex(w)).replace(" ", "")
            .replace("Width:1920", "1920x").replace("x\nHeight:1080", "1920x1080")], 10)
        return p, wids

    for name, start in (("i3lock", start_i3lock), ("xscreensaver", start_xscreensaver)):
        app = d.app("--now", "--screen", "screen")
        wait_until("a bear", lambda: bear(d, base), 15)
        time.sleep(1)
        acted = time.monotonic()
        locker, wids = start()
        wait_until(f"the bears gone under {name}", lambda: not overlays_shown(d), 5,
                   interval=0.05)
        print(f"{name}: the bears were gone {time.monotonic() - acted:.2f} s after it started")
        check(below(d, wids), f"an overlay stands above {name}'s window: {d.stacking()}")
        report = d.status()
        check("Screen locked: yes\n" in report, f"{name}: the report sees no lock:\n{report}")
        # The lock stays seen: the bears do not come back while it is up.
        time.sleep(2)
        check(not overlays_shown(d), f"a bear came back over {name}")
        check(d.end(app) == 0, "the program did not end with status 0")
        d.end(locker)


def case_sessions(d):
    """Session services as desktops run them, mocked: logind for a program started outside its
    session, malformed signals, a slow screen saver, a browser asking the screen saver service
    the program serves, a GNOME session manager and a PowerManagement service holding an
    inhibitor."""
    base = d.still()
    # Started as a systemd user service is: no XDG_SESSION_ID; logind finds the session by pid.
    d.logind_mock().AddMethod("org.freedesktop.login1.Manager", "GetSessionByPID", "u", "o",
                              'ret = "/org/freedesktop/login1/session/c1"')
    # A screen saver that takes five seconds to answer.
    slow = d.session_mock("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver",
                          "org.gnome.ScreenSaver")
    slow.AddMethod("org.gnome.ScreenSaver", "GetActive", "", "b",
                   "import time; time.sleep(5); ret = False")
    env = dict(d.env)
    env.pop("XDG_SESSION_ID")
    app = d.app("--now", "--screen", "screen", env=env)
    wait_until("a bear", lambda: bear(d, base), 15)
    # Signals of the wrong types change nothing and crash nothing.
    d.logind_mock(f"/org/freedesktop/login1/session/c1").EmitSignal(
        "org.freedesktop.DBus.Properties", "PropertiesChanged", "si", ["x", 7])
    slow.EmitSignal("org.gnome.ScreenSaver", "ActiveChanged", "s", ["yes"])
    time.sleep(3)
    check(app.poll() is None, "a malformed signal ended the program")
    check(overlays_shown(d), "a malformed signal took the bears away")
    seconds = gone_after(d, base, lambda: d.set_locked(True))
    print(f"outside its session, beside a slow screen saver: gone {seconds:.2f} s after the lock")
    check(seconds <= 0.6, f"the bears stayed {seconds:.2f} s after the lock")
    calls = len(slow.GetCalls())
    print(f"the slow screen saver was asked {calls} times")
    check(calls <= 4, f"the slow screen saver was asked {calls} times in about ten seconds")
    check(d.end(app) == 0, "the program did not end with status 0")
    d.set_locked(False)

    # A browser on a bare window manager asks org.freedesktop.ScreenSaver, which nobody serves
    # there but the program (from twenty seconds after it starts, when the desktop's own services
    # have had their chance): heard with the browser's pid, its video keeps the Saver home.
    d.write_settings("[borv-awake]\nidleBears=true\n")
    app = d.app("--idle", "5", edition="saver")
    wait_until("the program serving org.freedesktop.ScreenSaver",
               lambda: dbus.SessionBus().name_has_owner("org.freedesktop.ScreenSaver"), 30)
    browser, _ = d.window("Browser", "1920x1080+0+0", "fullscreen", "inhibit")
    # The bears came out meanwhile: the video sends them home.
    wait_until("the bears home for the browser's video", lambda: not overlays_shown(d), 5)
    end = time.monotonic() + 10
    while time.monotonic() < end:
        check(not overlays_shown(d), "a bear came out over the browser's video")
        time.sleep(0.3)
    d.end(browser)
    wait_until("a bear once the browser's video ended", lambda: overlays_shown(d), 15)
    check(d.end(app) == 0, "the program did not end with status 0")

    # Sources that name a window, or nobody: judged by the full-screen window.
    player, log = d.window("Player", "1920x1080+0+0", "fullscreen")
    wid = int(open(log).read().split()[1])

    def video():
        return "Full-screen video on screen: yes\n" in d.status(edition="saver")

    check(not video(), "a video is seen before anyone keeps the display on")
    manager = d.session_mock("org.gnome.SessionManager", "/org/gnome/SessionManager",
                             "org.gnome.SessionManager")
    inhibitor = "/org/gnome/SessionManager/Inhibitor7"
    manager.AddMethod("org.gnome.SessionManager", "GetInhibitors", "", "ao",
                      f"ret = [dbus.ObjectPath('{inhibitor}')]")
    manager.AddObject(inhibitor, "org.gnome.SessionManager.Inhibitor", {}, [
        ("GetAppId", "", "s", "ret = 'org.example.Player'"),
        ("GetFlags", "", "u", "ret = dbus.UInt32(8)"),
        ("GetToplevelXid", "", "u", f"ret = dbus.UInt32({wid})")])
    check(video(), "GNOME's session manager's inhibitor of the window is not seen")
    manager.AddMethod("org.gnome.SessionManager", "GetInhibitors", "", "ao", "ret = []")
    check(not video(), "GNOME's session manager lists no inhibitor, yet a video is seen")

    power = d.session_mock("org.freedesktop.PowerManagement",
                           "/org/freedesktop/PowerManagement/Inhibit",
                           "org.freedesktop.PowerManagement.Inhibit")
    power.AddMethod("org.freedesktop.PowerManagement.Inhibit", "HasInhibit", "", "b",
                    "ret = True")
    check(video(), "the PowerManagement service's inhibitor is not seen")
    d.end(player)
    check(not video(), "a video is seen with no full-screen window")


def case_panel(d):
    """A real panel, Xfce's, as the tray host: each edition's icon shows in it, different from
    the other's, and its menu quits the program."""
    d.spawn("xfce4-panel", ["xfce4-panel", "--disable-wm-check"])
    bus = dbus.SessionBus()
    wait_until("the panel's tray", lambda: bus.name_has_owner("org.kde.StatusNotifierWatcher"), 20)
    watcher = dbus.Interface(bus.get_object("org.kde.StatusNotifierWatcher",
                                            "/StatusNotifierWatcher"),
                             "org.freedesktop.DBus.Properties")
    top = (0, 0, 1920, 60)
    base = d.still()
    icons = []
    for edition in ("awake", "saver"):
        app = d.app("--screen", "screen", edition=edition)
        _, menu = find_item(d, app.pid)
        wait_until("the item registered with the panel", lambda: any(
            f"borv_{edition}" in str(i) for i in watcher.Get("org.kde.StatusNotifierWatcher",
                                                              "RegisteredStatusNotifierItems")),
                   10)
        shot, box, count = wait_until("the icon in the panel", lambda: bear(d, base, top, 100), 10)
        print(f"{edition}: the icon changed {count} pixels of the panel in {box}")
        x0, y0, x1, y1 = box
        icons.append([shot.pixel(x, y) for y in range(y0, y1) for x in range(x0, x1)])
        d.keep_png(shot, f"panel-{edition}.png")
        title = "Quit BORV Awake" if edition == "awake" else "Quit BORV Saver"
        wait_until("the menu", lambda: title in menu_items(menu), 10)
        try:
            choose(menu, title)
        except dbus.DBusException:
            pass  # the program may end before it answers the click
        wait_until("the program ending after \"Quit\"", lambda: app.poll() is not None, 5)
        check(app.returncode == 0, f"\"Quit\" ended the program with status {app.returncode}")
        # (The panel's clock may have turned meanwhile: the registration is asked, not pixels.)
        wait_until("the item gone from the panel", lambda: not any(
            f"borv_{edition}" in str(i) for i in watcher.Get("org.kde.StatusNotifierWatcher",
                                                              "RegisteredStatusNotifierItems")),
                   10)
        base = d.still()
    check(icons[0] != icons[1], "the two editions show the same icon")


# The Saver's "Displays" item for Xvfb's one screen.
SCREEN = "1. screen (1920 \u00d7 1080)"


def case_editions(d):
    """Both editions at once keep their own choices across a restart, and have their own icons."""
    mock_tray_host(d)

    def both():
        awake, saver = d.app("--screen", "screen"), d.app(edition="saver")
        (awake_item, awake_menu), (saver_item, saver_menu) = (find_item(d, awake.pid),
                                                              find_item(d, saver.pid))
        wait_until("both menus", lambda: "After 10 Minutes" in menu_items(awake_menu)
                   and SCREEN in menu_items(saver_menu), 10)
        return awake, saver, awake_item, saver_item, awake_menu, saver_menu

    awake, saver, awake_item, saver_item, awake_menu, saver_menu = both()
    icons = [item_property(i, "IconName") for i in (awake_item, saver_item)]
    check(icons == ["borv-awake", "borv-saver"], f"the icons are {icons}")
    for item in (awake_item, saver_item):
        path = os.path.join(item_property(item, "IconThemePath"),
                            item_property(item, "IconName") + ".png")
        check(os.path.isfile(path), f"no icon at {path}")
    check(menu_items(saver_menu)[SCREEN][1] == 1, "the screen is not ticked at first")
    choose(saver_menu, SCREEN)
    wait_until("the screen unticked", lambda: menu_items(saver_menu)[SCREEN][1] == 0, 5)
    choose(awake_menu, "After 10 Minutes")
    wait_until("the Awake edition's choice written",
               lambda: os.path.exists(d.settings_of("awake"))
               and "nightAfterMinutes=10" in open(d.settings_of("awake")).read(), 5)
    for p in (awake, saver):
        check(d.end(p) == 0, "an edition did not end with status 0")

    awake, saver, _, _, awake_menu, saver_menu = both()
    check(menu_items(saver_menu)[SCREEN][1] == 0, "the Saver's unticked screen came back")
    check(menu_items(awake_menu)["After 10 Minutes"][1] == 1,
          "the Awake edition's Night Time choice was lost")
    for p in (awake, saver):
        check(d.end(p) == 0, "an edition did not end with status 0")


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
    # The window keeps only the bear's own pixels, not the box around it, whose clear pixels
    # would show black.
    black = black_pixels(shot, base, box)
    print(f"{count} pixels of the bear, {black} of them black")
    check(black < 0.05 * count, f"{black} black pixels around the bear in {box}")
    d.x("xdotool", "mousemove_relative", "--", "40", "30")
    time.sleep(3.5)  # past the hold that follows --now
    d.x("xdotool", "mousemove_relative", "--", "40", "30")
    wait_until("the screen as it was", lambda: clean(d, base), 10)
    check(d.end(app) == 0, "the program did not end with status 0")

    # The candy show: candies spin, and a turned candy is cut along its own pixels, never shown
    # in a black box; no edge is darkened to black.
    app = d.app("--now", "--show", "candy", "--screen", "screen")
    # The bear tosses its candies down well apart from itself: what changed then spans more
    # than a bear.
    with_candy, end = 0, time.monotonic() + 60
    while with_candy < 6 and time.monotonic() < end:
        shot = d.shot("candy")
        count, box = shot.diff(base)
        if not box or (box[2] - box[0] < 300 and box[3] - box[1] < 300):
            continue
        with_candy += 1
        black = black_pixels(shot, base, box)
        print(f"candy show: {count} pixels changed in {box}, {black} of them black")
        if with_candy == 1:
            d.keep_png(shot, "no-compositor-candy.png")
        check(black < 20, f"{black} black pixels in the candy show, in {box}")
    check(with_candy == 6, "the candies never came out")
    check(d.end(app) == 0, "the program did not end with status 0")


def black_pixels(shot, base, box):
    """How many pixels inside `box` show black where the desktop did not."""
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if shot.pixel(x, y) == (0, 0, 0) != base.pixel(x, y))


def case_lost_display(d):
    """The X server goes away under the running program: it says so in one line and ends with
    status 1, whatever it was doing."""
    base = d.still()
    app = d.app("--now", "--screen", "screen")
    wait_until("a bear", lambda: bear(d, base), 40)
    before = d.app_log()
    d.end(d.x_server())
    try:
        status = app.wait(10)
    except subprocess.TimeoutExpired:
        raise Failed("the program kept running without its X server")
    said = d.app_log()[len(before):]
    print(f"status {status}, said {said!r}")
    check(said == "borv-awake: lost the X display\n", f"the program said {said!r}")
    check(status == 1, f"the program ended with status {status}")


def case_no_randr(d):
    """An X server without RandR: the whole root window is one screen, and the program says
    once that it has no monitors to go by."""
    r = subprocess.run([d.program, "--status", "--screen", "monitor"], env=d.env,
                       capture_output=True, text=True, timeout=30)
    print(r.stdout, r.stderr)
    check(r.returncode == 0, f"--status ended with {r.returncode}")
    check("Monitor 1" in r.stdout and "1920 x 1080  points at (0, 0)" in r.stdout
          and "<- watched" in r.stdout, "the root window is not the one watched screen")
    warnings = [line for line in r.stderr.splitlines() if "RandR" in line]
    check(len(warnings) == 1, f"warned {len(warnings)} times about RandR")
    base = d.still()
    app = d.app("--now", "--screen", "monitor")
    wait_until("a bear on the root window's screen", lambda: bear(d, base), 40)
    check(d.end(app) == 0, "the program did not end with status 0")
    log = d.app_log()
    check(log.count("RandR") == 1, f"the log warns about RandR {log.count('RandR')} times")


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


def case_xwayland_blind(d):
    """Through XWayland without GNOME's idle monitor the program keeps the X server's clock and
    says, once in its log and in the report, that input to native Wayland windows is not seen."""
    d.env["XDG_SESSION_TYPE"] = "wayland"
    r = subprocess.run([d.program, "--status", "--screen", "screen"], env=d.env,
                       capture_output=True, text=True, timeout=30)
    print(r.stdout, r.stderr)
    check(r.returncode == 0, f"--status ended with {r.returncode}")
    for line in ("Desktop: X11 through XWayland",
                 "Idle clock: the X server's; input to native Wayland windows is not seen",
                 "Window list: X windows only; native Wayland windows are not seen"):
        check(line + "\n" in r.stdout, f"the report lacks {line!r}")
    check("GNOME" not in r.stdout, "the report names GNOME without its monitor")
    base = d.still()
    app = d.app("--idle", "5", "--screen", "screen")
    wait_until("a bear on the X server's clock", lambda: bear(d, base), 15)
    d.x("xdotool", "mousemove_relative", "--", "40", "30")
    wait_until("the screen as it was before the bear", lambda: clean(d, base), 10)
    check(d.end(app) == 0, "the program did not end with status 0")
    said = d.app_log().count("input to native Wayland windows")
    check(said == 1, f"the log says {said} times that native input is not seen")


CASES = {
    "xwayland-blind": (case_xwayland_blind, {}),
    "damaged-cache": (case_damaged_cache, {}),
    "no-render": (case_no_render, {"compositor": False, "x_args": ["-extension", "RENDER"]}),
    "now": (case_now, {}),
    "no-compositor": (case_no_compositor, {"compositor": False}),
    "idle": (case_idle, {}),
    "ledges": (case_ledges, {}),
    "tray": (case_tray, {}),
    "login": (case_login, {}),
    "instance": (case_instance, {}),
    "video": (case_video, {}),
    "lock": (case_lock, {}),
    "player": (case_player, {}),
    "locker": (case_locker, {}),
    "sessions": (case_sessions, {}),
    "editions": (case_editions, {}),
    "panel": (case_panel, {}),
    "monitors": (case_monitors, {"xorg": True, "layout": [
        ["xrandr", "--output", "DUMMY0", "--mode", "1920x1080", "--pos", "0x0", "--primary"],
        ["xrandr", "--addmode", "DUMMY1", "1280x720"],
        ["xrandr", "--output", "DUMMY1", "--mode", "1280x720", "--pos", "1920x0"],
        ["{helper}", "edid", "DUMMY1", "LG TV SSCR2"]]}),
    "night": (case_night, {}),
    "lost-display": (case_lost_display, {"compositor": False}),
    "no-randr": (case_no_randr, {"compositor": False, "randr": False}),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted([*CASES, "gnome"]))
    parser.add_argument("--program", required=True)
    parser.add_argument("--helper", required=True)
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.case == "gnome":
        import gnome  # its own desktop: mutter, as a user of the test's own, on its own bus
        try:
            status = (gnome.inside if args.inside else gnome.outside)(
                os.path.abspath(args.program), os.path.abspath(args.helper))
        except Exception:
            traceback.print_exc()
            print("FAILED gnome")
            return 1
        print("passed gnome" if status == 0 else f"FAILED gnome ({status})")
        return status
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
