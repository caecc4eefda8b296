"""Times `tavikctl firmware update` of a whole image against `tavik-modem-sim --baud 57600 --pace-requests`,
clean and with `--line-noise 0.0001`, and prints the ratio of the mean times and the resends made."""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "firmware-update"))
from firmware_update_bench import BODY_BLOCKS, make_image  # noqa: E402


def update(build, noise):
    sim = os.path.join(build, "src/sim/tavik-modem-sim")
    ctl = os.path.join(build, "src/cli/tavikctl")
    work = tempfile.mkdtemp(prefix="tavik-noisy-bench-")
    image = os.path.join(work, "image.prg")
    make_image(image, BODY_BLOCKS)
    args = [sim, "--baud", "57600", "--pace-requests"]
    if noise:
        args += ["--line-noise", str(noise)]
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
    try:
        pty = proc.stdout.readline().strip()
        start = time.monotonic()
        done = subprocess.run([ctl, "--port", pty, "--data-dir", work, "--trace", "firmware", "update", image],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        seconds = time.monotonic() - start
        # Each request goes out as one "CreateCmd" in the trace; the clean update's count is the floor.
        requests = len(re.findall(r"--- CreateCmd ---", done.stderr))
        return done.returncode, seconds, requests
    finally:
        proc.terminate()
        proc.wait()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    print(f"== noisy line: whole local update of {BODY_BLOCKS} body blocks, 57600 baud both ways, "
          f"0.01 % of characters damaged (target: ratio <= 1.3), {runs} runs each")
    clean, noisy, clean_requests, extra, failed = [], [], [], [], 0
    for _ in range(runs):
        code, seconds, requests = update(build, 0)
        if code == 0:
            clean.append(seconds)
            clean_requests.append(requests)
        code, seconds, requests = update(build, 0.0001)
        if code == 0:
            noisy.append(seconds)
            extra.append(requests)
        else:
            failed += 1
    if not clean or not noisy:
        print("   update failed")
        return 1
    floor = min(clean_requests)
    resends = sum(r - floor for r in extra) / len(extra)
    ratio = (sum(noisy) / len(noisy)) / (sum(clean) / len(clean))
    print(f"   clean {sum(clean) / len(clean):6.2f} s   noisy {sum(noisy) / len(noisy):6.2f} s   "
          f"noisy updates failed: {failed} of {runs}")
    print(f"noisy line update: ratio {ratio:.2f}, {resends:.0f} resends")
    return 0


if __name__ == "__main__":
    sys.exit(main())
