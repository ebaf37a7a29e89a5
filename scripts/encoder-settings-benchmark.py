#!/usr/bin/env python3
"""What libx264 holds and makes at the movie export's settings and at others, beside the ffmpeg
command line's own choices (preset medium, crf 23, automatic threads), all in this one run:

    encoder-settings-benchmark.py [MOVIE]

The frames: 116 frames of ffmpeg's moving test pattern at 1280 x 720 and 15 a second (a clean
source, so that the quality figure is the encoder's alone), or those of MOVIE decoded (the road's
export, build/bench/road/documents/zoriv3o/Movie1/Output/Movie_1.mp4: its quality figure favours
the settings that made it). Each setting runs as an ffmpeg command line on the same raw frames;
its row gives the wall time against the anchor's, the peak resident set above that of the same
command line without an encoder (what libx264 and its queue hold), the file size against the
anchor's and the PSNR of the decoded movie against the frames. Printed, never judged.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT, RATE, FRAMES = 1280, 720, "15", 116
# (name, threads, x264 parameters); the first is the anchor, the second the export's own.
SETTINGS = [
    ("ffmpeg's own choices (anchor)", "0", ""),
    ("the export: 2 threads, lookahead 10", "2", "rc-lookahead=10:sync-lookahead=0"),
    ("4 threads, lookahead 10 (before)", "4", "rc-lookahead=10"),
    ("4 threads, lookahead 10, no buffer", "4", "rc-lookahead=10:sync-lookahead=0"),
    ("3 threads, lookahead 10, no buffer", "3", "rc-lookahead=10:sync-lookahead=0"),
    ("8 threads", "8", ""),
    ("1 thread", "1", ""),
    ("4 threads", "4", ""),
    ("8 threads, lookahead 10", "8", "rc-lookahead=10"),
    ("4 threads, lookahead 20", "4", "rc-lookahead=20"),
    ("3 threads, lookahead 10", "3", "rc-lookahead=10"),
    ("2 threads, lookahead 10", "2", "rc-lookahead=10"),
    ("8 sliced threads, lookahead 20", "8", "sliced-threads=1:rc-lookahead=20"),
    ("4 sliced threads, lookahead 20", "4", "sliced-threads=1:rc-lookahead=20"),
]


def run(arguments):
    """Wall seconds, peak resident MB and standard error of a command, which must succeed."""
    start = time.monotonic()
    child = subprocess.Popen(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, errors = child.communicate(timeout=600)
    seconds = time.monotonic() - start
    if child.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (child.returncode, " ".join(arguments), errors.decode(errors="replace")))
    return seconds, errors.decode(errors="replace")


def measured(arguments):
    """Wall seconds and peak resident MB of a command, which must succeed. It runs under a Python
    child of its own, whose one waited child's peak is the command's alone."""
    probe = ("import os, subprocess, sys, time\n"
             "start = time.monotonic()\n"
             "child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
             "_, status, usage = os.wait4(child.pid, 0)\n"
             "print(time.monotonic() - start, usage.ru_maxrss / 1024.0, status)\n")
    output = subprocess.run([sys.executable, "-c", probe] + arguments, capture_output=True, text=True, timeout=600).stdout.split()
    if len(output) != 3 or output[2] != "0":
        sys.exit("failed: %s" % " ".join(arguments))
    return float(output[0]), float(output[1])


def psnr(movie, raw):
    _, errors = run(["ffmpeg", "-hide_banner", "-i", movie, "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % (WIDTH, HEIGHT),
                     "-framerate", RATE, "-i", raw, "-filter_complex", "[0:v]format=yuv420p[a];[1:v]format=yuv420p[b];[a][b]psnr",
                     "-f", "null", "-"])
    found = re.search(r"average:([\d.]+|inf)", errors)
    return float(found.group(1)) if found else float("nan")


def main():
    if len(sys.argv) > 2:
        sys.exit(__doc__)
    folder = tempfile.mkdtemp(prefix="encoder-settings-")
    try:
        raw = os.path.join(folder, "frames.rgb")
        source = (["-i", sys.argv[1]] if len(sys.argv) == 2 else
                  ["-f", "lavfi", "-i", "testsrc2=size=%dx%d:rate=%s" % (WIDTH, HEIGHT, RATE), "-frames:v", str(FRAMES)])
        run(["ffmpeg", "-v", "error", "-y"] + source + ["-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % (WIDTH, HEIGHT), raw])
        frames = os.path.getsize(raw) // (WIDTH * HEIGHT * 3)
        reading = ["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % (WIDTH, HEIGHT), "-framerate", RATE, "-i", raw]
        _, bare = measured(reading + ["-pix_fmt", "yuv420p", "-f", "null", "-"])
        rows = []
        for name, threads, parameters in SETTINGS:
            movie = os.path.join(folder, "%d.mov" % len(rows))
            seconds, peak = measured(reading + ["-c:v", "libx264", "-preset", "medium", "-crf", "23", "-threads", threads] +
                                     (["-x264-params", parameters] if parameters else []) + ["-pix_fmt", "yuv420p", movie])
            rows.append((name, seconds, peak - bare, os.path.getsize(movie), psnr(movie, raw)))
        anchor = rows[0]
        print("libx264 at preset medium, crf 23, on %d frames of %s, %d x %d (the ffmpeg command line without an encoder: %.0f MB):"
              % (frames, sys.argv[1] if len(sys.argv) == 2 else "the moving test pattern", WIDTH, HEIGHT, bare))
        print("  %-38s %8s %7s %9s %7s %8s %7s" % ("setting", "time", "ratio", "held", "size", "PSNR", "change"))
        for name, seconds, held, size, quality in rows:
            print("  %-38s %6.2f s %6.2fx %6.0f MB %6.3fx %5.2f dB %+6.2f" % (name, seconds, seconds / anchor[1], held, size / anchor[3],
                                                                           quality, quality - anchor[4]))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
