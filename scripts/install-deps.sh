#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: packages already
# present are left alone, and the package lists are refreshed only when missing or older
# than a day. Grows with the project: add a package here, never by hand only.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config mold
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # foundation
  libsparsehash-dev libimath-dev
  # time-zone names of local notifications: the system zone database
  tzdata
  # file system and compression
  liblz4-dev lzma-dev zlib1g-dev
  # archive fixtures: an LZMA encoder independent of ours
  liblzma-dev xz-utils
  # script runtime
  mono-devel libmono-2.0-dev libnunit-cil-dev
  # the Java bridge's test host: a real JVM (javac, libjvm.so, jni.h)
  default-jdk-headless
  # the app's legal documents (System.Json)
  libmono-system-json4.0-cil
  # the demo project's archive (System.IO.Compression) and the zip tools that make its fixtures
  libmono-system-io-compression4.0-cil zip unzip
  # the framework's HTTPS downloads (bundle service): the runtime's certificate store
  ca-certificates-mono
  # data builder (JSON descriptions), the engine's JSON serializer (JsonUtility)
  rapidjson-dev
  # graphics device (headless EGL contexts on Mesa llvmpipe; golden images)
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libpng-dev
  # shader text scanner and grammar generators
  flex bison
  # audio: Ogg Vorbis decoding, speaker and microphone
  libvorbis-dev libsdl2-dev
  # the dependency check of make test
  python3
  # fuzz build (`make fuzz`): clang with libFuzzer and the sanitizer run-times
  clang-14 libclang-rt-14-dev
  # image codecs, texture decoding and resizing
  libjpeg62-turbo-dev libstb-dev libastcenc-dev
  # 2D physics world: Box2D is built from Debian's source package (cmake/Box2D.cmake), which
  # the configure fetches with apt-get source and unpacks and patches with these
  dpkg-dev patch
  # sprite outlines (the GLU tessellator stands in for libtess2)
  libglu1-mesa-dev
  # shell: information dictionary, opening URLs, the windowed runs' tests under a virtual display
  # (xdotool moves and clicks the mouse there, xwd takes a picture of the window)
  libexpat1-dev xdg-utils xvfb xauth xdotool x11-apps
  # text: glyph rasterising and system fonts
  libfreetype-dev libfontconfig-dev fontconfig fonts-liberation2
  # the movie editors' text-card fonts
  fonts-dejavu-core fonts-freefont-ttf
  # shader build tool: optional GLSL check
  glslang-tools
  # audio checks of the main job's WAV output; the app's WAV tests write fixtures with sox and libsndfile
  sox libsndfile1
  # shell: HTTP connections, libcrypto's digests and the tests' TLS server; the save files' AES (libcrypto.so.3)
  libcurl4-openssl-dev libssl-dev
  # shell: movie playback (probe, decoding, BGRA conversion, the sound resampled for the speaker);
  # the tests write movies with libavcodec
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  # the movie export asks libx264 (loaded by libavcodec) which instruction sets it detects
  libx264-dev
  # the movie export's checks (ffprobe) and its benchmarks' anchor (the ffmpeg command line)
  ffmpeg
  # the 3D physics SDK stands on Bullet
  libbullet-dev
  # the legacy peer transport stands on ENet
  libenet-dev
  # benchmark anchors only
  libmeshoptimizer-dev libsamplerate0-dev
  # the PDF export's checks (qpdf, pdfinfo and pdftoppm) and its benchmark anchor
  qpdf poppler-utils img2pdf
  # the photo reader's EXIF oracle
  libimage-exiftool-perl
  # profiling
  linux-perf
  # the main job's check that the capture scene's frame pictures decode (djpeg)
  libjpeg-turbo-progs
  # the desktop's services over D-Bus (GDBus), the portal's interface XML, and the tests'
  # private buses with mock services
  libglib2.0-dev xdg-desktop-portal-dev dbus-daemon python3-dbusmock
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another install may hold the package lock (two builds at once): wait for it rather than fail.

lists=/var/lib/apt/lists
if [ -z "$(find "$lists" -maxdepth 1 -name '*Packages*' -mmin -1440 2>/dev/null | head -n 1)" ]; then
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -q
fi
echo "installing: ${missing[*]}"
$sudo apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
