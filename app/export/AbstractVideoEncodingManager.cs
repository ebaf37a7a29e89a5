using System;
using System.Collections;
using System.Collections.Generic;
using App;
using AppMovie;
using TolvarEngine;
using VuzerAroved;

namespace AppExport
{
    // Drives the movie export: re-creates each frame of the project off screen as the player
    // shows it, captures it and hands it to the platform encoder, then has the platform mix the
    // sound. Progress goes to `onProgress` with `encodingLog`: 0..0.5 the video pass, 0.5..1 the
    // sound pass, 1 once the movie file is in place, -1 when the export cannot start. Main thread
    // only, as engine coroutines of this component.
    public abstract class AbstractVideoEncodingManager : MonoSingleton<AbstractVideoEncodingManager>
    {
        public const int CaptureWidth = 1280;
        public const int CaptureHeight = 720;

        public Action<float, string> onProgress;
        // The frame scene's parts; the render screen stores the same fields (RenderMovieMenu) and
        // hands them over when it adds this component at run time.
        public RenderTexture renderTexture;
        public UITexture pictureTexture;
        public UITexture filterTexture;
        public UITexture filterOverlayTexture;
        public GameObject textFieldParent;
        public Camera renderCamera;
        public UILabel creditsHeaderLabel;
        public UILabel creditsBodyLabel;
        public UIPanel framePanel;
        public string encodingLog = string.Empty;
        public int encodedFrameCount;
        public Texture2D captureTexture;
        public MovieSave movie;
        public bool isEncoding;

        // The editing side's text fields, filters and adjustments; set before Start, or else
        // chosen there: editing's look when its managers run, the plain picture otherwise.
        public IFrameLook frameLook;
        // The picture on pictureTexture, destroyed only when the export read it itself.
        readonly ShownFramePicture shownPicture = new ShownFramePicture();

        protected override void Init() { }

        protected abstract IEnumerator SetMusic();
        protected abstract IEnumerator EncodeAudio();
        protected abstract IEnumerator EncodeVideoInternal();
        protected abstract IEnumerator AddVideoFrame(int duration);
        protected abstract void FinalizeVideo();
        protected abstract void DeleteTemporaryMovie();
        protected abstract void OverwriteMovieWithTempMovie();
        protected abstract void OnVideoProgressUpdated(float progress);
        protected abstract void OnAudioProgressUpdated(float progress);
        public abstract void CancelEncoding();

        protected static MovieManager Movies { get { return MovieManager.Instance; } }
        protected static FrameManager Frames { get { return FrameManager.Instance; } }

        bool prepared;

        void Start() { Prepare(); }

        // The render screen starts the export before Start runs, and the export's first frame may
        // need the look and the capture texture before the next displayed frame.
        void Prepare()
        {
            if (prepared)
                return;
            prepared = true;
            // The frame view's own adjustment shader: the export shows the picture as it does.
            Shader adjustment = Shader.Find(AppEdit.EditTexts.AdjustShader);
            if (pictureTexture != null && adjustment != null)
                pictureTexture.material = new Material(adjustment);
            if (frameLook == null)
                frameLook = AppEdit.EditingFrameLook.For(pictureTexture);
            if (renderTexture != null)
                captureTexture = new Texture2D(renderTexture.width, renderTexture.height, TextureFormat.RGB24, false);
        }

        public void EncodeVideo(MovieSave movie)
        {
            this.movie = movie;
            Prepare();
            StartCoroutine(GuardedRoutine.Run(EncodeVideoInternal(), Crashed));
        }

        // An exception in any step (a frame re-created or captured, the encoder, the sound) ends
        // the export like a failed one: the temporary movies go, the older movie stays and the
        // screen hears -1 instead of waiting for a report.
        void Crashed(Exception e)
        {
            AppExportLog.Log.Error(string.Format(EncoderTexts.ExportCrashed, e));
            CancelEncoding();
            encodingLog += EncoderTexts.MovieNotMade;
            DispatchProgressUpdate(-1f);
        }

        public IEnumerator EncodeVideoFrame()
        {
            encodedFrameCount = 0;
            long videoFrames = 0;
            List<int> ids = Movies.GetValidFrameIdList(movie.Id);
            foreach (int id in ids)
            {
                if (Frames.SelectedFrameId != -1)
                    DestroyFrameAssets(Frames.LoadFrameById(Frames.SelectedFrameId));
                FrameSave frame = Frames.LoadFrameById(id);
                if (frame == null)
                    continue;
                Frames.SelectFrame(id);
                yield return LoadVideoFrame(frame);
                if (captureTexture.width != CaptureWidth || captureTexture.height != CaptureHeight)
                    encodingLog += string.Format(EncoderTexts.CaptureSizeWarning, captureTexture.width, captureTexture.height);
                AppExportLog.Log.Info(string.Format(System.Globalization.CultureInfo.InvariantCulture, EncoderTexts.FrameExported, movie.Id, encodedFrameCount, id, videoFrames,
                    frame.Duration, FilterIdFor(movie, frame), frame.TextList == null ? 0 : frame.TextList.Count, frame.AudioType, frame.AudioPath));
                videoFrames += System.Math.Max(0, frame.Duration);
                yield return AddVideoFrame(frame.Duration);
            }
            // The pass's garbage (each frame's picture file and log texts; the captures are read
            // into kept arrays) goes at once, in one collection rather than one a frame.
            GC.Collect();
            AppExportLog.Log.Info(string.Format(EncoderTexts.VideoPassDone, encodedFrameCount));
            AppExportLog.Log.Info(string.Format(EncoderTexts.VideoPassLength, movie.Id, encodedFrameCount, videoFrames));
        }

        public IEnumerator LoadVideoFrame(FrameSave frame)
        {
            yield return Frames.LoadFrameTexture(frame, texture => shownPicture.Show(pictureTexture, frame, texture, false), false);
            Frames.SelectFrame(frame.Id);
            yield return LoadShaderEffect(frame);
        }

        // Whether the frame scene shows text cards: the last frame prepared had some.
        bool showsTextCards;
        // Whether a frame was prepared in this scene before: its widgets have started.
        bool sceneStarted;

        // Each displayed frame waited here draws the whole render screen again, most of an
        // export's time. Text cards start, then place themselves by their anchors, in the two
        // displayed frames after they are made (and the old ones go at the end of the first),
        // and the scene's own widgets start in the first: the first frame and a frame whose cards
        // change wait both. Otherwise the frame's picture, filter, adjustments and credits are
        // taken up by the panels in the displayed frame they are set in, so the capture waits
        // only for that frame's end.
        public IEnumerator LoadShaderEffect(FrameSave frame)
        {
            bool hasTextCards = frame.TextList != null && frame.TextList.Count > 0;
            bool settle = hasTextCards || showsTextCards || !sceneStarted;
            showsTextCards = hasTextCards;
            sceneStarted = true;
            frameLook.ClearAllTextFields();
            frameLook.LoadFrameTextFields(frame.Id, textFieldParent);
            if (settle)
                yield return null;
            // PDFCreator.LoadVideoFrame dresses its page in the same steps, between its own
            // waits, and copes with a page lacking text fields or a picture.
            frameLook.RefreshAll();
            if (frame.HasCredits)
                SetCreditsContent(frame.CreditLines);
            frameLook.ApplyFilter(FilterIdFor(movie, frame), filterTexture, filterOverlayTexture);
            frameLook.SetAdjustments(pictureTexture.material, frame.Brightness, frame.Contrast, frame.Hue, frame.Saturation);
            if (settle)
                yield return null;
            else
                RejoinPanels();
            if (framePanel != null)
                framePanel.RebuildAllDrawCalls();
            yield return new WaitForEndOfFrame();
            RenderTexture.active = renderTexture;
            yield return LoadTexture(captureTexture);
        }

        // A texture widget given a new texture or material leaves its panel until its next
        // update, which would come a displayed frame later: it joins again now, in time for this
        // frame's drawing.
        void RejoinPanels()
        {
            foreach (UITexture widget in new[] { pictureTexture, filterTexture, filterOverlayTexture })
                if (widget != null)
                    widget.CreatePanel();
        }

        // Posters, packaged pictures and imported ones are shown without the movie's filter.
        public static int FilterIdFor(MovieSave movie, FrameSave frame) { return frame.CanHaveFilterEffect ? movie.Filter : 0; }

        // The capture is in `target` when this returns: the next frame's preparation starts in
        // the same displayed frame instead of waiting one more. Only its bytes are used (packed
        // for the encoder, never drawn), so it is not uploaded back: the upload was a seventh of
        // the main thread's time over the export, and its copy on the device some megabytes more.
        public IEnumerator LoadTexture(Texture2D target)
        {
            renderCamera.Render();
            target.ReadPixels(new Rect(0, 0, renderTexture.width, renderTexture.height), 0, 0);
            yield break;
        }

        public void SetCreditsContent(List<string> lines)
        {
            creditsHeaderLabel.text = lines.Count > 0 ? lines[0] : string.Empty;
            creditsBodyLabel.text = lines.Count > 1 ? string.Join(Environment.NewLine, lines.GetRange(1, lines.Count - 1).ToArray()) : string.Empty;
        }

        // The picture loaded for the frame goes; what the widget shows otherwise (the scene's
        // own, a packaged picture) stays.
        public void DestroyFrameAssets(FrameSave frame) { shownPicture.Release(pictureTexture, false); }

        public void DispatchProgressUpdate(float progress)
        {
            if (onProgress != null)
                onProgress(progress, encodingLog);
        }

        int FrameCount { get { return movie == null ? 0 : movie.FrameIdList.Count; } }

        public void OnVideoFrameUpdated(float inFrame) { OnVideoProgressUpdated(EncodingProgress.InFrame(encodedFrameCount, FrameCount, inFrame)); }

        public void OnAudioFrameUpdated(float inFrame) { OnAudioProgressUpdated(EncodingProgress.InFrame(encodedFrameCount, FrameCount, inFrame)); }

        public void OnVideoFrameCompleted()
        {
            ++encodedFrameCount;
            OnVideoProgressUpdated(EncodingProgress.Completed(encodedFrameCount, FrameCount));
        }

        public void OnAudioFrameCompleted()
        {
            ++encodedFrameCount;
            OnAudioProgressUpdated(EncodingProgress.Completed(encodedFrameCount, FrameCount));
        }

        protected new virtual void OnDestroy()
        {
            CancelEncoding();
            if (frameLook != null)
                frameLook.Reset();
            if (FrameManager.IsInstantiated && Frames.SelectedFrameId != -1)
                DestroyFrameAssets(Frames.LoadFrameById(Frames.SelectedFrameId));
            WidgetMaterials.Destroy(pictureTexture, false);
            WidgetMaterials.Destroy(filterTexture, false);
            if (filterOverlayTexture != null)
                Destroy(filterOverlayTexture);
            filterOverlayTexture = null;
            if (captureTexture != null)
                Destroy(captureTexture);
            captureTexture = null;
            if (MovieManager.IsInstantiated && Movies.SelectedMovieId != -1)
            {
                Movies.DeleteCreditsFrames(Movies.SelectedMovieId);
                Movies.Save(Movies.SelectedMovie, false);
            }
            base.OnDestroy();
        }
    }
}
