using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using AppMovie;
using AppSound;
using AppUI;
using App;
using TolvarEngine;
using VuzerAroved;

namespace AppExport
{
    // The export road over the video encoding plug-in: the video pass into the temporary movie,
    // the music, the sound pass into the mixed movie, and the movie file replaced by the result.
    // Added after AvFoundationManager, which it finds in Init. Main thread only.
    public class AVFVideoEncodingManager : AbstractVideoEncodingManager
    {
        // The bar's end means the movie file is in place: reported once, by FinalizeVideo.
        bool movieInPlace;
        bool completionReported;
        // The failure is logged once per export; the popup is asked for on every poll.
        bool failureLogged;

        static AvFoundationManager Encoder { get { return AvFoundationManager.Instance; } }

        protected override void Init()
        {
            AvFoundationManager encoder = Encoder;
            if (encoder == null)
                return;
            encoder.videoFrameProgress += OnVideoFrameUpdated;
            encoder.videoFrameDone += OnVideoFrameCompleted;
            encoder.audioFrameProgress += OnAudioFrameUpdated;
            encoder.audioFrameDone += OnAudioFrameCompleted;
            encoder.exportFailed += ShowExportFailedPopup;
        }

        protected override void OnDestroy()
        {
            if (AvFoundationManager.IsInstantiated)
            {
                AvFoundationManager encoder = Encoder;
                encoder.videoFrameProgress -= OnVideoFrameUpdated;
                encoder.videoFrameDone -= OnVideoFrameCompleted;
                encoder.audioFrameProgress -= OnAudioFrameUpdated;
                encoder.audioFrameDone -= OnAudioFrameCompleted;
                encoder.exportFailed -= ShowExportFailedPopup;
            }
            base.OnDestroy();
        }

        // Why the movie cannot be exported, or null.
        string Refusal()
        {
            if (Movies.GetFrameCount(movie.Id) < 1 || Movies.GetValidFrameIdList(movie.Id).Count < 1)
                return EncoderTexts.NoFrames;
            if (movie.Framerate < 1)
                return string.Format(EncoderTexts.BadFramerate, movie.Framerate);
            return null;
        }

        protected override IEnumerator EncodeVideoInternal()
        {
            string refusal = Refusal();
            if (refusal != null)
            {
                AppExportLog.Log.Error(refusal);
                encodingLog = refusal;
                DispatchProgressUpdate(-1f);
                yield break;
            }
            isEncoding = true;
            movieInPlace = completionReported = failureLogged = false;
            EncodingSettings settings = new EncodingSettings(movie.Framerate, CaptureWidth, CaptureHeight, ProjectManager.GetSoundBitRate(), AvFoundationManager.SoundSampleRate);
            string videoPath = MovieManager.GetTempMovieFullPath(movie.Id);
            MovieFiles.RemoveLeftovers(movie.Id);
            try
            {
                Directory.CreateDirectory(MovieManager.GetOutputFolder(movie.Id));
                Encoder.Initialize(videoPath, settings);
                AppExportLog.Log.Info(string.Format(EncoderTexts.EncoderInitialized, videoPath));
            }
            catch (Exception e)
            {
                AppExportLog.Log.Error(string.Format(EncoderTexts.EncoderInitFailed, e.Message));
            }
            encodingLog = string.Empty;
            Encoder.InitializVideoEncoding(videoPath, MovieManager.GetTempMixedMovieFullPath(movie.Id));
            yield return EncodeVideoFrame();
            Encoder.FinalizeVideoEncoding();
            yield return SetMusic();
            yield return EncodeAudio();
            isEncoding = false;
        }

        protected override IEnumerator AddVideoFrame(int duration)
        {
            if (duration < 0)
            {
                AppExportLog.Log.Warn(string.Format(EncoderTexts.NegativeDuration, Frames.SelectedFrameId, duration));
                duration = 0;
            }
            yield return Encoder.AddVideoFrame(captureTexture, duration);
        }

        protected override IEnumerator SetMusic()
        {
            if (movie.MusicType == RecordChecks.NoAudio)
                yield break;
            yield return ZELAudioManager.Instance.LoadAudioInfo(movie.MusicType, movie.MusicPath);
            Encoder.SetMusic(ZELAudioManager.Instance.LoadedAudio);
        }

        protected override IEnumerator EncodeAudio()
        {
            encodedFrameCount = 0;
            Encoder.InitializeAudioEncoding(MovieManager.GetTempMixedMovieFullPath(movie.Id));
            List<int> ids = Movies.GetValidFrameIdList(movie.Id);
            bool fading = false;
            for (int i = 0; i < ids.Count; ++i)
            {
                bool isLast = i == ids.Count - 1;
                // A frame that no longer reads was not in the video either: it lasts no time
                // here, and the last one still finishes the movie.
                FrameSave frame = Frames.LoadFrameById(ids[i]);
                if (frame != null && ZELAudioManager.FrameHasAudio(frame))
                {
                    yield return ZELAudioManager.Instance.LoadAudioInfo(frame.AudioType, frame.AudioPath);
                    Encoder.AddAudioClip(ZELAudioManager.Instance.LoadedAudio);
                }
                float frameSeconds = frame == null ? 0f : (float)Math.Max(0, frame.Duration) / movie.Framerate;
                float fadeStart, fadeEnd;
                SoundPassFade.For(i, ids.Count, ref fading, out fadeStart, out fadeEnd);
                yield return Encoder.MixAudio(frameSeconds, fadeStart, fadeEnd, FrameManager.GetFileAudioTempPath(ids[i]), isLast, i);
                if (Encoder.audioFrameDone != null)
                {
                    if (isLast)
                        FinalizeVideo();
                    Encoder.audioFrameDone();
                }
                FunctionUtil.SafeInvoke(Encoder.audioFrameProgress, (float)i / Movies.GetFrameCount(movie.Id));
            }
        }

        // After the last frame's sound. An exception here reaches the export's guard like any other.
        protected override void FinalizeVideo()
        {
            Resources.UnloadUnusedAssets();
            Encoder.FinalizeEncoding();
            OverwriteMovieWithTempMovie();
            if (!movieInPlace)
            {
                encodingLog += string.Format(EncoderTexts.MovieNotWritten, MovieManager.GetMovieFullPath(movie.Id));
                DispatchProgressUpdate(-1f);
                return;
            }
            OnAudioProgressUpdated(1f);
            Movies.MovieRenderComplete(movie.Id);
            AppExportLog.Log.Info(string.Format(EncoderTexts.MovieWritten, MovieManager.GetMovieFullPath(movie.Id)));
        }

        protected override void OverwriteMovieWithTempMovie()
        {
            movieInPlace = MovieFiles.OverwriteMovieWithTempMovie(MovieManager.GetTempMovieFullPath(movie.Id), MovieManager.GetTempMixedMovieFullPath(movie.Id), MovieManager.GetMovieFullPath(movie.Id));
        }

        protected override void DeleteTemporaryMovie()
        {
            MovieFiles.DeleteTemporaryMovie(MovieManager.GetTempMovieFullPath(movie.Id), MovieManager.GetTempMixedMovieFullPath(movie.Id));
        }

        protected override void OnVideoProgressUpdated(float progress) { DispatchProgressUpdate(EncodingProgress.OfVideoPass(progress)); }

        // Values of the sound pass at or past its end wait for the movie file: the bar reaches
        // its end once, when the file is in place.
        protected override void OnAudioProgressUpdated(float progress)
        {
            if (completionReported || (progress >= 1f && !movieInPlace))
                return;
            if (progress >= 1f)
                completionReported = true;
            DispatchProgressUpdate(EncodingProgress.OfSoundPass(Math.Min(progress, 1f)));
        }

        public override void CancelEncoding()
        {
            if (!isEncoding)
                return;
            StopAllCoroutines();
            AvFoundationManager encoder = AvFoundationManager.IsInstantiated ? Encoder : null;
            if (encoder != null)
            {
                if (!encoder.IsWritingVideoFinished)
                    encoder.FinalizeVideoSession();
                // Waits for a running mixing stage, whose rename would otherwise land after the
                // temporary movies are deleted.
                encoder.FinalizeEncoding();
            }
            DeleteTemporaryMovie();
            isEncoding = false;
        }

        // Asked again on every poll while the failure lasts; the queue takes an equal popup once.
        void ShowExportFailedPopup()
        {
            if (!failureLogged)
            {
                failureLogged = true;
                AppExportLog.Log.Error(string.Format(EncoderTexts.ExportFailed, MovieManager.GetMovieFullPath(movie.Id)));
            }
            if (!PopupManager.IsInstantiated)
                return;
            PopupData popup = new PopupData
            {
                Title = Localization.Get(EncoderTexts.ExportFailedTitleKey),
                Description = Localization.Get(EncoderTexts.ExportFailedTextKey),
            };
            popup.AddCommand(Localization.Get(EncoderTexts.ExportFailedButtonKey), LeaveFailedExport, AppUiTexts.CancelTag);
            PopupManager.Instance.ShowPopup(popup);
        }

        static void LeaveFailedExport()
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Back();
            if (AvFoundationManager.IsInstantiated)
                Encoder.CancelEncoding();
            // The road ends through its own cancel, not by having its coroutines stopped: that
            // also deletes the temporary movies and lets the next export start, whether or not
            // the render screen goes.
            if (IsInstantiated)
                Instance.CancelEncoding();
            if (ScreenManager.IsInstantiated)
                ScreenManager.Instance.ChangeScreen(EScreen.CREDITS_MENU.ToRData());
        }
    }
}
