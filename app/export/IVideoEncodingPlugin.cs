namespace AppExport
{
    // The native video encoding plug-in's functions as the encoder calls them: the native one
    // (NativeVideoEncodingPlugin) or a recorder in tests. Main thread only.
    //
    // WriteVideoFrame and CreateFrameAudio check the array against what the native side will read
    // (the size last set, sampleFrames x 4 bytes) and answer false, passing nothing on, when they
    // differ: the native side reads that many bytes whatever the array holds.
    public interface IVideoEncodingPlugin
    {
        void SetFrameRate(int fps);
        void SetVideoSize(int width, int height);
        void InitializeMuxing(string path);
        void FinalizeMuxing();
        void InitializeVideoSession(string videoPath, string mergedPath);
        void FinalizeVideoSession();
        bool WriteVideoFrame(int duration, byte[] rgb);
        void InitEncodeAudio(string destPath);
        bool CreateFrameAudio(int sampleRate, int sampleFrames, byte[] pcm, string path);
        void EncodeFrameAudio(string path, int frameIndex);
        void ExportVideoAndAudio();
        bool IsFrameAudioExported();
        bool AudioExportFailed();
        int GetExportFrequence();
    }
}
