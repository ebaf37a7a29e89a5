using System;
using System.Runtime.InteropServices;
using AppSound;
using DerudTesting;

namespace AppSoundBenchmarks
{
    // The export's preparation of a frame sound: 60 s of mono 22050 Hz normalised to stereo
    // 44100 Hz, sliced per video frame of 1/15 s and encoded to 16 bits, beside libsamplerate's
    // zero-order hold (the same sample repetition), an interleave and its float-to-short
    // conversion.
    public static class ExportSoundBenchmarks
    {
        const int Rate = 22050;
        const int Seconds = 60;
        const int FrameRate = 15;

        [StructLayout(LayoutKind.Sequential)]
        struct SrcData
        {
            public IntPtr dataIn;
            public IntPtr dataOut;
            public long inputFrames;
            public long outputFrames;
            public long inputFramesUsed;
            public long outputFramesGen;
            public int endOfInput;
            public double srcRatio;
        }

        const int SrcZeroOrderHold = 3;

        [DllImport("libsamplerate.so.0")]
        static extern int src_simple(ref SrcData data, int converterType, int channels);

        [DllImport("libsamplerate.so.0")]
        static extern void src_float_to_short_array(float[] input, short[] output, int length);

        static float[] Recording()
        {
            float[] samples = new float[Rate * Seconds];
            for (int i = 0; i < samples.Length; ++i)
                samples[i] = (float)Math.Sin(i * 0.05) * 0.5f;
            return samples;
        }

        public class Recorded : SoundInfo
        {
            public Recorded(float[] samples)
            {
                ChannelCount = 1;
                SampleRate = Rate;
                SetRawData((float[])samples.Clone());
            }
        }

        static void Prepare(float[] recording)
        {
            Recorded sound = new Recorded(recording);
            sound.NormalizeData(0);
            sound.InitEncodingData(true);
            int frame = sound.GetFrameDataSize(1.0f / FrameRate);
            while (!sound.IsCompleted)
                sound.InitFrameData(frame);
        }

        static void Anchor(float[] recording)
        {
            float[] mono = new float[recording.Length * 2];
            GCHandle input = GCHandle.Alloc(recording, GCHandleType.Pinned);
            GCHandle output = GCHandle.Alloc(mono, GCHandleType.Pinned);
            try
            {
                SrcData data = new SrcData
                {
                    dataIn = input.AddrOfPinnedObject(), dataOut = output.AddrOfPinnedObject(),
                    inputFrames = recording.Length, outputFrames = mono.Length, endOfInput = 1, srcRatio = 2.0,
                };
                if (src_simple(ref data, SrcZeroOrderHold, 1) != 0)
                    throw new InvalidOperationException("src_simple failed");
            }
            finally
            {
                input.Free();
                output.Free();
            }
            float[] stereo = new float[mono.Length * 2];
            for (int i = 0; i < mono.Length; ++i)
                stereo[2 * i] = stereo[2 * i + 1] = mono[i];
            int frame = 2 * RawSoundInfo.kExportRate / FrameRate;
            float[] slice = new float[frame];
            for (int start = 0; start < stereo.Length; start += frame)
                Array.Copy(stereo, start, slice, 0, Math.Min(frame, stereo.Length - start));
            short[] pcm = new short[stereo.Length];
            src_float_to_short_array(stereo, pcm, stereo.Length);
        }

        public static BenchCase[] Cases()
        {
            float[] recording = Recording();
            return new[]
            {
                new BenchCase("SoundInfo normalise 60 s mono 22050 Hz to stereo 44100 Hz, 1/15 s slices, 16-bit encoding", () => Prepare(recording),
                              "libsamplerate zero-order hold x2, interleave, slices, src_float_to_short_array", () => Anchor(recording), 3.0),
            };
        }
    }
}
