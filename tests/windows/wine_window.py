"""The window of the Windows build under Wine on a virtual X server: tavik-setup.exe opens on a COM port of
a fresh Wine prefix (a link in its dosdevices folder to tavik-modem-sim's pseudo-terminal), the operator
types the modem's password into the login dialog, the window reads the profile, and its picture is saved.

usage: wine_window.py --stage STAGE --sim TAVIK_MODEM_SIM --screenshot OUT.png
STAGE is the folder scripts/windows lays the programs out in (tavik-setup.exe with its DLLs).
Prints one line per check; exits 1 when any failed."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_run import Prefix, Sim, check, failures, windows_path  # noqa: E402

PASSWORD = "x"
LOGIN_CAPTION = "Authorization error"
PORT = 5


class VirtualScreen:
    """Xvfb on a display number nobody uses, from :90 up: never a desktop's :0 or another test's screen."""

    def __init__(self):
        for number in range(90, 200):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            self.proc = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Up when its socket is there; gone when another server took the number meanwhile.
            while self.proc.poll() is None and not os.path.exists(f"/tmp/.X11-unix/X{number}"):
                time.sleep(0.1)
            if self.proc.poll() is None:
                self.display = f":{number}"
                return
        raise RuntimeError("no free display for Xvfb")

    def close(self):
        self.proc.terminate()
        self.proc.wait()


class Output:
    """A pipe read on its own thread, so the program never blocks on a full one."""

    def __init__(self, stream):
        self.text = ""
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self.thread.start()

    def _read(self, stream):
        for line in iter(stream.readline, b""):
            with self.lock:
                self.text += line.decode(errors="replace")

    def get(self):
        with self.lock:
            return self.text


def xdotool(env, *args):
    r = subprocess.run(["xdotool"] + list(args), env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                       text=True)
    return r.stdout.split()


def wait_for(what, timeout, step=0.2):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = what()
        if value:
            return value
        time.sleep(step)
    return what()


def profile_read(trace):
    # The parsed answer to the profile request, then the link monitor's first poll after it: the window
    # has the profile and has gone on to its idle work.
    at = trace.find("p:GetProfile")
    return at >= 0 and trace.find("c:GetHwInfo", at) >= 0


def run(stage, sim_path, screenshot, work):
    screen = VirtualScreen()
    prefix = Prefix(os.path.join(work, "prefix"))
    prefix.env["DISPLAY"] = screen.display
    x_env = dict(os.environ, DISPLAY=screen.display)
    sim = None
    setup = None
    try:
        print(f"   X server on {screen.display}; Wine prefix made in {prefix.boot():.1f} s", flush=True)
        sim = Sim(sim_path, os.path.join(work, "modem.state"), ["--password", PASSWORD])
        prefix.map_port(PORT, sim.pty)
        data = os.path.join(work, "data")
        started = time.monotonic()
        setup = prefix.start([os.path.join(stage, "tavik-setup.exe"), "--port", f"COM{PORT}", "--data-dir",
                              windows_path(data), "--lang", "en", "--trace"])
        trace = Output(setup.stderr)

        # The modem asks for its password: the login dialog comes, and the password is typed into it.
        dialogs = wait_for(lambda: xdotool(x_env, "search", "--onlyvisible", "--name", LOGIN_CAPTION), 60)
        if not check(bool(dialogs), f"the login dialog opens ({time.monotonic() - started:.1f} s)",
                     trace.get()[-600:]):
            return
        xdotool(x_env, "windowfocus", dialogs[0])
        time.sleep(0.5)
        xdotool(x_env, "type", "--delay", "50", PASSWORD)
        xdotool(x_env, "key", "Return")

        read = wait_for(lambda: profile_read(trace.get()), 60)
        check(read, f"logged in, the profile read ({time.monotonic() - started:.1f} s)", trace.get()[-800:])
        check(setup.poll() is None, "the window is still open")
        # Nothing else on the screen: no message box about a port, a password or a file.
        time.sleep(2)
        names = []
        for window in xdotool(x_env, "search", "--onlyvisible", "--name", "."):
            r = subprocess.run(["xdotool", "getwindowname", window], env=x_env, stdout=subprocess.PIPE,
                               text=True)
            name = r.stdout.strip()
            if name:
                names.append((window, name))
        main = [w for w, name in names if name.startswith("tavik-setup") or "Tavik" in name]
        others = [name for w, name in names if not (name.startswith("tavik-setup") or "Tavik" in name)]
        check(len(main) == 1 and not others, "the main window alone is shown", f"windows: {names}")
        if not main:
            return
        os.makedirs(os.path.dirname(os.path.abspath(screenshot)), exist_ok=True)
        subprocess.run(["import", "-window", main[0], screenshot], env=x_env, check=True)
        colours = subprocess.run(["identify", "-format", "%k %w %h", screenshot], stdout=subprocess.PIPE,
                                 text=True).stdout.split()
        check(len(colours) == 3 and int(colours[0]) > 16 and int(colours[1]) > 300 and int(colours[2]) > 200,
              f"screenshot {screenshot}: {colours[1]}x{colours[2]}, {colours[0]} colours")
    finally:
        if setup is not None and setup.poll() is None:
            setup.kill()
            setup.wait()
        prefix.close()
        if sim is not None:
            sim.close()
        screen.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--stage", required=True)
    ap.add_argument("--sim", required=True)
    ap.add_argument("--screenshot", required=True)
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="tavik-wine-window-")
    try:
        run(os.path.abspath(a.stage), a.sim, a.screenshot, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"   {len(failures)} failed: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
