using System.Collections.Generic;
using System.IO;
using AppExport;

namespace AppExportTests
{
    // Records every call of the encoder to the plug-in as one text line and every sound block;
    // its export completes after a chosen number of polls, or fails. Asked to, it leaves the
    // video-only movie when its session ends and the mixed one when an export completes, each
    // holding the text of its role.
    public class RecordingPlugin : IVideoEncodingPlugin
    {
        public readonly List<string> Calls = new List<string>();
        public int PollsUntilExported = 1;
        public bool Fails;
        public bool RefuseSound;
        // The sound block of this number (from 0, in the order handed over) is refused alone.
        public int RefuseSoundAt = -1;
        public readonly List<byte[]> SoundBlocks = new List<byte[]>();
        // A copy of each video frame's bytes as the call hands them over.
        public readonly List<byte[]> VideoFrames = new List<byte[]>();
        public bool WritesVideo;
        public bool WritesMixed;
        // The call of this name throws, as a broken native encoder would.
        public string ThrowsOn;
        int polls;
        string videoPath, mixedPath;

        public void SetFrameRate(int fps) { Calls.Add("SetFrameRate " + fps); }
        public void SetVideoSize(int width, int height) { Calls.Add("SetVideoSize " + width + " " + height); }
        public void InitializeMuxing(string path) { Calls.Add("InitializeMuxing " + path); }
        public void FinalizeMuxing() { Calls.Add("FinalizeMuxing"); }
        public void InitializeVideoSession(string videoPath, string mergedPath)
        {
            Calls.Add("InitializeVideoSession " + videoPath + " " + mergedPath);
            this.videoPath = videoPath;
            mixedPath = mergedPath;
        }

        public void FinalizeVideoSession()
        {
            Calls.Add("FinalizeVideoSession");
            if (WritesVideo)
                File.WriteAllText(videoPath, "video");
        }

        public bool WriteVideoFrame(int duration, byte[] rgb)
        {
            Calls.Add("WriteVideoFrame " + duration + " " + rgb.Length);
            VideoFrames.Add((byte[])rgb.Clone());
            Throw("WriteVideoFrame");
            return true;
        }

        public void InitEncodeAudio(string destPath) { Calls.Add("InitEncodeAudio " + destPath); }

        public bool CreateFrameAudio(int sampleRate, int sampleFrames, byte[] pcm, string path)
        {
            Calls.Add("CreateFrameAudio " + sampleRate + " " + sampleFrames + " " + pcm.Length + " " + path);
            SoundBlocks.Add((byte[])pcm.Clone());
            return !RefuseSound && SoundBlocks.Count - 1 != RefuseSoundAt;
        }

        public void EncodeFrameAudio(string path, int frameIndex)
        {
            Calls.Add("EncodeFrameAudio " + path + " " + frameIndex);
            Throw("EncodeFrameAudio");
        }

        void Throw(string call)
        {
            if (call == ThrowsOn)
                throw new System.InvalidOperationException(call + " failed");
        }

        public void ExportVideoAndAudio()
        {
            Calls.Add("ExportVideoAndAudio");
            polls = 0;
        }

        public bool IsFrameAudioExported()
        {
            bool exported = !Fails && ++polls >= PollsUntilExported;
            if (exported && WritesMixed && polls == PollsUntilExported)
                File.WriteAllText(mixedPath, "mixed");
            return exported;
        }
        public bool AudioExportFailed() { return Fails; }
        public int GetExportFrequence() { return 16; }
    }
}
