"""The program on GNOME's compositor through XWayland: a real headless mutter, with its own
session bus, run as an unprivileged user of the test's own (the compositor and the program share
that user's bus and X display), keys pressed natively through mutter's remote-desktop service.

    dbus-run-session -- /usr/bin/python3 run.py gnome --program BORV-AWAKE --helper X11-HELPER

As root, the case makes its user and starts itself again as that user inside a session bus of
its own (`inside`). Everything started is stopped by its own process id."""

import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import dbus

from desktop import Failed, wait_until

USER = "borv-e2e"
IDLE = 5  # the --idle the program runs with, in seconds

MONITOR = ("org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
           "org.gnome.Mutter.IdleMonitor")
REMOTE = ("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
          "org.gnome.Mutter.RemoteDesktop")
KEY_A = 30  # evdev's KEY_A


def outside(program, helper):
    """Runs the case as an unprivileged user inside its own session bus; returns its status."""
    if os.geteuid() != 0:
        return inside(program, helper)  # already unprivileged: this bus is the user's own
    if subprocess.run(["id", "-u", USER], capture_output=True).returncode != 0:
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell",
                        "/usr/sbin/nologin", USER], check=True, capture_output=True)
    top = tempfile.mkdtemp(prefix="borv-e2e-gnome-")
    try:
        os.chmod(top, 0o711)
        home, runtime = os.path.join(top, "home"), os.path.join(top, "run")
        for folder in (home, runtime):
            os.makedirs(folder)
            shutil.chown(folder, USER)
        os.chmod(runtime, 0o700)
        env = ["HOME=" + home, "XDG_RUNTIME_DIR=" + runtime, "PATH=/usr/bin:/bin",
               "LANG=C.UTF-8"]
        for name in ("LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "BORV_E2E_KEEP"):
            if name in os.environ:
                env.append(f"{name}={os.environ[name]}")
        here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run.py")
        return subprocess.run(["runuser", "-u", USER, "--", "env", "-i", *env,
                               "dbus-run-session", "--", sys.executable, here, "gnome",
                               "--program", program, "--helper", helper, "--inside"]).returncode
    finally:
        if not os.environ.get("BORV_E2E_KEEP"):
            shutil.rmtree(top, ignore_errors=True)


class Session:
    """Mutter and the program as one user, on this process's session bus."""

    def __init__(self, program):
        self.program = program
        self.dir = tempfile.mkdtemp(prefix="gnome-", dir=os.environ["HOME"])
        self.processes = []
        self.apps = 0
        self.env = dict(os.environ)
        self.env.update({"NO_AT_BRIDGE": "1", "GDK_BACKEND": "x11",
                         "XDG_SESSION_TYPE": "wayland",
                         "XDG_CONFIG_HOME": os.path.join(self.dir, "config"),
                         "XDG_CACHE_HOME": os.path.join(self.dir, "cache"),
                         # No system bus: nothing on this machine's own is asked.
                         "DBUS_SYSTEM_BUS_ADDRESS": "unix:path=" + os.path.join(self.dir, "none")})
        self.bus = dbus.SessionBus()

    def spawn(self, name, argv):
        log = open(os.path.join(self.dir, f"{name}.log"), "ab")
        p = subprocess.Popen(argv, env=self.env, stdout=log, stderr=log)
        self.processes.append(p)
        return p

    def log(self, name):
        with open(os.path.join(self.dir, f"{name}.log"), errors="replace") as f:
            return f.read()

    def end(self, p, timeout=5):
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(timeout)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        self.processes.remove(p)
        return p.returncode

    def stop(self):
        for p in reversed(list(self.processes)):
            self.end(p)

    def start_mutter(self):
        mutter = self.spawn("mutter", ["mutter", "--headless", "--wayland", "--virtual-monitor",
                                       "1920x1080"])

        def started():
            if mutter.poll() is not None:
                raise Failed(f"mutter ended with {mutter.returncode}:\n{self.log('mutter')}")
            text = self.log("mutter")
            x = re.search(r"Using public X11 display (:\d+)", text)
            wayland = re.search(r"Using Wayland display name '([^']+)'", text)
            return x and wayland and self.bus.name_has_owner(MONITOR[0]) and (
                x.group(1), wayland.group(1))

        display, wayland = wait_until("mutter headless with XWayland", started, 30)
        auth = wait_until("XWayland's authority file", lambda: glob.glob(os.path.join(
            os.environ["XDG_RUNTIME_DIR"], ".mutter-Xwaylandauth.*")), 10)
        self.env.update({"DISPLAY": display, "WAYLAND_DISPLAY": wayland, "XAUTHORITY": auth[0]})
        # Mutter starts XWayland when the first X client comes.
        wait_until("XWayland answering", lambda: subprocess.run(
            ["xdpyinfo"], env=self.env, capture_output=True).returncode == 0, 30, interval=0.2)
        print(f"mutter runs with XWayland on {display} and Wayland on {wayland}")

    def service(self, name, path, interface):
        return dbus.Interface(self.bus.get_object(name, path), interface)

    def idletime(self):
        """Mutter's idle time, in seconds."""
        return int(self.service(*MONITOR).GetIdletime()) / 1000

    def keyboard(self):
        """A remote-desktop session of mutter's: its keys are native input to the compositor."""
        remote = self.service(*REMOTE)
        path = remote.CreateSession()
        session = self.service(REMOTE[0], path, "org.gnome.Mutter.RemoteDesktop.Session")
        session.Start()

        def press():
            session.NotifyKeyboardKeycode(dbus.UInt32(KEY_A), True)
            session.NotifyKeyboardKeycode(dbus.UInt32(KEY_A), False)

        return press

    def status(self, *args):
        r = subprocess.run([self.program, "--status", *args], env=self.env, capture_output=True,
                           text=True, timeout=30)
        if r.returncode != 0:
            raise Failed(f"--status ended with {r.returncode}: {r.stderr}")
        return r.stdout, r.stderr

    def app(self, *args, env=None):
        self.apps += 1
        log = open(os.path.join(self.dir, f"app-{self.apps}.log"), "ab")
        p = subprocess.Popen([self.program, *args], env=env or self.env, stdout=log, stderr=log)
        self.processes.append(p)
        return p

    def mock(self, name, path, interface):
        """A mocked service of GNOME's shell or session on the bus; returns its mock interface."""
        self.spawn(f"mock-{name}", ["/usr/bin/python3", "-m", "dbusmock", "--session", name, path,
                                    interface])
        wait_until(name, lambda: self.bus.name_has_owner(name), 10)
        return self.service(name, path, "org.freedesktop.DBus.Mock")

    def window(self, helper, title, *options):
        """A helper window as mutter manages it; returns (process, its X window id)."""
        log = os.path.join(self.dir, f"window-{title}.out")
        p = subprocess.Popen([helper, "window", title, *options], env=self.env,
                             stdout=open(log, "wb"), stderr=subprocess.DEVNULL)
        self.processes.append(p)
        wait_until(f"window {title}", lambda: open(log).read().startswith("ready"), 10)
        return p, int(open(log).read().split()[1])

    def overlays_shown(self):
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                               "^borv-awake overlay$"], env=self.env, capture_output=True,
                              text=True).stdout.split()


def check(condition, message):
    if not condition:
        raise Failed(message)


def locked_by_gnomes_screen_saver(s, saver):
    """The bears go when GNOME's screen saver says it is active, and come back after."""
    acted = time.monotonic()
    saver.AddMethod("org.gnome.ScreenSaver", "GetActive", "", "b", "ret = True")
    saver.EmitSignal("org.gnome.ScreenSaver", "ActiveChanged", "b", [True])
    wait_until("the bears gone under GNOME's screen saver", lambda: not s.overlays_shown(), 5,
               interval=0.05)
    seconds = time.monotonic() - acted
    print(f"GNOME's screen saver: the bears were gone {seconds:.2f} s after it turned on")
    check(seconds <= 1.5, f"the bears stayed {seconds:.2f} s under GNOME's screen saver")
    saver.AddMethod("org.gnome.ScreenSaver", "GetActive", "", "b", "ret = False")
    saver.EmitSignal("org.gnome.ScreenSaver", "ActiveChanged", "b", [False])
    wait_until("a bear again once the screen saver is off", s.overlays_shown, IDLE + 10)


def video_from_gnomes_session_manager(s, helper):
    """A full-screen X window whose inhibitor GNOME's session manager lists is a video."""
    player, wid = s.window(helper, "Player", "1920x1080+0+0", "fullscreen")

    def video():
        report, _ = s.status("--screen", "xwayland")
        return "Full-screen video on XWAYLAND0: yes\n" in report

    check(not video(), "a video is seen before anyone keeps the display on")
    manager = s.mock("org.gnome.SessionManager", "/org/gnome/SessionManager",
                     "org.gnome.SessionManager")
    inhibitor = "/org/gnome/SessionManager/Inhibitor7"
    manager.AddMethod("org.gnome.SessionManager", "GetInhibitors", "", "ao",
                      f"ret = [dbus.ObjectPath('{inhibitor}')]")
    manager.AddObject(inhibitor, "org.gnome.SessionManager.Inhibitor", {}, [
        ("GetAppId", "", "s", "ret = 'org.example.Player'"),
        ("GetFlags", "", "u", "ret = dbus.UInt32(8)"),
        ("GetToplevelXid", "", "u", f"ret = dbus.UInt32({wid})")])
    check(video(), "GNOME's session manager's inhibitor of the window is not seen")
    s.end(player)
    check(not video(), "a video is seen with no full-screen window")


def x_clock_alone(s, press):
    """The control: told nothing of Wayland, the program keeps the X server's clock, which hears
    none of the native keys, and a bear comes out while the user types."""
    env = {k: v for k, v in s.env.items() if k != "WAYLAND_DISPLAY"}
    env["XDG_SESSION_TYPE"] = "x11"
    app = s.app("--idle", str(IDLE), "--screen", "xwayland", env=env)
    started = time.monotonic()

    def out_while_typing():
        press()
        return s.overlays_shown()

    wait_until("a bear on the X server's clock despite native typing", out_while_typing,
               IDLE + 10, interval=0.5)
    print(f"on the X server's clock alone a bear came out {time.monotonic() - started:.1f} s "
          "into native typing")
    check(s.end(app) == 0, "the program on the X server's clock did not end with status 0")


def case(s, helper):
    """--status names GNOME's clock; the idle clock follows mutter's monitor, which native key
    presses reset while the X server hears none of them; bears come out --idle seconds after the
    last native key and go home at the next."""
    s.start_mutter()
    report, errors = s.status("--screen", "xwayland")
    print(report)
    for line in ("Desktop: X11 through XWayland (GNOME)", "Idle clock: GNOME's idle monitor",
                 "Activity: any input counts for every screen"):
        check(line + "\n" in report, f"the report lacks {line!r}:\n{report}")
    check("not seen" not in errors, f"the report says input is not seen:\n{errors}")
    check("Screen locked: no\n" in report, f"the report sees a lock:\n{report}")
    saver = s.mock("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver")
    saver.AddMethod("org.gnome.ScreenSaver", "GetActive", "", "b", "ret = False")

    press = s.keyboard()
    app = s.app("--idle", str(IDLE), "--screen", "xwayland")
    # Typing natively for longer than --idle: mutter's clock is reset by each key, and no bear
    # comes out.
    end = time.monotonic() + IDLE + 4
    while time.monotonic() < end:
        press()
        wait_until("mutter's idle time reset by the key", lambda: s.idletime() < 0.5, 2)
        idle = s.idletime()
        check(not s.overlays_shown(), "a bear came out while the user typed natively")
        check(app.poll() is None, f"the program ended:\n{s.log('app-1')}")
        time.sleep(0.7)
    print(f"{IDLE + 4} s of native typing: mutter's idle time read {idle:.2f} s after a key, "
          "and no bear came out")
    last_key = time.monotonic()
    wait_until("a bear once mutter says the seat is idle", s.overlays_shown, IDLE + 10)
    waited = time.monotonic() - last_key
    idle = s.idletime()
    print(f"the bear came out {waited:.1f} s after the last key; mutter's idle time {idle:.1f} s")
    check(waited >= IDLE - 0.5, f"the bear came out after only {waited:.1f} s")
    check(idle >= IDLE - 0.5, f"the bear came out while mutter said only {idle:.1f} s idle")

    locked_by_gnomes_screen_saver(s, saver)
    time.sleep(1)
    press()
    pressed = time.monotonic()
    wait_until("the bears home after a native key", lambda: not s.overlays_shown(), 5,
               interval=0.05)
    print(f"the bears were home {time.monotonic() - pressed:.2f} s after a native key")
    check(s.end(app) == 0, f"the program did not end with status 0:\n{s.log('app-1')}")
    log = s.log("app-1")
    check("not seen" not in log, f"the program says input is not seen:\n{log}")
    video_from_gnomes_session_manager(s, helper)
    x_clock_alone(s, press)


def inside(program, helper):
    s = Session(program)
    try:
        case(s, helper)
    except BaseException:
        for name in sorted(os.listdir(s.dir)):
            if name.endswith(".log"):
                print(f"--- {name}:\n{s.log(name[:-4])[-6000:]}")
        raise
    finally:
        s.stop()
        if not os.environ.get("BORV_E2E_KEEP"):
            shutil.rmtree(s.dir, ignore_errors=True)
    return 0
