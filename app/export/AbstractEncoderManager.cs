using System;
using System.Collections;
using System.Collections.Generic;
using App;
using AppSound;
using TolvarEngine;
using VuzerAroved;

namespace AppExport
{
    // The platform-independent half of the movie encoder: captured frames become packed RGB
    // bytes, and each project frame's sound is mixed from the music and the frame sounds still
    // playing into one 16-bit stereo 44,100 Hz block; the platform encoder writes both through
    // its hooks. Main thread only, as engine coroutines of this component.
    public abstract class AbstractEncoderManager<T> : MonoSingleton<T> where T : AbstractEncoderManager<T>
    {
        public Action<float> audioFrameProgress;
        public Action audioFrameDone;
        public Action<float> videoFrameProgress;
        public Action videoFrameDone;
        public bool isInitialized;
        public MusicInfo music;
        public SoundInfo mixedFrameAudio;
        public List<SoundInfo> activeClips = new List<SoundInfo>();

        protected override void Init() { }

        protected virtual IEnumerator EncodeVideoFrameInternal(byte[] rgb, int count) { yield break; }
        // Called by the export manager before the first frame's sound.
        public virtual void InitializeAudioEncoding(string path) { }
        protected virtual IEnumerator EncodeAudioClip(SoundInfo block, string path, bool isLast, int frameIndex) { yield break; }
        protected virtual void FinalizeMuxingInternal() { }
        protected virtual void CancelEncodingInternal() { }

        public IEnumerator AddVideoFrame(Texture2D texture, int count) { return ConvertFrame(texture, count); }

        // The packed frame, made once for the export's size and filled again for every frame:
        // the platform writer copies what it keeps before its call returns. A new array per frame
        // (and the full collection that followed each) cost more than the copy itself.
        byte[] frameBytes;
        // A row of the capture while the rows change places, or its bytes when it is not of the
        // frame's size: kept from frame to frame.
        byte[] conversionScratch;

        byte[] FrameBytes(int length)
        {
            if (frameBytes == null || frameBytes.Length != length)
                frameBytes = new byte[length];
            return frameBytes;
        }

        // The conversion reports its progress after each tenth of the rows as before, but no
        // longer waits a displayed frame at each report: an 8-bit frame is copied row by row in a
        // few milliseconds, and each displayed frame the export waited drew the whole render
        // screen again (most of an export's time).
        IEnumerator ConvertFrame(Texture2D texture, int count)
        {
            if (!isInitialized)
            {
                AppExportLog.Log.Error(EncoderTexts.NotInitialized);
                yield break;
            }
            int w = FrameConversion.EvenSide(texture.width);
            int h = FrameConversion.EvenSide(texture.height);
            byte[] rgb = FrameBytes(w * h * 3);
            if (!FrameConversion.TryCopyRgb24(texture, w, h, rgb, ref conversionScratch))
                FrameConversion.Convert(texture.GetPixels(), texture.width, w, h, rgb);
            // The conversion's share of the frame's bar: a report every tenth of the rows (nine
            // at 720 rows, one under ten rows); the writes then report from 10 on.
            int step = h / 10;
            int conversionReports = h <= 0 ? 0 : step > 0 ? (h - 1) / step : 1;
            for (int report = 1; report <= conversionReports; ++report)
                FunctionUtil.SafeInvoke(videoFrameProgress, (float)report / (count + 10));
            yield return EncodeVideoFrameInternal(rgb, count);
            FunctionUtil.SafeInvoke(videoFrameDone);
        }

        // A music that failed to load arrives as the empty frame sound: the movie has no music.
        public void SetMusic(object music)
        {
            this.music = music as MusicInfo;
            if (this.music == null)
                AppExportLog.Log.Warn(EncoderTexts.NoMusicLoaded);
        }

        public void AddAudioClip(object clip)
        {
            if (!isInitialized)
            {
                AppExportLog.Log.Error(EncoderTexts.NotInitialized);
                return;
            }
            SoundInfo sound = (SoundInfo)clip;
            if (activeClips.Contains(sound))
                return;
            activeClips.Add(sound);
            sound.NormalizeData(-1);
            sound.InitEncodingData(true);
        }

        // A block of a few thousand samples mixes in well under a millisecond: the clips are
        // mixed without waiting a displayed frame each, which drew the render screen again.
        public IEnumerator MixAudio(float frameSeconds, float fadeStart, float fadeEnd, string path, bool isLast, int frameIndex)
        {
            mixedFrameAudio = new SoundInfo();
            mixedFrameAudio.NormalizeData(frameSeconds);
            int size = mixedFrameAudio.GetFrameDataSize(frameSeconds);
            float[] mixed = mixedFrameAudio.RawData;
            if (music != null)
            {
                float[] slice = music.InitFrameData(size);
                Array.Copy(slice, mixed, Math.Min(Math.Min(slice.Length, size), mixed.Length));
            }
            for (int i = activeClips.Count - 1; i >= 0; --i)
            {
                SoundInfo clip = activeClips[i];
                AudioMixing.AddClamped(mixed, clip.InitFrameData(size), size);
                if (clip.IsCompleted)
                    activeClips.RemoveAt(i);
            }
            AudioMixing.Fade(mixed, mixedFrameAudio.RawDataSize, fadeStart, fadeEnd);
            mixedFrameAudio.InitEncodingData(true);
            yield return EncodeAudioClip(mixedFrameAudio, path, isLast, frameIndex);
        }

        public void FinalizeEncoding()
        {
            if (isInitialized)
                FinalizeMuxingInternal();
            else
                AppExportLog.Log.Error(EncoderTexts.NotInitialized);
        }

        // Stops only this component's coroutines.
        public void CancelEncoding()
        {
            AppExportLog.Log.Info(EncoderTexts.Cancelling);
            StopAllCoroutines();
            CancelEncodingInternal();
            AppExportLog.Log.Info(EncoderTexts.Cancelled);
        }
    }
}
