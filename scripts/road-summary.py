#!/usr/bin/env python3
"""What the app's road made, as a person reads it at the end of `make run`.

    road-summary.py DOCUMENTS LOG FRAMES_FOLDER [ALBUM]

DOCUMENTS is the app's documents folder (the one holding Movie<N>/), LOG the shell's log of the
road, FRAMES_FOLDER where its frames were written as PNG, ALBUM the Videos folder the album save
copied into. Each movie: its frames as its last export logged them (duration, filter, texts,
sound), then its movie file as ffprobe reads it and its PDF as pdfinfo does, each with how many
of its frames show their pictures (export-pictures.py); exits 1 when one does not.
"""
import importlib.util
import json
import os
import re
import subprocess
import sys

FRAME = re.compile(r'Export: movie (\d+) frame (\d+) \(id (\d+)\) at video frame (\d+): (-?\d+) video frames, filter (\d+), (\d+) texts, sound (-?\d+) "(.*)"\.')
TOTAL = re.compile(r'Export: movie (\d+): (\d+) frames lasting (\d+) video frames\.')
# The export checker (export-pictures.py beside this script): whether each movie and PDF shows its
# frames' pictures.
_spec = importlib.util.spec_from_file_location("export_pictures", os.path.join(os.path.dirname(os.path.abspath(__file__)), "export-pictures.py"))
pictures_check = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(pictures_check)
FILTERS = ["none", "Sepia", "Moonlight", "Old film", "Sunset", "Dream"]
SOUND_TYPES = {0: "recorded sound", 1: "fun sound", 2: "music"}


def size_text(size):
    for unit in ("bytes", "KiB", "MiB", "GiB"):
        if size < 1024 or unit == "GiB":
            return ("%d %s" % (size, unit)) if unit == "bytes" else ("%.1f %s" % (size, unit))
        size /= 1024.0


def run(arguments):
    # The checker's deadline: a probe still running after it is killed and reported, not waited for.
    try:
        return subprocess.run(arguments, capture_output=True, text=True, check=True, timeout=pictures_check.DEADLINE).stdout
    except (OSError, subprocess.SubprocessError) as error:
        return "error: %s" % error


def last_export(log_lines, movie):
    """The frames of the movie's last export, in order, and the video frames they add up to."""
    frames, total = [], None
    for line in log_lines:
        m = FRAME.search(line)
        if m and int(m.group(1)) == movie:
            if int(m.group(2)) == 0:
                frames = []
            frames.append(m)
        t = TOTAL.search(line)
        if t and int(t.group(1)) == movie:
            total = (int(t.group(2)), int(t.group(3)))
    return frames, total


def describe_movie_file(path):
    probe = run(["ffprobe", "-v", "error", "-count_frames", "-show_entries",
                 "format=format_name,duration:stream=codec_type,codec_name,width,height,nb_read_frames,r_frame_rate",
                 "-of", "json", path])
    try:
        data = json.loads(probe)
    except ValueError:
        return probe.strip()
    streams = data.get("streams", [])
    video = next((s for s in streams if s.get("codec_type") == "video"), {})
    audio = [s.get("codec_name") for s in streams if s.get("codec_type") == "audio"]
    fmt = data.get("format", {})
    return "%s, %s in %s, %sx%s, %s frames at %s, %.2f s, %s" % (
        size_text(os.path.getsize(path)), video.get("codec_name", "no video"), fmt.get("format_name", "?"),
        video.get("width", "?"), video.get("height", "?"), video.get("nb_read_frames", "?"), video.get("r_frame_rate", "?"),
        float(fmt.get("duration", 0) or 0), ("audio " + ", ".join(audio)) if audio else "no audio track")


def describe_pdf(path):
    info = run(["pdfinfo", path])
    pages = re.search(r"^Pages:\s+(\d+)", info, re.M)
    title = re.search(r"^Title:\s+(.*)$", info, re.M)
    return "%s, %s pages%s" % (size_text(os.path.getsize(path)), pages.group(1) if pages else "?",
                               (", titled \"%s\"" % title.group(1)) if title else "")


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    documents, log_path, frames_folder = sys.argv[1:4]
    album = sys.argv[4] if len(sys.argv) == 5 else None
    with open(log_path, encoding="utf-8", errors="replace") as log:
        log_lines = log.readlines()
    print("The app's road made, in %s:" % documents)
    shown = True
    movies = sorted((int(m.group(1)), name) for name in os.listdir(documents) for m in [re.fullmatch(r"Movie(\d+)", name)] if m)
    for movie, name in movies:
        folder = os.path.join(documents, name)
        pictures = sum(1 for entry in os.listdir(folder) if os.path.isfile(os.path.join(folder, entry, "Frame.jpg")))
        frames, total = last_export(log_lines, movie)
        print("  movie %d (%s/): %d frame pictures%s" % (movie, name, pictures,
              ("; its last export: %d frames lasting %d video frames" % total) if total else "; not exported"))
        for m in frames:
            sound_type = int(m.group(8))
            sound = "no sound" if sound_type < 0 else "%s %s" % (SOUND_TYPES.get(sound_type, "sound type %d" % sound_type), m.group(9))
            texts = int(m.group(7))
            filter_id = int(m.group(6))
            print("    frame %s: from video frame %s, %s video frames, filter %s, %s, %s" % (
                m.group(2), m.group(4), m.group(5), FILTERS[filter_id] if filter_id < len(FILTERS) else filter_id,
                "%d text%s" % (texts, "" if texts == 1 else "s"), sound))
        output = os.path.join(folder, "Output")
        for entry in sorted(os.listdir(output)) if os.path.isdir(output) else []:
            path = os.path.join(output, entry)
            if entry.endswith((".mp4", ".mov")):
                print("    movie file %s: %s" % (os.path.relpath(path, documents), describe_movie_file(path)))
                shown &= show_pictures(pictures_check.check_movie, path, log_path, movie, documents)
            elif entry.endswith(".pdf"):
                print("    PDF %s: %s" % (os.path.relpath(path, documents), describe_pdf(path)))
                shown &= show_pictures(pictures_check.check_pdf, path, log_path, movie, documents)
    if album and os.path.isdir(album):
        for root, _, files in os.walk(album):
            for entry in sorted(files):
                path = os.path.join(root, entry)
                print("  saved to the album: %s (%s)" % (os.path.relpath(path, album), size_text(os.path.getsize(path))))
    pngs = sorted(entry for entry in os.listdir(frames_folder) if entry.endswith(".png"))
    print("  %d frames as PNG under %s" % (len(pngs), frames_folder))
    if not shown:
        sys.exit("A movie or PDF of the road does not show its frames' pictures (above).")


def show_pictures(check, path, log_path, movie, documents):
    """Prints whether the export at PATH shows its frames' pictures; true when every one does."""
    try:
        ok, lines = check(path, log_path, movie, documents, None)
    except pictures_check.Unreadable as error:
        ok, lines = False, ["cannot be checked: %s" % error]
    for line in lines:
        print("      %s" % line)
    return ok


if __name__ == "__main__":
    main()
