using System.Runtime.InteropServices;
using System.Text;

namespace AppExport
{
    // The plug-in's AVF functions, linked into the program (DllImport("__Internal")). Texts cross
    // as NUL-terminated UTF-8 copies, arrays as a pointer pinned for the call only (the native
    // side copies what it keeps), bools as one byte. Main thread only.
    public class NativeVideoEncodingPlugin : IVideoEncodingPlugin
    {
        int width;
        int height;

        static byte[] Text(string text)
        {
            if (text == null)
                return null;
            byte[] bytes = new byte[Encoding.UTF8.GetByteCount(text) + 1];
            Encoding.UTF8.GetBytes(text, 0, text.Length, bytes, 0);
            return bytes;
        }

        public void SetFrameRate(int fps) { AVFSetFrameRate(fps); }

        public void SetVideoSize(int width, int height)
        {
            this.width = width;
            this.height = height;
            AVFSetVideoSize(width, height);
        }

        public void InitializeMuxing(string path) { AVFInitializeMuxing(Text(path)); }
        public void FinalizeMuxing() { AVFFinalizeMuxing(); }
        public void InitializeVideoSession(string videoPath, string mergedPath) { AVFInitializeVideoSession(Text(videoPath), Text(mergedPath)); }
        public void FinalizeVideoSession() { AVFFinalizeVideoSession(); }

        public bool WriteVideoFrame(int duration, byte[] rgb)
        {
            if (!FrameLengths.IsVideoFrame(rgb, width, height))
            {
                AppExportLog.Log.Error(string.Format(EncoderTexts.FrameLengthMismatch, rgb == null ? 0 : rgb.LongLength, width, height));
                return false;
            }
            AVFWriteVideoFrame(duration, rgb);
            return true;
        }

        public void InitEncodeAudio(string destPath) { AVFInitEncodeAudio(Text(destPath)); }

        public bool CreateFrameAudio(int sampleRate, int sampleFrames, byte[] pcm, string path)
        {
            if (!FrameLengths.IsSoundBlock(pcm, sampleFrames))
            {
                AppExportLog.Log.Error(string.Format(EncoderTexts.SoundLengthMismatch, pcm == null ? 0 : pcm.LongLength, sampleFrames));
                return false;
            }
            AVFCreateFrameAudio(sampleRate, sampleFrames, pcm, Text(path));
            return true;
        }

        public void EncodeFrameAudio(string path, int frameIndex) { AVFEncodeFrameAudio(Text(path), frameIndex); }
        public void ExportVideoAndAudio() { AVFExportVideoAndAudio(); }
        public bool IsFrameAudioExported() { return AVFIsFrameAudioExported(); }
        public bool AudioExportFailed() { return AVFAudioExportFailed(); }
        public int GetExportFrequence() { return AVFGetExportFrequence(); }

        [DllImport("__Internal")] static extern void AVFSetFrameRate(int fps);
        [DllImport("__Internal")] static extern void AVFSetVideoSize(int width, int height);
        [DllImport("__Internal")] static extern void AVFInitializeMuxing(byte[] path);
        [DllImport("__Internal")] static extern void AVFFinalizeMuxing();
        [DllImport("__Internal")] static extern void AVFInitializeVideoSession(byte[] videoPath, byte[] mergedPath);
        [DllImport("__Internal")] static extern void AVFFinalizeVideoSession();
        [DllImport("__Internal")] static extern void AVFWriteVideoFrame(int duration, byte[] rgb);
        [DllImport("__Internal")] static extern void AVFInitEncodeAudio(byte[] destPath);
        [DllImport("__Internal")] static extern void AVFCreateFrameAudio(int sampleRate, int sampleFrames, byte[] pcm, byte[] path);
        [DllImport("__Internal")] static extern void AVFEncodeFrameAudio(byte[] path, int frameIndex);
        [DllImport("__Internal")] static extern void AVFExportVideoAndAudio();
        [DllImport("__Internal")] [return: MarshalAs(UnmanagedType.I1)] static extern bool AVFIsFrameAudioExported();
        [DllImport("__Internal")] [return: MarshalAs(UnmanagedType.I1)] static extern bool AVFAudioExportFailed();
        [DllImport("__Internal")] static extern int AVFGetExportFrequence();
    }
}
