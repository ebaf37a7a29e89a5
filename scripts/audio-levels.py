#!/usr/bin/env python3
"""The main job's sound, made and read with the standard library only.

    audio-levels.py tone PATH HZ SECONDS RATE
        writes a mono 16-bit WAV of a sine (amplitude 0.5): the run's microphone input.
    audio-levels.py levels PATH HZ...
        prints, per half second of a 16-bit WAV, the level of each frequency (the amplitude of
        that sine in the first channel, by the Goertzel filter), so the log shows when each
        sound plays.
    audio-levels.py check PATH HZ MIN FROM SECONDS
        exits 1, with a line saying what it measured, unless the level of HZ over SECONDS from
        FROM s is at least MIN.
"""
import math
import struct
import sys
import wave


def write_tone(path, hz, seconds, rate):
    frames = int(round(seconds * rate))
    data = b"".join(struct.pack("<h", int(round(0.5 * 32767 * math.sin(2 * math.pi * hz * i / rate)))) for i in range(frames))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(data)


def amplitude(samples, hz, rate):
    """The amplitude of a sine of `hz` in `samples` (Goertzel; 0 for no samples)."""
    if not samples:
        return 0.0
    k = 2 * math.cos(2 * math.pi * hz / rate)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + k * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - k * s1 * s2
    return 2 * math.sqrt(max(power, 0.0)) / len(samples)


def first_channel(path):
    """(rate, channels, the first channel's samples in -1..1) of a 16-bit WAV."""
    with wave.open(path, "rb") as source:
        if source.getsampwidth() != 2:
            sys.exit(path + ": not 16-bit")
        rate, channels, count = source.getframerate(), source.getnchannels(), source.getnframes()
        raw = source.readframes(count)
    return rate, channels, [v / 32768.0 for v in struct.unpack("<%dh" % (count * channels), raw)[::channels]]


def check(path, hz, least, start, seconds):
    rate, _, first = first_channel(path)
    low = int(round(start * rate))
    level = amplitude(first[low:low + int(round(seconds * rate))], hz, rate)
    span = "%g Hz over %.3f-%.3f s of %s" % (hz, start, start + seconds, path)
    if level < least:
        sys.exit("%s: level %.3f, below %g" % (span, level, least))
    print("%s: level %.3f" % (span, level))


def levels(path, frequencies):
    rate, channels, first = first_channel(path)
    count = len(first)
    window = rate // 2
    print("%s: %.3f s at %d Hz, %d channels" % (path, count / rate, rate, channels))
    for start in range(0, count, window):
        part = first[start:start + window]
        text = ", ".join("%g Hz %.3f" % (hz, amplitude(part, hz, rate)) for hz in frequencies)
        print("%.1f-%.1f s: %s" % (start / rate, (start + len(part)) / rate, text))


if __name__ == "__main__":
    if len(sys.argv) == 6 and sys.argv[1] == "tone":
        write_tone(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]))
    elif len(sys.argv) >= 4 and sys.argv[1] == "levels":
        levels(sys.argv[2], [float(v) for v in sys.argv[3:]])
    elif len(sys.argv) == 7 and sys.argv[1] == "check":
        check(sys.argv[2], *(float(v) for v in sys.argv[3:]))
    else:
        sys.exit(__doc__)
