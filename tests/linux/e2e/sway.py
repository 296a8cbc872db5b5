"""A private sway session for one test: sway 1.7 headless (no GPU, no input devices, software
rendering) with its own runtime folder, a session bus, and the program under test, all run as
an unprivileged user of the test's own (sway will not start as root). Screenshots come from
grim, keys from wtype, pointer moves from sway's own `seat - cursor` command. Everything
started here is stopped here, by its own process id, in the reverse order."""

import glob
import json
import os
import pwd
import shutil
import signal
import subprocess
import tempfile
import time

import screen
from desktop import Failed, keep_png, still, wait_until

USER = "borv-e2e"

CONFIG = """\
xwayland disable
default_border none
default_floating_border none
output HEADLESS-1 resolution 1280x720 position 0 0
output HEADLESS-2 resolution 1024x768 position 1280 0
for_window [app_id="borv-e2e-window"] floating enable, resize set 600 300, move position 300 250
for_window [app_id="borv-e2e-player"] fullscreen enable, inhibit_idle fullscreen
"""


class Sway:
    def __init__(self, program):
        self.dir = tempfile.mkdtemp(prefix="borv-sway-")
        os.chmod(self.dir, 0o711)
        # A copy the test's user can reach wherever the build folder is.
        self.program = os.path.join(self.dir, "borv-awake")
        shutil.copy(program, self.program)
        os.chmod(self.program, 0o755)
        self.processes = []  # (name, Popen), in the order started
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
        if not os.environ.get("BORV_E2E_KEEP"):
            shutil.rmtree(self.dir, ignore_errors=True)
        else:
            print(f"kept {self.dir}")

    def start(self):
        if subprocess.run(["id", "-u", USER], capture_output=True).returncode != 0:
            subprocess.run(["useradd", "--system", "--no-create-home", "--shell",
                            "/usr/sbin/nologin", USER], check=True, capture_output=True)
        entry = pwd.getpwnam(USER)
        self.uid, self.gid = entry.pw_uid, entry.pw_gid
        self.home = self.own_folder("home", 0o755)
        self.runtime = self.own_folder("run", 0o700)
        config = os.path.join(self.dir, "config")
        with open(config, "w") as f:
            f.write(CONFIG)
        os.chmod(config, 0o644)
        self.env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "LANG": "C.UTF-8",
            "NO_AT_BRIDGE": "1",
            "WLR_BACKENDS": "headless",
            "WLR_LIBINPUT_NO_DEVICES": "1",
            "WLR_RENDERER": "pixman",
        }
        # A sanitizer build's settings reach the program.
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                self.env[name] = os.environ[name]
        self.spawn("sway", ["sway", "-c", config])
        socket = wait_until("sway's IPC socket",
                            lambda: glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock")), 20)
        display = wait_until("sway's Wayland socket", lambda: [
            n for n in os.listdir(self.runtime) if n.startswith("wayland-")
            and not n.endswith(".lock")], 20)
        self.env["SWAYSOCK"] = socket[0]
        self.env["WAYLAND_DISPLAY"] = display[0]
        wait_until("sway answering", lambda: self.run("swaymsg", "-t", "get_version",
                                                      check=False), 20, interval=0.1)
        bus = os.path.join(self.runtime, "bus")
        self.spawn("dbus", ["dbus-daemon", "--session", "--nofork", f"--address=unix:path={bus}"])
        wait_until("the session bus", lambda: os.path.exists(bus), 10)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={bus}"

    def own_folder(self, name, mode):
        path = os.path.join(self.dir, name)
        os.makedirs(path)
        os.chown(path, self.uid, self.gid)
        os.chmod(path, mode)
        return path

    def spawn(self, name, argv, env=None):
        """Starts `argv` as the test's user; its output goes to NAME.log."""
        log = open(os.path.join(self.dir, f"{name}.log"), "ab")
        p = subprocess.Popen(argv, env=env or self.env, stdout=log, stderr=log, user=self.uid,
                             group=self.gid, extra_groups=[], cwd=self.home)
        self.processes.append((name, p))
        return p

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
            self.end(p)

    def run(self, *argv, check=True):
        """Runs a command as the test's user to its end; its standard output."""
        r = subprocess.run(argv, env=self.env, capture_output=True, text=True, user=self.uid,
                           group=self.gid, extra_groups=[], cwd=self.home, timeout=30)
        if check and r.returncode != 0:
            raise Failed(f"{argv} ended with {r.returncode}: {r.stderr}")
        return r.stdout if r.returncode == 0 else None

    # --- The desktop ----------------------------------------------------------------------------

    def swaymsg(self, *args):
        return self.run("swaymsg", *args)

    def tree(self):
        return json.loads(self.swaymsg("-t", "get_tree"))

    def windows(self, app_id):
        """The rects of the windows of `app_id` that sway shows: [(x, y, width, height)]."""
        found = []

        def walk(node):
            if node.get("app_id") == app_id and node.get("visible"):
                r = node["rect"]
                found.append((r["x"], r["y"], r["width"], r["height"]))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(self.tree())
        return found

    def window(self, app_id):
        """A native Wayland window (a foot terminal) with `app_id`, once sway shows it."""
        p = self.spawn(app_id, ["foot", "--app-id", app_id, "sleep", "600"])
        rect = wait_until(f"the window {app_id}", lambda: self.windows(app_id), 20)[0]
        return p, rect

    def shot(self, label="shot"):
        """Every output as sway lays them out, as grim captures them."""
        self.shots += 1
        path = os.path.join(self.home, f"{self.shots:03d}-{label}.ppm")
        self.run("grim", "-t", "ppm", path)
        return screen.Shot(path)

    def still(self, label="base"):
        return still(self.shot, label)

    def keep_png(self, shot, name):
        keep_png(shot, name)

    def move_pointer(self, dx=40, dy=30):
        self.swaymsg("seat", "-", "cursor", "move", str(dx), str(dy))

    def type(self, text):
        self.run("wtype", text)

    # --- The program ----------------------------------------------------------------------------

    def program_as(self, edition):
        if edition == "awake":
            return self.program
        link = os.path.join(self.dir, "borv-saver")
        if not os.path.exists(link):
            os.symlink(self.program, link)
        return link

    def write_settings(self, edition, text):
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], f"borv-{edition}")
        self.run("mkdir", "-p", folder)
        path = os.path.join(folder, "settings.ini")
        with open(path, "w") as f:
            f.write(text)
        os.chown(path, self.uid, self.gid)

    def status(self, *args, edition="awake"):
        r = subprocess.run([self.program_as(edition), "--status", *args], env=self.env,
                           capture_output=True, text=True, timeout=30, user=self.uid,
                           group=self.gid, extra_groups=[], cwd=self.home)
        if r.returncode != 0:
            raise Failed(f"--status ended with {r.returncode}: {r.stderr}")
        return r.stdout

    def app(self, *args, edition="awake"):
        """Starts the program; its standard error goes to app-N.log."""
        self.apps += 1
        return self.spawn(f"app-{self.apps}", [self.program_as(edition), *args])

    def app_log(self, n=1):
        with open(os.path.join(self.dir, f"app-{n}.log")) as f:
            return f.read()
