"""A private X desktop for one test: an X server on a free display, a window manager, a
compositor, a private system bus with a mocked logind, and the program under test. Everything
started here is stopped here, by its own process id, in the reverse order."""

import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

import dbus

import screen

# Debian's own Python has the D-Bus modules dbusmock needs.
PYTHON = "/usr/bin/python3"
SESSION_ID = "c1"

XORG_DUMMY_CONF = """\
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "mon"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "mon"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3840 1080
  EndSubSection
EndSection
"""


class Failed(Exception):
    pass


def wait_until(what, condition, timeout, interval=0.05):
    """Polls `condition` until it returns something true; returns that, or fails naming `what`."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise Failed(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def still(shoot, label="base"):
    """The screen once it has stopped changing: two screenshots in a row by `shoot` the same."""
    shots = [shoot(label)]

    def settled():
        shots.append(shoot(label))
        return shots[-1] if shots[-1].same_as(shots[-2]) else None

    return wait_until("a still screen", settled, 10, interval=0.2)


def keep_png(shot, name):
    """Saves a screenshot beside the test's other results (BORV_E2E_PICTURES, if set)."""
    folder = os.environ.get("BORV_E2E_PICTURES")
    if folder:
        os.makedirs(folder, exist_ok=True)
        screen.save_png(shot, os.path.join(folder, name))


class Desktop:
    def __init__(self, program, helper, size=(1920, 1080), compositor=True, xorg=False,
                 layout=(), randr=True, x_args=()):
        self.program = program
        self.randr = randr  # False: an X server without the RANDR extension
        self.helper = helper
        self.size = size
        self.compositor = compositor
        self.xorg = xorg
        self.layout = layout  # commands that arrange the monitors, run before anything else
        self.x_args = list(x_args)  # more options for Xvfb
        self.dir = tempfile.mkdtemp(prefix="borv-e2e-")
        self.processes = []  # (name, Popen), in the order started
        self.env = dict(os.environ)
        self.shots = 0
        self.apps = 0

    # --- Life -----------------------------------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        keep = os.environ.get("BORV_E2E_KEEP")
        if not keep:
            shutil.rmtree(self.dir, ignore_errors=True)
        else:
            print(f"kept {self.dir}")

    def spawn(self, name, argv, env=None, **kwargs):
        log = open(os.path.join(self.dir, f"{name}.log"), "ab")
        kwargs.setdefault("stdout", log)
        kwargs.setdefault("stderr", log)
        p = subprocess.Popen(argv, env=env or self.env, **kwargs)
        self.processes.append((name, p))
        return p

    def x_server(self):
        return next(p for name, p in self.processes if name == "x")

    def end(self, process, timeout=5):
        """Stops one process started here; returns its exit status."""
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes = [(n, p) for n, p in self.processes if p is not process]
        return process.returncode

    def stop(self):
        for _, p in reversed(self.processes):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
        for _, p in reversed(self.processes):
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        self.processes = []

    def start(self):
        self.env.update({"NO_AT_BRIDGE": "1", "GDK_BACKEND": "x11",
                         "XDG_CONFIG_HOME": os.path.join(self.dir, "config"),
                         "XDG_CACHE_HOME": os.path.join(self.dir, "cache"),
                         "XDG_SESSION_ID": SESSION_ID})
        self.env.pop("DISPLAY", None)
        self.start_x()
        # The compositor keeps the screen size it starts with: the monitors are arranged first.
        for argv in self.layout:
            argv = [self.helper if a == "{helper}" else a for a in argv]
            subprocess.run(argv, env=self.env, check=True, capture_output=True)
        self.start_system_bus()
        self.spawn("openbox", ["openbox", "--sm-disable"])
        wait_until("the window manager", lambda: self.root_has("_NET_SUPPORTING_WM_CHECK"), 10)
        self.end(self.window("window manager check", "10x10+0+0")[0])
        if self.run_helper(["background", "306090"]) != 0:
            raise Failed("could not set the desktop's background")
        if self.compositor:
            self.spawn("picom", ["picom", "--backend", "xrender", "--no-fading-openclose",
                                 "--config", "/dev/null"])
            wait_until("the compositor", lambda: self.run_helper(["compositor"]) == 0, 10)

    def start_x(self):
        # Servers started at the same moment elsewhere can race for a display number; the one
        # that loses ends at once, and is started again.
        for attempt in range(3):
            try:
                self.env["DISPLAY"] = self.start_x_once()
                return
            except Failed:
                if attempt == 2:
                    raise

    def start_x_once(self):
        read, write = os.pipe()
        if self.xorg:
            conf = os.path.join(self.dir, "xorg-dummy.conf")
            with open(conf, "w") as f:
                f.write(XORG_DUMMY_CONF)
            argv = ["Xorg", "-displayfd", str(write), "-config", conf, "-noreset", "-nolisten",
                    "tcp", "-logfile", os.path.join(self.dir, "Xorg.log"), "-novtswitch",
                    "-sharevts"]
        else:
            w, h = self.size
            argv = ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{w}x{h}x24", "-nolisten",
                    "tcp", "-noreset", *self.x_args] + ([] if self.randr else ["-extension", "RANDR"])
        server = self.spawn("x", argv, pass_fds=[write])
        os.close(write)
        number = b""
        end = time.monotonic() + 20
        try:
            while not number.endswith(b"\n"):
                left = end - time.monotonic()
                if left <= 0 or not select.select([read], [], [], left)[0]:
                    raise Failed("the X server never said which display it took")
                chunk = os.read(read, 16)
                if not chunk:
                    raise Failed("the X server ended before it started")
                number += chunk
        except Failed:
            self.end(server)
            raise
        finally:
            os.close(read)
        return ":" + number.decode().strip()

    def start_system_bus(self):
        path = os.path.join(self.dir, "system_bus")
        self.spawn("system-bus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                  f"--address=unix:path={path}"])
        wait_until("the system bus", lambda: os.path.exists(path), 10)
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = f"unix:path={path}"
        self.spawn("logind", [PYTHON, "-m", "dbusmock", "--system", "--template", "logind"])
        self.system_bus = dbus.bus.BusConnection(self.env["DBUS_SYSTEM_BUS_ADDRESS"])
        wait_until("the mocked logind",
                   lambda: self.system_bus.name_has_owner("org.freedesktop.login1"), 10)
        self.logind_mock().AddSession(SESSION_ID, "seat0", dbus.UInt32(1000), "tester", True)

    # --- The session's services -------------------------------------------------------------------

    def logind_mock(self, path="/org/freedesktop/login1"):
        return dbus.Interface(self.system_bus.get_object("org.freedesktop.login1", path),
                              "org.freedesktop.DBus.Mock")

    def set_inhibitors(self, inhibitors):
        """logind lists exactly `inhibitors`: (what, who, why, mode, uid, pid) each."""
        body = "ret = " + repr([tuple(i) for i in inhibitors])
        self.logind_mock().AddMethod("org.freedesktop.login1.Manager", "ListInhibitors", "",
                                     "a(ssssuu)", body)

    def set_locked(self, locked):
        session = dbus.Interface(self.system_bus.get_object(
            "org.freedesktop.login1", f"/org/freedesktop/login1/session/{SESSION_ID}"),
            "org.freedesktop.login1.Session")
        session.SetLockedHint(locked)

    def session_mock(self, name, path, interface):
        """A mocked service on the session bus; returns its mock interface."""
        self.spawn(f"mock-{name}", [PYTHON, "-m", "dbusmock", "--session", name, path, interface])
        bus = dbus.SessionBus()
        wait_until(name, lambda: bus.name_has_owner(name), 10)
        return dbus.Interface(bus.get_object(name, path), "org.freedesktop.DBus.Mock")

    # --- The X desktop --------------------------------------------------------------------------

    def x(self, *argv, check=True):
        return subprocess.run(list(argv), env=self.env, check=check, capture_output=True,
                              text=True).stdout

    def pointer(self):
        """Where the pointer is, in root pixels."""
        out = self.x("xdotool", "getmouselocation", "--shell")
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"])

    def root_has(self, prop):
        out = subprocess.run(["xprop", "-root", prop], env=self.env, capture_output=True,
                             text=True).stdout
        return bool(out.strip()) and "not found" not in out

    def run_helper(self, args):
        return subprocess.run([self.helper] + args, env=self.env, capture_output=True).returncode

    def window(self, title, geometry, *options):
        """A helper window; returns (process, log path) once the window manager shows it."""
        name = "window-" + title.replace(" ", "-")
        log = os.path.join(self.dir, f"{name}.out")
        # A window mapped while the window manager is still starting can be left unmanaged:
        # then it is made again.
        for attempt in range(3):
            out = open(log, "wb")
            p = self.spawn(name, [self.helper, "window", title, geometry, *options], stdout=out)
            try:
                wait_until(f"window {title}", lambda: open(log).read().startswith("ready"), 5)
                wid = open(log).read().split()[1]
                wait_until(f"window {title} in its frame",
                           lambda: "=" in self.x("xprop", "-id", wid, "_NET_FRAME_EXTENTS"), 5)
                return p, log
            except Failed:
                self.end(p)
                if attempt == 2:
                    raise

    def frame(self, title):
        """A managed window's frame, decorations included: (left, top, right, bottom)."""
        wid = self.x("xdotool", "search", "--sync", "--name", f"^{title}$").split()[0]
        info = self.x("xwininfo", "-id", wid)
        value = {}
        for line in info.splitlines():
            key, _, rest = line.strip().partition(":")
            value[key] = rest.strip()
        x, y = int(value["Absolute upper-left X"]), int(value["Absolute upper-left Y"])
        w, h = int(value["Width"]), int(value["Height"])
        out = self.x("xprop", "-id", wid, "_NET_FRAME_EXTENTS")
        left, right, top, bottom = (
            (int(v) for v in out.split("=")[1].split(",")) if "=" in out else (0, 0, 0, 0))
        return x - left, y - top, x + w + right, y + h + bottom

    def shot(self, label="shot", part=None):
        """The screen, or `part` (left, top, width, height) of it."""
        self.shots += 1
        path = os.path.join(self.dir, f"{self.shots:03d}-{label}.ppm")
        return screen.take(self.helper, self.env, path, part)

    def still(self, label="base"):
        return still(self.shot, label)

    def keep_png(self, shot, name):
        keep_png(shot, name)

    # --- The program ----------------------------------------------------------------------------

    def program_as(self, edition):
        if edition == "awake":
            return self.program
        link = os.path.join(self.dir, "borv-saver")
        if not os.path.exists(link):
            os.symlink(self.program, link)
        return link

    def settings_path(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], "borv-awake", "settings.ini")

    def write_settings(self, text):
        os.makedirs(os.path.dirname(self.settings_path()), exist_ok=True)
        with open(self.settings_path(), "w") as f:
            f.write(text)

    def status(self, *args, edition="awake"):
        r = subprocess.run([self.program_as(edition), "--status", *args], env=self.env,
                           capture_output=True, text=True, timeout=30)
        if r.returncode != 0:
            raise Failed(f"--status ended with {r.returncode}: {r.stderr}")
        return r.stdout

    def app(self, *args, edition="awake", env=None):
        """Starts the program; its standard error goes to app-N.log."""
        self.apps += 1
        return self.spawn(f"app-{self.apps}", [self.program_as(edition), *args], env=env)

    def settings_of(self, edition):
        return os.path.join(self.env["XDG_CONFIG_HOME"], f"borv-{edition}", "settings.ini")

    def as_user(self, name, argv):
        """`argv` as the unprivileged user `name` (made if missing), with a home of its own in
        the test's folder: lockers refuse to lock a root session. Returns the argv to run."""
        if subprocess.run(["id", "-u", name], capture_output=True).returncode != 0:
            subprocess.run(["useradd", "--system", "--no-create-home", "--shell",
                            "/usr/sbin/nologin", name], check=True, capture_output=True)
        home = os.path.join(self.dir, f"home-{name}")
        if not os.path.isdir(home):
            os.makedirs(home)
            shutil.chown(home, name)
            os.chmod(self.dir, 0o711)
        return ["runuser", "-u", name, "--", "env", f"HOME={home}",
                f"DISPLAY={self.env['DISPLAY']}", *argv]

    def stacking(self):
        """The root's children, top to bottom, as xwininfo lists them: [(id, name)]."""
        out = self.x("xwininfo", "-root", "-children")
        windows = []
        for line in out.splitlines():
            parts = line.split()
            if parts and parts[0].startswith("0x") and not line.startswith("  Root") \
                    and "child" not in line:
                name = line.split('"')[1] if '"' in line else ""
                windows.append((int(parts[0], 16), name))
        return windows

    def app_log(self, n=1):
        with open(os.path.join(self.dir, f"app-{n}.log")) as f:
            return f.read()
