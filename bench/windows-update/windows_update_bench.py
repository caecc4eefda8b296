"""A whole firmware update with tavikctl.exe under Wine against tavik-modem-sim --baud 57600 through a COM
port of a fresh Wine prefix, set against the wire floor as the Linux benchmark does it
(bench/firmware-update): the line "windows update: ratio R" (target 1.10)."""
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "firmware-update"))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "windows"))
from firmware_update_bench import BODY_BLOCKS, local_floor, make_image  # noqa: E402
from wine_run import Prefix, windows_path  # noqa: E402


def main():
    build_win, sim = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="tavik-win-bench-")
    prefix = Prefix(os.path.join(work, "prefix"))
    prefix.boot()
    image = os.path.join(work, "image.prg")
    make_image(image, BODY_BLOCKS)
    proc = subprocess.Popen([sim, "--baud", "57600"], stdout=subprocess.PIPE, text=True)
    try:
        prefix.map_port(5, proc.stdout.readline().strip())
        ctl = os.path.join(build_win, "src", "cli", "tavikctl.exe")
        start = time.monotonic()
        run = prefix.start([ctl, "--lang", "en", "--port", "COM5", "--data-dir", windows_path(work), "firmware",
                            "update", windows_path(image)])
        transferred = None
        for line in run.stderr:
            if line.decode(errors="replace").lstrip().startswith("100%") and transferred is None:
                transferred = time.monotonic() - start
        run.wait()
        total = time.monotonic() - start
        if run.returncode != 0 or transferred is None:
            print(f"   windows update failed (exit {run.returncode})")
            return 1
        out, back = local_floor(BODY_BLOCKS)
        print(f"   tavikctl.exe under Wine, 8 blocks a request: image of {BODY_BLOCKS} body blocks: transfer "
              f"{transferred:.2f} s, paced answers {back:.2f} s, on a real line {transferred + out:.2f} s, floor both "
              f"ways {out + back:.2f} s (whole command: {total:.2f} s, Wine's start included)")
        print(f"windows update: ratio {(transferred + out) / (out + back):.3f}")
        return 0
    finally:
        proc.terminate()
        proc.wait()
        prefix.close()


if __name__ == "__main__":
    sys.exit(main())
