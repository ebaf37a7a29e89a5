using System.Collections.Generic;
using AppExport;

namespace AppExportTests
{
    // Records every call of the encoder to the plug-in as one text line; its export completes
    // after a chosen number of polls, or fails.
    public class RecordingPlugin : IVideoEncodingPlugin
    {
        public readonly List<string> Calls = new List<string>();
        public int PollsUntilExported = 1;
        public bool Fails;
        public bool RefuseSound;
        int polls;

        public void SetFrameRate(int fps) { Calls.Add("SetFrameRate " + fps); }
        public void SetVideoSize(int width, int height) { Calls.Add("SetVideoSize " + width + " " + height); }
        public void InitializeMuxing(string path) { Calls.Add("InitializeMuxing " + path); }
        public void FinalizeMuxing() { Calls.Add("FinalizeMuxing"); }
        public void InitializeVideoSession(string videoPath, string mergedPath) { Calls.Add("InitializeVideoSession " + videoPath + " " + mergedPath); }
        public void FinalizeVideoSession() { Calls.Add("FinalizeVideoSession"); }

        public bool WriteVideoFrame(int duration, byte[] rgb)
        {
            Calls.Add("WriteVideoFrame " + duration + " " + rgb.Length);
            return true;
        }

        public void InitEncodeAudio(string destPath) { Calls.Add("InitEncodeAudio " + destPath); }

        public bool CreateFrameAudio(int sampleRate, int sampleFrames, byte[] pcm, string path)
        {
            Calls.Add("CreateFrameAudio " + sampleRate + " " + sampleFrames + " " + pcm.Length + " " + path);
            return !RefuseSound;
        }

        public void EncodeFrameAudio(string path, int frameIndex) { Calls.Add("EncodeFrameAudio " + path + " " + frameIndex); }

        public void ExportVideoAndAudio()
        {
            Calls.Add("ExportVideoAndAudio");
            polls = 0;
        }

        public bool IsFrameAudioExported() { return !Fails && ++polls >= PollsUntilExported; }
        public bool AudioExportFailed() { return Fails; }
        public int GetExportFrequence() { return 16; }
    }
}
