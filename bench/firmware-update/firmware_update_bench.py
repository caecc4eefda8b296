"""Times `tavikctl firmware update` against `tavik-modem-sim --baud 57600` and compares it with the wire
time of the frames exchanged (characters each way at 6400 per second: 57600 baud, 9 bits a character)."""
import hashlib
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

CHARS_PER_SECOND = 6400.0
BODY_BLOCKS = 2047


def make_image(path, n):
    body = bytes((i * 13 + i // 64) & 0xFF for i in range(64 * n))
    header = bytearray(64)
    header[0:4] = struct.pack("<I", n)
    header[4:20] = hashlib.md5(body).digest()
    header[20:24] = struct.pack("<I", zlib.crc32(bytes(header[0:20])) & 0xFFFFFFFF)
    header[24:28] = bytes([0, 1, 9, 1])  # profile-format minor, major, firmware minor, major: 1.09
    with open(path, "wb") as f:
        f.write(bytes(header) + body)


def sealed(n):
    return (n + 19) & ~15


def text_chars(frame_bytes):
    # "~" form (firmware 1.06 and later): 4 characters per 3 bytes, start character, LF CR.
    return 1 + 4 * ((frame_bytes + 2) // 3) + 2


def request_chars(command_block):
    # ID (2) | sealed: target, retry, time-out (4), 05, inner length, command block | CRC-16 (2)
    return text_chars(2 + sealed(4 + 2 + command_block) + 2)


def answer_chars(items):
    return text_chars(2 + sealed(items) + 2)


def local_floor(n):
    """Seconds of wire time: (configurator to modem, modem to configurator)."""
    total = n + 1
    # Start of the session: GetHwInfo, the challenge, the reply, GetHwInfo again and its answer.
    out = request_chars(1) + 59 + request_chars(1)
    back = 59 + answer_chars(1 + 2 + 29)
    out += request_chars(1)  # the update context poll
    back += answer_chars(1 + 36)
    sent = 0
    while sent < total:
        m = min(8, total - sent)
        out += request_chars(1 + 3 + 64 * m)
        back += answer_chars(1 + 36)
        sent += m
    return out / CHARS_PER_SECOND, back / CHARS_PER_SECOND


def remote_floor(n, air_bps=9600):
    def air_ms(nbytes):  # the simulator's air model: preamble, then the frame at about half rate
        return (20 + nbytes * 8 * 2 * 1000 / air_bps) / 1000.0

    def one(command_block, answer_items):
        inner = sealed(command_block)
        serial = request_chars(0 + inner) + answer_chars(1 + 5)  # the job and its acceptance
        # The poll that brings the answer: GetHwInfo and its item followed by RemCfgData.
        serial += request_chars(1) + answer_chars(1 + 2 + 29 + 6 + sealed(answer_items))
        return serial / CHARS_PER_SECOND + air_ms(inner + 6) + air_ms(sealed(answer_items) + 6)

    seconds = request_chars(1) * 2 / CHARS_PER_SECOND + (59 * 2 + answer_chars(32)) / CHARS_PER_SECOND
    seconds += one(1, 1 + 36)
    total, sent = n + 1, 0
    while sent < total:
        m = min(2, total - sent)
        seconds += one(1 + 3 + 64 * m, 1 + 36)
        sent += m
    return seconds


def run(build, remote):
    sim = os.path.join(build, "src/sim/tavik-modem-sim")
    ctl = os.path.join(build, "src/cli/tavikctl")
    work = tempfile.mkdtemp(prefix="tavik-fw-bench-")
    n = BODY_BLOCKS if not remote else 255
    image = os.path.join(work, "image.prg")
    make_image(image, n)
    args = [sim, "--baud", "57600"]
    if remote:
        args += ["--remote", "0456:far"]
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
    try:
        pty = proc.stdout.readline().strip()
        cmd = [ctl, "--port", pty, "--data-dir", work, "firmware", "update", image]
        if remote:
            pw = os.path.join(work, "remote.pw")
            with open(pw, "w") as f:
                f.write("far\n")
            cmd = [ctl, "--port", pty, "--data-dir", work, "--remote", "0456", "--remote-password-file", pw,
                   "firmware", "update", image]
        start = time.monotonic()
        ctl_proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        transferred = None
        for line in ctl_proc.stderr:
            if line.lstrip().startswith("100%") and transferred is None:
                transferred = time.monotonic() - start
        ctl_proc.wait()
        total = time.monotonic() - start
        if ctl_proc.returncode != 0 or transferred is None:
            print(f"   update failed (exit {ctl_proc.returncode})")
            return
        if remote:
            floor = remote_floor(n)
            print(f"   remote, 2 blocks a request: image of {n} body blocks")
            print(f"     transfer {transferred:7.2f} s   floor {floor:7.2f} s   ratio {transferred / floor:.3f}"
                  f"   (whole command: {total:.2f} s)")
            return
        out, back = local_floor(n)
        # A pseudo-terminal has no baud rate: the simulator paces what it sends, but our requests arrive at
        # once. So the measured time is set against the paced direction, and the request wire time is
        # added back for the figure a real line would give.
        print(f"   local, 8 blocks a request: image of {n} body blocks")
        print(f"     transfer {transferred:7.2f} s   paced answers {back:6.2f} s   ratio {transferred / back:.3f}")
        print(f"     on a real line: {transferred + out:7.2f} s   floor both ways {out + back:6.2f} s   "
              f"ratio {(transferred + out) / (out + back):.3f}"
              f"   (whole command with the restart confirmation: {total:.2f} s)")
    finally:
        proc.terminate()
        proc.wait()


def run_dialog(gui_build):
    """The same local update through the window's update dialog; the floor is the characters counted on
    the line during the transfer, both ways, and the requests' wire time is added as for tavikctl."""
    sim = os.path.join(gui_build, "src/sim/tavik-modem-sim")
    bench = os.path.join(gui_build, "bench/gui/bench_update_dialog")
    work = tempfile.mkdtemp(prefix="tavik-fw-dialog-bench-")
    image = os.path.join(work, "image.prg")
    make_image(image, BODY_BLOCKS)
    proc = subprocess.Popen([sim, "--baud", "57600"], stdout=subprocess.PIPE, text=True)
    try:
        pty = proc.stdout.readline().strip()
        env = dict(os.environ)
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        out = subprocess.run([bench, pty, image], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                             env=env)
        fields = out.stdout.split()
        if out.returncode != 0 or len(fields) != 3:
            print(f"   update dialog failed (exit {out.returncode}): {out.stderr.strip()[-300:]}")
            return
        transferred, written, read = float(fields[0]), int(fields[1]), int(fields[2])
        out_s, back_s = written / CHARS_PER_SECOND, read / CHARS_PER_SECOND
        print(f"   update dialog, 8 blocks a request: image of {BODY_BLOCKS} body blocks: transfer {transferred:.2f} s,"
              f" paced answers {back_s:.2f} s, on a real line {transferred + out_s:.2f} s,"
              f" floor both ways {out_s + back_s:.2f} s")
        print(f"update dialog: ratio {(transferred + out_s) / (out_s + back_s):.3f}")
    finally:
        proc.terminate()
        proc.wait()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
    gui_build = sys.argv[2] if len(sys.argv) > 2 else None
    print("== firmware update with tavikctl against tavik-modem-sim --baud 57600 (target: ratio <= 1.10)")
    run(build, remote=False)
    run(build, remote=True)
    if gui_build:
        run_dialog(gui_build)


if __name__ == "__main__":
    main()
