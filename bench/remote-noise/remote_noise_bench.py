"""Remote profile reads, profile writes and whole firmware updates with tavikctl through
`tavik-modem-sim --line-noise 0.001 --remote 0002:PASSWORD`, a fresh simulator with a seed of its own for
every job, and how many of them ended with the remote modem's real data.

- read: exit 0 and the file holds, byte for byte, the profile a clean line gives;
- write: exit 0, and a read afterwards shows that the modem holds the written profile;
- update: exit 0, and `info` afterwards reports the image's version.

The reads after a write or an update go through the same simulator, so its line damages them too; each is
tried up to five times, and only a read that succeeds is believed. A job that reported success while the
modem gave or kept something else counts as a failure and is listed as a wrong value. For every failure
the seed, the exit code and where tavikctl's trace and the simulator's frame log were kept are printed;
`tavik-modem-sim --seed N --verbose` repeats the run."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "firmware-update"))
from firmware_update_bench import make_image  # noqa: E402

NOISE = 0.001
REMOTE = "0002"
PASSWORD = "PASSWORD"
UPDATE_BLOCKS = 255  # the remote benchmarks' image; the image's version is 1.09, the simulator's 1.06
IMAGE_VERSION = "mcv01.09"
CHECK_READS = 5


class Sim:
    """One simulator on a pseudo-terminal; its frame log goes to LOG."""

    def __init__(self, build, noise, seed, log):
        args = [os.path.join(build, "src/sim/tavik-modem-sim"), "--remote", f"{REMOTE}:{PASSWORD}",
                "--seed", str(seed)]
        if noise:
            args += ["--line-noise", str(noise), "--verbose"]
        self.log = open(log, "w") if log else subprocess.DEVNULL
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=self.log, text=True)
        self.pty = self.proc.stdout.readline().strip()

    def close(self):
        self.proc.terminate()
        self.proc.wait()
        if self.log is not subprocess.DEVNULL:
            self.log.close()


class Job:
    def __init__(self, build, work, pty):
        self.ctl = os.path.join(build, "src/cli/tavikctl")
        self.work = work
        self.pty = pty
        os.makedirs(os.path.join(work, "data"), exist_ok=True)
        self.pw = os.path.join(work, "remote.pw")
        with open(self.pw, "w") as f:
            f.write(PASSWORD + "\n")
        self.calls = 0

    def run(self, args, timeout, trace_name):
        """Runs tavikctl on the remote modem; its trace is kept in the work folder. Returns the exit code
        (None when it did not end in time) and standard output."""
        self.calls += 1
        trace = os.path.join(self.work, f"{self.calls:02d}-{trace_name}.trace")
        cmd = [self.ctl, "--port", self.pty, "--data-dir", os.path.join(self.work, "data"), "--trace",
               "--remote", REMOTE, "--remote-password-file", self.pw] + args
        with open(trace, "w") as err:
            try:
                done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=err, stdin=subprocess.DEVNULL,
                                      text=True, timeout=timeout)
            except subprocess.TimeoutExpired:
                return None, ""
        return done.returncode, done.stdout

    def read_profile(self, name, timeout=120):
        out = os.path.join(self.work, f"{name}.tvk")
        if os.path.exists(out):
            os.remove(out)
        code, _ = self.run(["profile", "read", "-o", out], timeout, name)
        data = None
        if code == 0 and os.path.exists(out):
            with open(out, "rb") as f:
                data = f.read()
        return code, data

    def checked_read(self):
        """The modem's profile by the first of CHECK_READS reads that succeeds, else None."""
        for attempt in range(CHECK_READS):
            code, data = self.read_profile(f"check{attempt}")
            if code == 0 and data is not None:
                return data
        return None

    def checked_version(self):
        """The modem's firmware version by the first of CHECK_READS `info` requests that succeeds."""
        for attempt in range(CHECK_READS):
            code, out = self.run(["--json", "info"], 120, f"info{attempt}")
            if code == 0:
                try:
                    return json.loads(out)["version"]
                except (ValueError, KeyError, TypeError):
                    return "unreadable info: " + out[:200]
        return None


def clean_reference(build, root, changed_text):
    """The remote modem's profile over a clean line, and a changed profile written and read back there."""
    work = os.path.join(root, "clean")
    os.makedirs(work)
    sim = Sim(build, 0, 1, None)
    try:
        job = Job(build, work, sim.pty)
        code, reference = job.read_profile("reference")
        if code != 0 or reference is None:
            raise SystemExit(f"   clean remote read failed (exit {code}); see {work}")
        ctl = job.ctl
        text = os.path.join(work, "reference.txt")
        subprocess.run([ctl, "profile", "export", os.path.join(work, "reference.tvk"), "-o", text], check=True,
                       stdout=subprocess.DEVNULL)
        with open(text, encoding="utf-8") as f:
            lines = f.read().splitlines()
        name = changed_text.split("=")[0].strip()
        lines = [changed_text if line.split("=")[0].strip() == name else line for line in lines]
        with open(text, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        changed_path = os.path.join(root, "changed.tvk")
        subprocess.run([ctl, "profile", "import", text, "-o", changed_path], check=True, stdout=subprocess.DEVNULL)
        with open(changed_path, "rb") as f:
            changed = f.read()
        if changed == reference:
            raise SystemExit(f"   the change {changed_text} left the profile as it was")
        code, _ = job.run(["profile", "write", changed_path], 120, "write")
        held = job.checked_read()
        if code != 0 or held != changed:
            raise SystemExit(f"   clean remote write of the changed profile failed (exit {code}); see {work}")
        return reference, changed_path, changed
    finally:
        sim.close()


def one(build, root, kind, seed, body):
    """Runs BODY(job) on a fresh noisy simulator; returns (outcome, detail). The work folder is kept only
    when the job did not succeed."""
    work = os.path.join(root, f"{kind}-{seed}")
    os.makedirs(work)
    sim = Sim(build, NOISE, seed, os.path.join(work, "sim.log"))
    try:
        outcome, detail = body(Job(build, work, sim.pty))
    finally:
        sim.close()
    if outcome == "ok":
        shutil.rmtree(work)
    return outcome, detail


def series(build, root, kind, count, first_seed, body, label):
    started = time.monotonic()
    ok, wrong, failed = 0, [], []
    for i in range(count):
        seed = first_seed + i
        outcome, detail = one(build, root, kind, seed, body)
        if outcome == "ok":
            ok += 1
        elif outcome == "wrong":
            wrong.append(f"seed {seed}: {detail} ({os.path.join(root, f'{kind}-{seed}')})")
        else:
            failed.append(f"seed {seed}: {detail} ({os.path.join(root, f'{kind}-{seed}')})")
    seconds = time.monotonic() - started
    print(f"   {kind}s: {ok} of {count} with the real value, {len(wrong)} wrong values, {len(failed)} failed,"
          f" {seconds:.1f} s ({seconds / max(count, 1):.2f} s a job)")
    for line in wrong:
        print(f"     wrong value, {line}")
    for line in failed:
        print(f"     failed, {line}")
    print(f"{label}: {ok}/{count}")
    return count - ok


def counts():
    runs = os.environ.get("RUNS")
    reads = writes = int(runs) if runs else 100
    updates = max(1, int(runs) // 10) if runs else 10
    return (int(os.environ.get("READS", reads)), int(os.environ.get("WRITES", writes)),
            int(os.environ.get("UPDATES", updates)))


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
    reads, writes, updates = counts()
    print(f"== remote jobs at {NOISE * 100:g} % damaged characters: {reads} profile reads, {writes} profile "
          f"writes, {updates} whole firmware updates of remote modem {REMOTE}, a fresh simulator each "
          f"(targets: 99/100, 99/100, 10/10)")
    root = tempfile.mkdtemp(prefix="tavik-remote-noise-")
    started = time.monotonic()
    reference, changed_path, changed = clean_reference(build, root, "PacLen = 128")
    image = os.path.join(root, "image.prg")
    make_image(image, UPDATE_BLOCKS)

    def read(job):
        code, data = job.read_profile("read")
        if code != 0:
            return "failed", f"exit {code}"
        if data != reference:
            return "wrong", "exit 0 with a profile that is not the modem's"
        return "ok", ""

    def write(job):
        code, _ = job.run(["profile", "write", changed_path], 120, "write")
        held = job.checked_read()
        if code != 0:
            state = ("the modem holds the new profile" if held == changed else
                     "the modem kept the old profile" if held == reference else
                     "no read afterwards succeeded" if held is None else "the modem holds another profile")
            return "failed", f"exit {code}; {state}"
        if held is None:
            return "failed", f"exit 0, but none of {CHECK_READS} reads afterwards succeeded"
        if held != changed:
            return "wrong", "exit 0, but the modem holds " + (
                "the old profile" if held == reference else "another profile")
        return "ok", ""

    def update(job):
        code, _ = job.run(["firmware", "update", image], 900, "update")
        version = job.checked_version()
        if code != 0:
            state = ("no info afterwards succeeded" if version is None else f"the modem reports {version}")
            return "failed", f"exit {code}; {state}"
        if version is None:
            return "failed", f"exit 0, but none of {CHECK_READS} info requests afterwards succeeded"
        if not version.startswith(IMAGE_VERSION):
            return "wrong", f"exit 0, but the modem reports {version}"
        return "ok", ""

    kept = series(build, root, "read", reads, 1, read, f"remote reads at {NOISE * 100:g} % noise")
    kept += series(build, root, "write", writes, 1001, write, f"remote writes at {NOISE * 100:g} % noise")
    kept += series(build, root, "update", updates, 2001, update, f"remote update at {NOISE * 100:g} % noise")
    if kept:
        print(f"   total {time.monotonic() - started:.1f} s; work folders of the failed jobs under {root}")
    else:
        shutil.rmtree(root)
        print(f"   total {time.monotonic() - started:.1f} s")
    # Figures below their targets are reported, not failed: the other benchmarks still run.
    return 0


if __name__ == "__main__":
    sys.exit(main())
