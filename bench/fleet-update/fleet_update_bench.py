"""Times `tavikctl fleet firmware update` of three remote modems against `tavik-modem-sim --baud 57600` and
sets it against the sum of three single-modem floors, each the wire-and-air floor of the remote update
benchmark (firmware-update/firmware_update_bench.py)."""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "firmware-update"))
from firmware_update_bench import make_image, remote_floor  # noqa: E402

BODY_BLOCKS = 255
MODEMS = ["0456", "0457", "0458"]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
    sim = os.path.join(build, "src/sim/tavik-modem-sim")
    ctl = os.path.join(build, "src/cli/tavikctl")
    print("== fleet firmware update of three remote modems with tavikctl against tavik-modem-sim --baud 57600"
          " (target: ratio <= 1.05)")
    work = tempfile.mkdtemp(prefix="tavik-fleet-bench-")
    image = os.path.join(work, "image.prg")
    make_image(image, BODY_BLOCKS)
    pw = os.path.join(work, "remote.pw")
    with open(pw, "w") as f:
        f.write("far\n")
    args = [sim, "--baud", "57600"]
    for m in MODEMS:
        args += ["--remote", m + ":far"]
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
    try:
        pty = proc.stdout.readline().strip()
        cmd = [ctl, "--port", pty, "--data-dir", work, "--remote-password-file", pw, "fleet", "firmware", "update",
               image, "--ids", ",".join(MODEMS), "--json"]
        start = time.monotonic()
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        total = time.monotonic() - start
        if done.returncode != 0:
            print(f"   fleet update failed (exit {done.returncode})\n{done.stderr}")
            sys.exit(1)
        floor = remote_floor(BODY_BLOCKS)
        print(f"   {len(MODEMS)} modems, image of {BODY_BLOCKS} body blocks, 2 blocks a request")
        print(f"     fleet {total:7.2f} s   sum of floors {len(MODEMS) * floor:7.2f} s ({floor:.2f} s each)"
              f"   ratio {total / (len(MODEMS) * floor):.3f}")
        print(f"     per modem: {done.stdout.strip()}")
    finally:
        proc.terminate()
        proc.wait()


if __name__ == "__main__":
    main()
