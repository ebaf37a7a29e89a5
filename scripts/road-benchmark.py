#!/usr/bin/env python3
"""The app's whole road (Content/TouchScripts/app.txt) headless and unpaced, split by stage, each
stage beside its anchor where one exists, all in this one run (`make bench`):

    road-benchmark.py BUILD

- start-up: the shell started until the main menu is instantiated, beside the shell on the
  empty scene (build.json's scene 3) started and ended after one frame;
- capture: the first shot, from the shutter's release until its picture and thumbnail are there;
- save: the movie editor's finish, from the tap until the last of the project's records is
  written (before the credits' render);
- export: the new movie's last render (the gallery's batch), from its screen until the movie file
  is written, beside the
  ffmpeg command line encoding the same frames (decoded from that movie) with the same x264
  settings (preset medium, crf 23);
- PDF: from the layout's tap until the PDF is in place, beside img2pdf on the same JPEGs (taken
  out of that PDF by pdfimages);
- the shutter: the capture benchmark's TakeSnapshot to SnapshotTaken (picture and thumbnail files)
  beside its C loop of glReadPixels, libjpeg-turbo and an stb_image_resize thumbnail, medians of
  the engine host's bench mode (AppCaptureBenchmarks, built by `make bench`);
- memory: the shell's peak resident set over the whole road (the kernel's high-water mark), what
  the road's first export (the credits' render) adds to the resident set it found, and what is
  still held 1 s after it; then the resident set by stage of the road (from the screen that begins
  it to the one that begins the next): at its start, its highest and at its end.

Times are wall-clock seconds on this machine, printed, never judged. The shell's output is read
line by line as it comes (stdbuf), the documents folder is watched for the files a stage ends on,
and the shell's resident set is sampled every few milliseconds (rss.csv beside road.log).
"""
import os
import re
import shutil
import subprocess
import sys
import threading
import time

SCRIPTS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(SCRIPTS)
# The touch script's taps that begin a stage (frames of Content/TouchScripts/app.txt).
SHUTTER_RELEASE = 541
FINISH_RELEASE = 2941
CREDITS_RENDER_RELEASE = 3041
PDF_LAYOUT_RELEASE = 5531
ROAD_FRAMES = 6900


def shell(build, documents, output, arguments):
    environment = dict(os.environ, XDG_DATA_HOME=documents, XDG_CONFIG_HOME=documents)
    command = ["stdbuf", "-oL", "-eL", os.path.join(build, "Classes", "derud"), "-headless", "-bundle", build, "-output-folder", output] + arguments
    return subprocess.Popen(command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


class Watcher(threading.Thread):
    """Notes when each file under a folder first appears and when it last changed."""

    def __init__(self, folder, start):
        super().__init__(daemon=True)
        self.folder, self.start_time = folder, start
        self.first, self.last, self.mtimes = {}, {}, {}
        self.done = threading.Event()

    def run(self):
        while not self.done.is_set():
            now = time.monotonic() - self.start_time
            for root, _, files in os.walk(self.folder):
                for name in files:
                    path = os.path.join(root, name)
                    try:
                        mtime = os.stat(path).st_mtime_ns
                    except OSError:
                        continue
                    self.first.setdefault(path, now)
                    if self.mtimes.get(path) != mtime:
                        self.mtimes[path] = mtime
                        self.last[path] = now
            time.sleep(0.002)


class Memory(threading.Thread):
    """Samples a process's resident set (VmRSS) and high-water mark (VmHWM), in MB, until it ends."""

    def __init__(self, pid, start):
        super().__init__(daemon=True)
        self.path, self.start_time = "/proc/%d/status" % pid, start
        self.samples, self.peak = [], 0.0

    def run(self):
        while True:
            try:
                with open(self.path) as status:
                    fields = dict(line.split(":", 1) for line in status if ":" in line)
            except OSError:
                return
            if "VmRSS" not in fields:
                return
            now = time.monotonic() - self.start_time
            self.samples.append((now, int(fields["VmRSS"].split()[0]) / 1024.0))
            self.peak = max(self.peak, int(fields.get("VmHWM", "0 kB").split()[0]) / 1024.0)
            time.sleep(0.004)

    def at(self, moment):
        """The last sample taken at or before MOMENT (the first one if none)."""
        before = [mb for t, mb in self.samples if t <= moment]
        return before[-1] if before else self.samples[0][1]

    def highest(self, begin, end):
        return max([mb for t, mb in self.samples if begin <= t <= end] or [float("nan")])


def shutter(build):
    """The capture benchmark's shutter case and its C loop, in ms, from the engine host's bench
    mode; None when the benchmark is not built."""
    listing = os.path.join(build, "derud-csharp-benchmarks.txt")
    if not os.path.exists(listing):
        return None
    for line in open(listing):
        words = line.split()
        if len(words) < 2 or not words[1].endswith("/AppCaptureBenchmarks.dll") or not os.path.exists(words[1]):
            continue
        hosts = [os.path.join(root, words[0]) for root, _, files in os.walk(os.path.join(build, "Tools", "ScriptTestHost")) if words[0] in files]
        if not hosts:
            return None
        run = subprocess.run([hosts[0], "--bench"] + words[1:], capture_output=True, text=True, errors="replace", timeout=600)
        found = re.search(r"^TakeSnapshot.*?([\d.]+) ms\s.*?([\d.]+) ms\s+ratio ([\d.]+)", run.stdout, re.M)
        if run.returncode != 0 or not found:
            sys.exit("the capture benchmark failed (status %d):\n%s%s" % (run.returncode, run.stdout, run.stderr))
        return float(found.group(1)), float(found.group(2))
    return None


def timed(command):
    start = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    out = fresh(os.path.join(build, "bench", "road"))

    empty = fresh(os.path.join(out, "empty"))
    start = time.monotonic()
    process = shell(build, empty, empty, ["-first-scene", "3", "-frames", "1"])
    process.communicate()
    empty_startup = time.monotonic() - start

    documents = fresh(os.path.join(out, "documents"))
    os.makedirs(os.path.join(documents, "zoriv3o", "Catalog"))
    shutil.copy(os.path.join(ROOT, "Content", "Catalog", "override.json"), os.path.join(documents, "zoriv3o", "Catalog", "override.json"))
    album = fresh(os.path.join(out, "album"))
    with open(os.path.join(documents, "user-dirs.dirs"), "w") as dirs:
        dirs.write('XDG_VIDEOS_DIR="%s"\n' % album)
    fixtures = os.path.join(out, "fixtures")
    subprocess.run(["bash", os.path.join(SCRIPTS, "road-fixtures.sh"), fixtures], check=True)

    start = time.monotonic()
    watcher = Watcher(os.path.join(documents, "zoriv3o"), start)
    watcher.start()
    process = shell(build, documents, out, ["-first-scene", "16", "-frames", str(ROAD_FRAMES), "-random-seed", "1", "-touch-script",
                                            os.path.join(ROOT, "Content", "TouchScripts", "app.txt"), "-pick-image",
                                            os.path.join(fixtures, "photo.jpg"), "-microphone-wav", os.path.join(fixtures, "microphone.wav")])
    memory = Memory(process.pid, start)
    memory.start()
    stamps = {}
    screens = {}
    render_start = None
    with open(os.path.join(out, "road.log"), "w") as log:
        for line in process.stdout:
            now = time.monotonic() - start
            log.write(line)
            for key, pattern in (("menu", r"ScreenManager: instantiated MainMenu$"), ("shutter", r"^run: frame %d: " % SHUTTER_RELEASE),
                                 ("finish", r"^run: frame %d: " % FINISH_RELEASE), ("credits render", r"^run: frame %d: " % CREDITS_RENDER_RELEASE),
                                 ("layout", r"^run: frame %d: " % PDF_LAYOUT_RELEASE)):
                if key not in stamps and re.search(pattern, line.rstrip("\n")):
                    stamps[key] = now
            shown = re.search(r"ScreenManager: instantiated (\w+)$", line)
            if shown:
                screens.setdefault(shown.group(1), now)
            # The last render of the new movie is the one whose file stays.
            if re.search(r"ScreenManager: instantiated RenderMovieMenu$", line):
                render_start = now
            elif re.search(r"Export: the movie is written to .*Movie_1", line):
                stamps["export"] = now - render_start
                stamps.setdefault("first export", (render_start, now))
    process.wait()
    whole = time.monotonic() - start
    time.sleep(0.05)
    watcher.done.set()
    watcher.join()
    memory.join()
    with open(os.path.join(out, "rss.csv"), "w") as table:
        table.write("seconds,MB\n")
        for moment, mb in memory.samples:
            table.write("%.3f,%.1f\n" % (moment, mb))
    if process.returncode != 0 or len(stamps) < 7:
        sys.exit("the road did not run through (status %d, stages seen: %s); see %s" % (process.returncode, sorted(stamps), os.path.join(out, "road.log")))

    movie = os.path.join(documents, "zoriv3o", "Movie1")
    shot = min((watcher.first[path], path) for path in watcher.first if path.startswith(movie + "/Frame") and path.endswith("/Frame.jpg"))
    thumbnail = watcher.first.get(os.path.join(os.path.dirname(shot[1]), "Thumbnail.jpg"), shot[0])
    capture = max(shot[0], thumbnail) - stamps["shutter"]
    records = [t for path, t in watcher.last.items() if "/Output/" not in path and "/Logs/" not in path and not path.endswith(".jpg")
               and stamps["finish"] <= t <= stamps["credits render"]]
    save = (max(records) - stamps["finish"]) if records else float("nan")
    export = stamps["export"]
    pdf_path = os.path.join(movie, "Output", "Movie_1.pdf")
    pdf = watcher.first.get(pdf_path, float("nan")) - stamps["layout"]

    movie_file = os.path.join(movie, "Output", "Movie_1.mp4")
    raw = os.path.join(out, "frames.rgb")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", movie_file, "-f", "rawvideo", "-pix_fmt", "rgb24", raw], check=True)
    rate = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=r_frame_rate", "-of", "csv=p=0", movie_file],
                          check=True, capture_output=True, text=True).stdout.strip()
    frames = os.path.getsize(raw) // (1280 * 720 * 3)
    ffmpeg = timed(["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "1280x720", "-framerate", rate, "-i", raw,
                    "-c:v", "libx264", "-preset", "medium", "-crf", "23", "-threads", "0", "-pix_fmt", "yuv420p", os.path.join(out, "anchor.mov")])
    pictures = fresh(os.path.join(out, "pdf-pictures"))
    subprocess.run(["pdfimages", "-j", pdf_path, os.path.join(pictures, "p")], check=True)
    jpegs = sorted(os.path.join(pictures, name) for name in os.listdir(pictures) if name.endswith(".jpg"))
    img2pdf = timed(["img2pdf", "-o", os.path.join(out, "anchor.pdf")] + jpegs) if jpegs else float("nan")

    begin, end = stamps["first export"]
    before = memory.at(begin)
    added = memory.highest(begin, end) - before
    held = memory.at(end + 1.0) - before
    shot = shutter(build)

    print("The app's road, headless and unpaced (%d frames of app.txt, %.2f s in all):" % (ROAD_FRAMES, whole))
    print("  %-34s %12s   %-62s %7s" % ("stage", "app", "anchor (same run)", "ratio"))
    rows = [("start-up to the main menu", stamps["menu"], empty_startup, "s", "the shell on the empty scene for one frame"),
            ("capture: one shot to its files", capture, None, "s", "none"),
            ("save: the finish's records", save, None, "s", "none"),
            ("export: %d video frames at %s" % (frames, rate), export, ffmpeg, "s", "the ffmpeg command line (libx264 medium, crf 23)"),
            ("PDF: %d pictures" % len(jpegs), pdf, img2pdf, "s", "img2pdf on the same JPEGs")]
    if shot:
        rows.append(("shutter: picture and thumbnail", shot[0], shot[1], "ms", "glReadPixels, libjpeg-turbo 75, stbir thumbnail (bench)"))
    else:
        rows.append(("shutter: picture and thumbnail", float("nan"), None, "ms", "not built (make bench builds AppCaptureBenchmarks)"))
    rows += [("peak RSS of the shell, whole road", memory.peak, None, "MB", "none"),
             ("RSS the first export adds", added, before, "MB", "the resident set before it"),
             ("RSS still held 1 s after it", held, before, "MB", "the resident set before it")]
    for name, value, anchor, unit, what in rows:
        ratio = "%6.2fx" % (value / anchor) if anchor and unit != "MB" else "      -"
        shown = ("%.3f %s, " % (anchor, unit) if unit != "MB" else "%.0f MB, " % anchor) + what if anchor is not None else what
        print("  %-34s %9s %-2s   %-62s %s" % (name, ("%.0f" if unit == "MB" else "%.3f") % value, unit, shown, ratio))
    print_memory_by_stage(memory, screens, whole)


# The road's stages for its memory, each begun by the first showing of a screen.
MEMORY_STAGES = [("start-up to the main menu", None), ("the poster and the capture", "MainMenu"), ("editing", "EditMovieMenu"),
                 ("the credits' render", "RenderMovieMenu"), ("the gallery's renders", "MovieGalleryMenu"),
                 ("PDF, options, collection, tutorial", "RenderPDFMenu")]


def print_memory_by_stage(memory, screens, whole):
    begins = [0.0 if screen is None else screens.get(screen) for _, screen in MEMORY_STAGES]
    print("  resident set by stage (MB):          at start   highest    at end")
    for index, (name, _) in enumerate(MEMORY_STAGES):
        begin = begins[index]
        end = next((b for b in begins[index + 1:] if b is not None), whole)
        if begin is None:
            print("  %-34s %10s" % (name, "not seen"))
            continue
        print("  %-34s %10.0f %9.0f %9.0f" % (name, memory.at(begin), memory.highest(begin, end), memory.at(end)))


if __name__ == "__main__":
    main()
