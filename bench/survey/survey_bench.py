"""Times `tavikctl net survey --ids` of three remote modems, each with a full journal ring, against
`tavik-modem-sim --baud 57600`, and sets it against the floor: the wire time of every frame both ways and
the air time the simulator charges, counted as the remote update benchmark counts them
(firmware-update/firmware_update_bench.py)."""
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "firmware-update"))
from firmware_update_bench import CHARS_PER_SECOND, answer_chars, request_chars, sealed  # noqa: E402

MODEMS = ["0456", "0457", "0458"]
RING = 254          # records a full ring holds
PER_ANSWER = 50     # records one answer carries at most
RECORD = 17
AIR_BPS = 9600


def air_s(nbytes):  # the simulator's air model: preamble, then the frame at about half rate
    return (20 + nbytes * 8 * 2 * 1000 / AIR_BPS) / 1000.0


def reads(records):
    """The GetAirJ answers of a whole-ring reading: the ring's state, then at most 50 records each."""
    sizes = [0]
    left = records
    while left > 0:
        sizes.append(min(PER_ANSWER, left))
        left -= sizes[-1]
    return [1 + 6 + RECORD * n for n in sizes]


def local_floor(records):
    return sum(request_chars(1 + 3) + answer_chars(items) for items in reads(records)) / CHARS_PER_SECOND


def remote_floor(records):
    seconds = 0.0
    for items in reads(records):
        inner = sealed(1 + 3)
        # The job and its acceptance, then the poll that brings the answer with the session report.
        serial = request_chars(0 + inner) + answer_chars(1 + 5)
        serial += request_chars(1) + answer_chars(1 + 2 + 29 + 6 + sealed(items))
        seconds += serial / CHARS_PER_SECOND + air_s(inner + 6) + air_s(sealed(items) + 6)
    return seconds


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
    sim = os.path.join(build, "src/sim/tavik-modem-sim")
    ctl = os.path.join(build, "src/cli/tavikctl")
    print("== network survey of three remote modems (254 records each) with tavikctl against tavik-modem-sim"
          " --baud 57600 (target: ratio <= 1.10)")
    work = tempfile.mkdtemp(prefix="tavik-survey-bench-")
    args = [sim, "--baud", "57600", "--journal-fill", str(RING)]
    for m in MODEMS:
        args += ["--remote", m]
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
    try:
        pty = proc.stdout.readline().strip()
        cmd = [ctl, "--port", pty, "--data-dir", work, "--json", "net", "survey", "--ids", ",".join(MODEMS)]
        start = time.monotonic()
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        total = time.monotonic() - start
        if done.returncode != 0:
            print(f"   survey failed (exit {done.returncode})\n{done.stderr}")
            sys.exit(1)
        stations = json.loads(done.stdout)["stations"]
        # The remote readings' own requests add two records to each remote ring while it is read: the
        # floor counts the ring as it was when the reading began, and the reading takes no more.
        floor = local_floor(RING) + len(MODEMS) * remote_floor(RING)
        print(f"   {len(MODEMS)} remote modems and the local one, {RING} records each, {len(stations)} stations")
        print(f"     survey {total:7.2f} s   floor {floor:7.2f} s (local {local_floor(RING):.2f} s,"
              f" {remote_floor(RING):.2f} s each remote)")
        print(f"survey: ratio {total / floor:.3f}")
    finally:
        proc.terminate()
        proc.wait()


if __name__ == "__main__":
    main()
