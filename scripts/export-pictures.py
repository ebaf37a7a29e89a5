#!/usr/bin/env python3
"""Whether an exported movie or PDF shows the pictures of its project's frames.

    export-pictures.py movie MOVIE LOG MOVIE_ID DOCUMENTS [REFERENCES]
    export-pictures.py pdf PDF LOG MOVIE_ID DOCUMENTS [REFERENCES]
    export-pictures.py picture PICTURE REFERENCE [W:H:X:Y]

LOG is the shell's log holding the export's "Export: movie N frame K (id I) at video frame V: D
video frames, ..." lines, or the PDF's "PDF: movie N picture K (id I)." lines (the movie's last
export is taken); DOCUMENTS the app's documents folder (the one holding Movie<N>/). Frame I's
reference picture is REFERENCES/frame-I.png when a REFERENCES folder is given, else the frame's own
picture file DOCUMENTS/Movie<N>/Frame<I>/Frame.jpg; a frame with neither (a built-in picture, a
credits frame) must at least not be uniform.

A movie: the middle video frame of each project frame's run is compared with the frame's
reference; a PDF: its pictures, in order, one per frame. Each is taken down to 64 x 36 grey levels
and compared by normalised correlation, which a colour filter or a text card barely moves while a
black, uniform or other picture fails: a frame shows its picture when the correlation is at least
0.6 and no other frame's reference matches clearly better. Prints "NAME: N of M frames show their
pictures" (or "N of M pictures" for a PDF) and one line per frame that does not; exits 1 when any
does not, 2 when the input cannot be read. `picture` compares one picture (its W x H part at X, Y
when given: a thumbnail in a screen's frame) with one reference, the first picture of REFERENCE
(which may be a movie).
"""
import math
import os
import re
import subprocess
import sys
import tempfile

FRAME = re.compile(r'Export: movie (\d+) frame (\d+) \(id (\d+)\) at video frame (\d+): (-?\d+) video frames')
PICTURE = re.compile(r'PDF: movie (\d+) picture (\d+) \(id (\d+)\)\.')
SIDE_X, SIDE_Y = 64, 36
SIZE = SIDE_X * SIDE_Y
# Least correlation with the frame's own reference; a better match elsewhere by more than MARGIN
# means the frame shows another frame's picture.
THRESHOLD = 0.6
MARGIN = 0.1
# Grey levels' standard deviation below which a picture is uniform (black included).
UNIFORM = 3.0
DEADLINE = 300


class Unreadable(Exception):
    pass


def grey_frames(path, crop=None):
    """Every picture of PATH (an image or a movie) at 64 x 36, as lists of grey levels; only its
    W:H:X:Y part when CROP says so."""
    scale = "scale=%d:%d:flags=area,format=gray" % (SIDE_X, SIDE_Y)
    try:
        run = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-vf",
                              ("crop=%s," % crop if crop else "") + scale, "-f", "rawvideo", "-"],
                             capture_output=True, timeout=DEADLINE)
    except (OSError, subprocess.SubprocessError) as error:
        raise Unreadable("%s: %s" % (path, error))
    if run.returncode != 0:
        raise Unreadable("%s: ffmpeg: %s" % (path, run.stderr.decode(errors="replace").strip()))
    data = run.stdout
    if not data or len(data) % SIZE:
        raise Unreadable("%s: ffmpeg decoded %d bytes, not whole %dx%d pictures" % (path, len(data), SIDE_X, SIDE_Y))
    return [list(data[i:i + SIZE]) for i in range(0, len(data), SIZE)]


def spread(levels):
    mean = sum(levels) / len(levels)
    return math.sqrt(sum((v - mean) ** 2 for v in levels) / len(levels))


def correlation(a, b):
    ma, mb = sum(a) / len(a), sum(b) / len(b)
    num = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    da = math.sqrt(sum((x - ma) ** 2 for x in a))
    db = math.sqrt(sum((y - mb) ** 2 for y in b))
    return num / (da * db) if da > 0 and db > 0 else 0.0


def last_export(log_path, movie, pattern=FRAME):
    """The movie's last export: (frame index, frame id, first video frame, duration) in order
    (a PDF's pictures have neither video frame nor duration)."""
    frames = []
    with open(log_path, errors="replace") as log:
        for line in log:
            m = pattern.search(line)
            if m and int(m.group(1)) == movie:
                if int(m.group(2)) == 0:
                    frames = []
                numbers = [int(g) for g in m.groups()[1:]]
                frames.append(tuple(numbers + [0] * (4 - len(numbers))))
    return frames


def references(frames, movie, documents, folder):
    """Each frame's reference picture, or None for a frame that has none on disk."""
    refs = []
    for index, frame_id, _, _ in frames:
        if folder:
            path = os.path.join(folder, "frame-%d.png" % frame_id)
        else:
            path = os.path.join(documents, "Movie%d" % movie, "Frame%d" % frame_id, "Frame.jpg")
        refs.append(grey_frames(path)[0] if os.path.isfile(path) else None)
    return refs


def judge(index, shown, refs):
    """None when picture `shown` is frame `index`'s, else why not."""
    deviation = spread(shown)
    if deviation < UNIFORM:
        return "is uniform (grey level spread %.1f, mean %.0f)" % (deviation, sum(shown) / len(shown))
    own = refs[index]
    if own is None:
        return None
    mine = correlation(shown, own)
    if mine < THRESHOLD:
        return "does not show its picture (correlation %.2f)" % mine
    for other, ref in enumerate(refs):
        if other != index and ref is not None and spread(ref) >= UNIFORM:
            theirs = correlation(shown, ref)
            if theirs > mine + MARGIN:
                return "shows frame %d's picture (correlation %.2f against its own %.2f)" % (other, theirs, mine)
    return None


def report(name, judged, unit):
    """Whether every frame passed, and the lines that say so."""
    failed = [(i, why) for i, why in judged if why is not None]
    lines = ["%s: %d of %d %s" % (name, len(judged) - len(failed), len(judged), unit)]
    lines += ["%s: frame %d %s" % (name, i, why) for i, why in failed]
    return bool(judged) and not failed, lines


def check_movie(path, log, movie, documents, folder):
    frames = last_export(log, movie)
    if not frames:
        raise Unreadable("%s: no export of movie %d in the log" % (log, movie))
    refs = references(frames, movie, documents, folder)
    shown = grey_frames(path)
    judged = []
    for k, (index, _, start, duration) in enumerate(frames):
        if duration <= 0:
            continue
        at = start + duration // 2
        if at >= len(shown):
            judged.append((index, "has no video frame %d (the movie has %d)" % (at, len(shown))))
            continue
        judged.append((index, judge(k, shown[at], refs)))
    return report(os.path.basename(path), judged, "frames show their pictures")


def check_pdf(path, log, movie, documents, folder):
    frames = last_export(log, movie, PICTURE)
    if not frames:
        raise Unreadable("%s: no PDF of movie %d in the log" % (log, movie))
    refs = references(frames, movie, documents, folder)
    with tempfile.TemporaryDirectory() as scratch:
        try:
            subprocess.run(["pdfimages", "-j", path, os.path.join(scratch, "picture")], check=True,
                           capture_output=True, timeout=DEADLINE)
        except (OSError, subprocess.SubprocessError) as error:
            raise Unreadable("%s: %s" % (path, error))
        pictures = sorted(os.listdir(scratch))
        shown = [grey_frames(os.path.join(scratch, p))[0] for p in pictures]
    judged = []
    for k in range(len(frames)):
        if k >= len(shown):
            judged.append((frames[k][0], "has no picture in the PDF (it holds %d)" % len(shown)))
        else:
            judged.append((frames[k][0], judge(k, shown[k], refs)))
    for extra in range(len(frames), len(shown)):
        judged.append((extra, "is a picture no frame has"))
    return report(os.path.basename(path), judged, "pictures")


def check_picture(path, reference, crop):
    shown = grey_frames(path, crop)[0]
    why = judge(0, shown, [grey_frames(reference)[0]])
    return report(os.path.basename(path), [(0, why)], "pictures")


def main(argv):
    try:
        if len(argv) in (6, 7) and argv[1] in ("movie", "pdf"):
            check = check_movie if argv[1] == "movie" else check_pdf
            ok, lines = check(argv[2], argv[3], int(argv[4]), argv[5], argv[6] if len(argv) == 7 else None)
        elif len(argv) in (4, 5) and argv[1] == "picture":
            ok, lines = check_picture(argv[2], argv[3], argv[4] if len(argv) == 5 else None)
        else:
            print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
            return 2
    except Unreadable as error:
        print("export-pictures: %s" % error, file=sys.stderr)
        return 2
    print("\n".join(lines))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
