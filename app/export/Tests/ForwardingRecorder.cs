using System.Collections.Generic;
using AppExport;

namespace AppExportTests
{
    // Passes every call on to the plug-in it wraps, keeping the first video frame and every sound
    // block it hands over: what the movie file must hold.
    public class ForwardingRecorder : IVideoEncodingPlugin
    {
        readonly IVideoEncodingPlugin inner;
        public byte[] FirstFrame;
        public readonly List<byte[]> SoundBlocks = new List<byte[]>();
        public int FramesWritten;
        public int Exports;

        public ForwardingRecorder(IVideoEncodingPlugin inner) { this.inner = inner; }

        public void SetFrameRate(int fps) { inner.SetFrameRate(fps); }
        public void SetVideoSize(int width, int height) { inner.SetVideoSize(width, height); }
        public void InitializeMuxing(string path) { inner.InitializeMuxing(path); }
        public void FinalizeMuxing() { inner.FinalizeMuxing(); }
        public void InitializeVideoSession(string videoPath, string mergedPath) { inner.InitializeVideoSession(videoPath, mergedPath); }
        public void FinalizeVideoSession() { inner.FinalizeVideoSession(); }

        public bool WriteVideoFrame(int duration, byte[] rgb)
        {
            if (FirstFrame == null)
                FirstFrame = (byte[])rgb.Clone();
            bool written = inner.WriteVideoFrame(duration, rgb);
            if (written)
                FramesWritten += duration;
            return written;
        }

        public void InitEncodeAudio(string destPath) { inner.InitEncodeAudio(destPath); }

        public bool CreateFrameAudio(int sampleRate, int sampleFrames, byte[] pcm, string path)
        {
            SoundBlocks.Add((byte[])pcm.Clone());
            return inner.CreateFrameAudio(sampleRate, sampleFrames, pcm, path);
        }

        public void EncodeFrameAudio(string path, int frameIndex) { inner.EncodeFrameAudio(path, frameIndex); }

        public void ExportVideoAndAudio()
        {
            ++Exports;
            inner.ExportVideoAndAudio();
        }

        public bool IsFrameAudioExported() { return inner.IsFrameAudioExported(); }
        public bool AudioExportFailed() { return inner.AudioExportFailed(); }
        public int GetExportFrequence() { return inner.GetExportFrequence(); }
    }
}
