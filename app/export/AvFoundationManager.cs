using System;
using System.Collections;
using App;
using AppSound;

namespace AppExport
{
    // The platform half of the encoder over the video encoding plug-in: opens the writer, writes
    // each frame as many times as it lasts, writes one sound file per frame and exports the
    // growing movie with sound after every 16th frame and after the last, polling the native
    // flags once per displayed frame. Main thread only.
    public class AvFoundationManager : AbstractEncoderManager<AvFoundationManager>
    {
        public const int SoundSampleRate = 44100;

        // Tests put a recorder here before the encoder is initialised.
        public IVideoEncodingPlugin plugin = new NativeVideoEncodingPlugin();

        // Raised on every displayed frame while the native side reports a failed export or
        // after a refused sound block; the export manager shows its failure popup, whose
        // command cancels the encoding.
        public Action exportFailed;

        bool isWritingVideoFinished;
        // What the native side holds open until it is ended: the video session (its writer and
        // the pictures queued for it) and the muxing (the export's background task).
        bool videoSessionOpen;
        bool muxingOpen;

        public bool IsWritingVideoFinished { get { return isWritingVideoFinished; } }

        public void Initialize(string path, EncodingSettings settings)
        {
            plugin.SetFrameRate(settings.frameRate);
            plugin.SetVideoSize(settings.width, settings.height);
            plugin.InitializeMuxing(path);
            muxingOpen = true;
            isInitialized = true;
        }

        public void InitializVideoEncoding(string videoPath, string mixedPath)
        {
            plugin.InitializeVideoSession(videoPath, mixedPath);
            videoSessionOpen = true;
            AppExportLog.Log.Info(EncoderTexts.VideoSessionOpened);
        }

        public void FinalizeVideoEncoding()
        {
            if (!isInitialized)
            {
                AppExportLog.Log.Error(EncoderTexts.NotInitialized);
                return;
            }
            plugin.FinalizeVideoSession();
            videoSessionOpen = false;
            isWritingVideoFinished = true;
        }

        public void FinalizeVideoSession()
        {
            if (isInitialized)
            {
                plugin.FinalizeVideoSession();
                videoSessionOpen = false;
            }
            else
                AppExportLog.Log.Error(EncoderTexts.NotInitialized);
        }

        // Leaving the render screen mid-export may take this component before the export manager
        // can cancel through it: whatever is still open on the native side ends here, so the
        // writer, its queued pictures and the background task do not wait for the next export.
        protected new void OnDestroy()
        {
            StopAllCoroutines();
            if (videoSessionOpen)
            {
                plugin.FinalizeVideoSession();
                videoSessionOpen = false;
            }
            if (muxingOpen)
                FinalizeMuxingInternal();
            base.OnDestroy();
        }

        // One write per video frame the picture lasts, without waiting a displayed frame: the
        // native writer queues the picture for its encoding thread and takes a repeat of the
        // picture just written without copying it, so the writes return at once, and every
        // displayed frame waited here drew the whole render screen again.
        protected override IEnumerator EncodeVideoFrameInternal(byte[] rgb, int count)
        {
            for (int i = 0; i < count; ++i)
            {
                plugin.WriteVideoFrame(1, rgb);
                FunctionUtil.SafeInvoke(videoFrameProgress, (float)(i + 10) / (count + 10));
            }
            yield break;
        }

        public override void InitializeAudioEncoding(string path) { plugin.InitEncodeAudio(path); }

        protected override IEnumerator EncodeAudioClip(SoundInfo block, string path, bool isLast, int frameIndex)
        {
            if (!plugin.CreateFrameAudio(SoundSampleRate, block.SampleCount, block.Data, path))
            {
                // A block the native side would misread: nothing was written, so the movie
                // cannot be whole. The road stops here as at a failed export, never reaching
                // the movie file: the later sounds would land early, and the last frame would
                // put an earlier stage's movie in place.
                yield return HoldOnFailure();
            }
            plugin.EncodeFrameAudio(path, frameIndex);
            if (ShouldExportVideo(isLast, frameIndex))
                yield return ExportVideoAndAudio();
        }

        // Reports the failure on every displayed frame until the failure popup's command
        // cancels the encoding, which stops this coroutine.
        IEnumerator HoldOnFailure()
        {
            while (true)
            {
                FunctionUtil.SafeInvoke(exportFailed);
                yield return null;
            }
        }

        protected override void FinalizeMuxingInternal()
        {
            plugin.FinalizeMuxing();
            muxingOpen = false;
        }

        public bool ShouldExportVideo(bool isLast, int frameIndex)
        {
            return isLast || (frameIndex + 1) % plugin.GetExportFrequence() == 0;
        }

        public IEnumerator ExportVideoAndAudio()
        {
            plugin.ExportVideoAndAudio();
            while (!plugin.IsFrameAudioExported())
            {
                if (plugin.AudioExportFailed())
                    FunctionUtil.SafeInvoke(exportFailed);
                yield return null;
            }
        }
    }
}
