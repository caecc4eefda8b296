"""The Windows build under Wine: the core's unit suites, then tavikctl.exe against tavik-modem-sim through
a COM port of a fresh Wine prefix (a link in its dosdevices folder to the simulator's pseudo-terminal).

usage: wine_run.py --build BUILD_WIN --sim TAVIK_MODEM_SIM [--prefix DIR] [--only suites|cli]
Prints one line per check; exits 1 when any failed."""
import argparse
import concurrent.futures
import json
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench", "firmware-update"))
from firmware_update_bench import make_image  # noqa: E402

failures = []

# Cases about Linux device paths (the settings' port map, /dev/serial/by-id links): Windows names its
# ports itself, and windows_seams_test checks those names instead.
LINUX_ONLY = {
    "transport_test.exe": ["PortNamesTest.LinuxPathsComeFromTheMapOrTheSerialDefault",
                           "PortNamesTest.AdaptersAreRememberedByTheirStableNames",
                           "ScriptedPortTest.OpenNamesTheDeviceByNumberMapOrPath"],
}


def check(ok, what, detail=""):
    print(f"   {'ok  ' if ok else 'FAIL'} {what}" + ("" if ok or not detail else f"\n        {detail}"), flush=True)
    if not ok:
        failures.append(what)
    return ok


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Prefix:
    """A Wine prefix of its own, its server kept running while the checks use it."""

    def __init__(self, path):
        self.path = path
        self.env = dict(os.environ)
        self.env.update({"WINEPREFIX": path, "WINEDEBUG": "-all", "WINEARCH": "win64",
                         # No Mono and no Gecko: the programs need neither, and asking for them waits.
                         "WINEDLLOVERRIDES": "mscoree,mshtml=", "DISPLAY": ""})

    def boot(self):
        started = time.monotonic()
        subprocess.run(["wineboot", "-i"], env=self.env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        subprocess.Popen(["wineserver", "-p"], env=self.env).wait()
        return time.monotonic() - started

    def map_port(self, number, device):
        link = os.path.join(self.path, "dosdevices", f"com{number}")
        if os.path.lexists(link):
            os.unlink(link)
        os.symlink(device, link)

    def run(self, args, timeout=120, **kw):
        return subprocess.run(["wine"] + args, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout, **kw)

    def start(self, args):
        return subprocess.Popen(["wine"] + args, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)


class Loopback:
    """A pseudo-terminal that sends back whatever is written to it: the far end of a COM port for the
    serial device's own tests."""

    def __init__(self):
        self.master, self.slave = pty.openpty()
        self.path = os.ttyname(self.slave)
        self.stop = False
        self.thread = threading.Thread(target=self._echo, daemon=True)
        self.thread.start()

    def _echo(self):
        while not self.stop:
            ready, _, _ = select.select([self.master], [], [], 0.1)
            if ready:
                try:
                    data = os.read(self.master, 4096)
                except OSError:
                    return
                os.write(self.master, data)

    def close(self):
        self.stop = True
        self.thread.join()
        os.close(self.master)
        os.close(self.slave)


def run_suites(prefix, build):
    suites_dir = os.path.join(build, "tests", "windows")
    suites = sorted(f for f in os.listdir(suites_dir) if f.endswith(".exe"))
    check(len(suites) > 0, f"unit suites found in {suites_dir}")
    loop = Loopback()
    prefix.map_port(9, loop.path)
    # Wine's serial map lists only the ports it found at its start; a driver enters its ports there as
    # this does, and the port list must find it among them.
    prefix.run(["reg", "add", "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM", "/v", "\\Device\\TavikLoopback", "/d", "COM9",
                "/f"])
    env_extra = {"TAVIK_TEST_COM_PORT": "COM9", "TAVIK_TEST_COM_LISTED": "COM9"}

    def one(suite):
        started = time.monotonic()
        env = dict(prefix.env, **env_extra)
        args = ["wine", os.path.join(suites_dir, suite), "--gtest_brief=1"]
        if suite in LINUX_ONLY:
            args.append("--gtest_filter=-" + ":".join(LINUX_ONLY[suite]))
        r = subprocess.run(args, env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
        return suite, r.returncode, r.stdout.decode(errors="replace"), time.monotonic() - started

    try:
        # Two at a time: most of a suite's time is Wine starting and the simulated line waiting.
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            for suite, code, out, took in pool.map(one, suites):
                tail = "\n        ".join(out.strip().splitlines()[-25:])
                check(code == 0, f"{suite} ({took:.1f} s)", tail)
    finally:
        loop.close()


class Sim:
    def __init__(self, sim, state, args):
        self.proc = subprocess.Popen([sim, "--state", state] + args, stdout=subprocess.PIPE, text=True)
        self.pty = self.proc.stdout.readline().strip()

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def run_cli(prefix, build, sim_path, work):
    ctl = os.path.join(build, "src", "cli", "tavikctl.exe")
    # The program folder under a Cyrillic name: settings and the controller list go through UTF-16 paths.
    data = os.path.join(work, "Пользователь", "tavik-setup")
    state = os.path.join(work, "modem.state")

    def tavikctl(*args, port="COM12", timeout=120):
        return prefix.run([ctl, "--lang", "en", "--port", port, "--data-dir", windows_path(data)] + list(args),
                          timeout=timeout)

    def text(r):
        return r.stdout.decode(errors="replace"), r.stderr.decode(errors="replace")

    sim = Sim(sim_path, state, ["--remote", "0002:ключ", "--remote", "0003::away"])
    # COM12: above 9, so only the device-namespace name opens it.
    prefix.map_port(12, sim.pty)
    try:
        r = tavikctl("--json", "info")
        out, err = text(r)
        info = None
        try:
            info = json.loads(out)
        except ValueError:
            pass
        check(r.returncode == 0 and info is not None and info.get("version") == "mcv01.06 prf01.00",
              "info over COM12", f"exit {r.returncode}: {out} {err}")
        check(os.path.isdir(data), "the program folder is made under its Cyrillic name")

        # The port list is the system's serial map, where a driver enters its ports (as run_suites does):
        # COM12 is there with the device name that opens it, COM29 (no device) is not.
        prefix.run(["reg", "add", "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM", "/v", "\\Device\\TavikSim", "/d",
                    "COM12", "/f"])
        r = tavikctl("--json", "ports")
        out, err = text(r)
        try:
            listed = {p["port"]: p["path"] for p in json.loads(out)}
        except (ValueError, KeyError, TypeError):
            listed = {}
        check(r.returncode == 0 and listed.get("COM12") == "\\\\.\\COM12" and "COM29" not in listed,
              "ports lists the system's COM ports", f"exit {r.returncode}: {out} {err}")

        r = tavikctl("info", port="COM29")
        out, err = text(r)
        check(r.returncode == 3 and "COM29 does not exist" in err, "a missing port says so (exit 3)",
              f"exit {r.returncode}: {err}")

        # Profile: read, change one field through the text form, write, read back byte for byte.
        start_tvk = os.path.join(work, "start.tvk")
        r = tavikctl("profile", "read", "-o", windows_path(start_tvk))
        check(r.returncode == 0 and os.path.getsize(start_tvk) > 0, "profile read", text(r)[1])
        start_txt = os.path.join(work, "start.txt")
        r = tavikctl("profile", "export", windows_path(start_tvk), "-o", windows_path(start_txt))
        check(r.returncode == 0, "profile export", text(r)[1])
        with open(start_txt, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines(keepends=True)
        edited = [("PacLen = 123" + ("\r\n" if l.endswith("\r\n") else "\n")) if l.startswith("PacLen = ") else l
                  for l in lines]
        check(edited != lines, "the text form has PacLen")
        edited_txt = os.path.join(work, "edited.txt")
        with open(edited_txt, "w", encoding="utf-8", newline="") as f:
            f.write("".join(edited))
        edited_tvk = os.path.join(work, "edited.tvk")
        r = tavikctl("profile", "import", windows_path(edited_txt), "-o", windows_path(edited_tvk))
        check(r.returncode == 0, "profile import", text(r)[1])
        r = tavikctl("profile", "write", windows_path(edited_tvk))
        check(r.returncode == 0, "profile write", text(r)[1])
        back_tvk = os.path.join(work, "back.tvk")
        r = tavikctl("profile", "read", "-o", windows_path(back_tvk))
        with open(edited_tvk, "rb") as a, open(back_tvk, "rb") as b, open(start_tvk, "rb") as c:
            written, back, before = a.read(), b.read(), c.read()
        check(r.returncode == 0 and back == written and written != before,
              "profile read back byte for byte as written", text(r)[1])

        # A firmware update of a small image, and the version it brings.
        image = os.path.join(work, "small.prg")
        make_image(image, 20)
        r = tavikctl("firmware", "update", windows_path(image))
        out, err = text(r)
        check(r.returncode == 0 and "21/21 blocks" in err and "Firmware update completed successfully." in err,
              "firmware update", f"exit {r.returncode}: {err[-400:]}")
        r = tavikctl("--json", "info")
        out, err = text(r)
        check(r.returncode == 0 and '"mcv01.09 prf01.00"' in out, "the new firmware answers", out + err)

        # A remote job, its password in a file in UTF-8 with Cyrillic letters.
        key = os.path.join(work, "ключ.txt")
        with open(key, "w", encoding="utf-8") as f:
            f.write("ключ\n")
        r = tavikctl("--json", "info", "--remote", "0002", "--remote-password-file", windows_path(key))
        out, err = text(r)
        check(r.returncode == 0 and '"0002"' in out, "info of remote modem 0002", f"exit {r.returncode}: {err}")
        r = tavikctl("info", "--remote", "2")
        out, err = text(r)
        check(r.returncode == 4 and "remote modem 0002: Password error" in err,
              "a remote modem refuses a missing password (exit 4)", f"exit {r.returncode}: {err}")

        # Ctrl-C during a remote wait that would last seconds: the console's handler stops the job.
        proc = prefix.start([ctl, "--lang", "en", "--port", "COM12", "--data-dir", windows_path(data), "notes", "read", "--remote",
                             "3", "--air-timeout", "5"])
        time.sleep(1.5)
        sent = time.monotonic()
        proc.send_signal(signal.SIGINT)
        try:
            out, err = proc.communicate(timeout=15)
        except subprocess.TimeoutExpired:
            proc.kill()
            out, err = proc.communicate()
        took = time.monotonic() - sent
        err = err.decode(errors="replace")
        check(proc.returncode == 130 and "tavikctl: interrupted" in err and took < 5,
              f"Ctrl-C stops a remote job: exit 130 after {took:.1f} s", f"exit {proc.returncode}: {err[-300:]}")
    finally:
        sim.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--sim", required=True)
    ap.add_argument("--prefix")
    ap.add_argument("--only", choices=["suites", "cli"])
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="tavik-wine-")
    prefix = Prefix(a.prefix or os.path.join(work, "prefix"))
    try:
        print(f"   Wine prefix made in {prefix.boot():.1f} s", flush=True)
        if a.only in (None, "suites"):
            run_suites(prefix, a.build)
        if a.only in (None, "cli"):
            run_cli(prefix, a.build, a.sim, work)
    finally:
        prefix.close()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"   {len(failures)} failed: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
