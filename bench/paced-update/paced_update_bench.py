"""Times a whole local `tavikctl firmware update` of the largest image against
`tavik-modem-sim --baud 57600 --pace-requests` (a clean line paced both ways, the answers cut at random
points as a serial adapter hands them over) and sets the transfer against the wire floor both ways: every
character of the requests and of the answers at 6400 characters a second (firmware-update's local_floor).

The transfer runs from the start of tavikctl to its "100%" line, which it prints once the modem has
acknowledged the last block; the whole command adds the wait for the modem's restart after the install
(about 3 s to the restart and 2 s to its first challenge), which no line speed shortens and which is
printed beside it. Requests are the "--- CreateCmd ---" lines of the trace."""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "firmware-update"))
from firmware_update_bench import BODY_BLOCKS, local_floor, make_image  # noqa: E402


def update(build, image, seed):
    sim = os.path.join(build, "src/sim/tavik-modem-sim")
    ctl = os.path.join(build, "src/cli/tavikctl")
    work = tempfile.mkdtemp(prefix="tavik-paced-bench-")
    proc = subprocess.Popen([sim, "--baud", "57600", "--pace-requests", "--seed", str(seed)],
                            stdout=subprocess.PIPE, text=True)
    try:
        pty = proc.stdout.readline().strip()
        start = time.monotonic()
        ctl_proc = subprocess.Popen([ctl, "--port", pty, "--data-dir", work, "--trace", "firmware", "update", image],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        transferred, requests, tail = None, 0, []
        for line in ctl_proc.stderr:
            if "--- CreateCmd ---" in line:
                requests += 1
            elif transferred is None and re.match(r"\s*100% ", line):
                transferred = time.monotonic() - start
            tail = (tail + [line])[-20:]
        ctl_proc.wait()
        total = time.monotonic() - start
        if ctl_proc.returncode != 0 or transferred is None:
            sys.stdout.write(f"   update failed (exit {ctl_proc.returncode}); end of its trace:\n"
                             + "".join("     " + t for t in tail))
            return None
        return transferred, total, requests
    finally:
        proc.terminate()
        proc.wait()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    out, back = local_floor(BODY_BLOCKS)
    floor = out + back
    print(f"== paced update: whole local update of {BODY_BLOCKS} body blocks, 57600 baud both ways, clean line "
          f"(target: ratio <= 1.10), {runs} runs")
    print(f"   floor both ways {floor:.2f} s (requests {out:.2f} s, answers {back:.2f} s)")
    work = tempfile.mkdtemp(prefix="tavik-paced-image-")
    image = os.path.join(work, "image.prg")
    make_image(image, BODY_BLOCKS)
    results = []
    for run in range(runs):
        r = update(build, image, 1000 + run)
        if r is None:
            continue
        transferred, total, requests = r
        results.append(r)
        print(f"   run {run + 1}: transfer {transferred:6.2f} s   ratio {transferred / floor:.3f}   "
              f"whole command with the restart {total:6.2f} s   {requests} requests")
    if len(results) < runs:
        print(f"   updates failed: {runs - len(results)} of {runs}")
    if not results:
        return 1
    mean = sum(r[0] for r in results) / len(results)
    requests = max(r[2] for r in results)
    print(f"paced update: ratio {mean / floor:.2f} to the wire floor, {requests} requests")
    return 0 if len(results) == runs else 1


if __name__ == "__main__":
    sys.exit(main())
