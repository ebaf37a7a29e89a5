using System.Collections;
using App;
using AppExport;
using AppMovie;
using AppUI;
using TolvarEngine;
using TolvarTools;
using VuzerAroved;

namespace AppScreens
{
    // The movie export screen: checks the free space, puts the two encoding components on its own
    // objects, shows the progress and lets the user stop. A finished movie plays and the
    // completion screen follows; a stop goes back to the credits. The device does not sleep
    // while the screen exists.
    public class RenderMovieMenu : MenuBase
    {
        public UIProgressBar progressBar;
        public GameObject encoderHost;
        public GameObject avFoundationHost;
        // The frame scene's parts, stored with the screen and handed to the encoding manager it
        // adds at run time, which declares the same fields (AbstractVideoEncodingManager).
        public RenderTexture renderTexture;
        public UITexture pictureTexture;
        public UITexture filterTexture;
        public UITexture filterOverlayTexture;
        public GameObject textFieldParent;
        public Camera renderCamera;
        public UILabel creditsHeaderLabel;
        public UILabel creditsBodyLabel;
        public UIPanel framePanel;
        public bool isRendering;
        public PopupData cancelPopup;
        public float startTime;
        public float endTime;
        // The credits frames are made and the free space checked.
        public bool isPrepared;

        AbstractVideoEncodingManager exporter;

        static MovieManager Movies { get { return MovieManager.Instance; } }

        protected override void Start()
        {
            base.Start();
            NavigationManager.Instance.ResetHistory();
            if (progressBar != null)
                progressBar.value = 0f;
            StartCoroutine(GuardedRoutine.Run(AddCreditsAndCheckForFreeSpace(), e =>
            {
                ScreensLog.Log.Error(string.Format(EncoderTexts.ExportCrashed, e));
                OnRenderingFailed(EncoderTexts.MovieNotMade);
            }));
        }

        // Every road here (the credits screen's render, the gallery's batch) gets the movie's
        // credits frames from this screen, made anew from the stored lines: each render of a
        // movie encodes the same frames, and none waits on another screen's coroutine.
        IEnumerator AddCreditsAndCheckForFreeSpace()
        {
            int id = Movies.SelectedMovieId;
            Movies.DeleteCreditsFrames(id);
            yield return Movies.GenerateCreditsFrames(id, true);
            CheckForFreeSpace();
            isPrepared = true;
        }

        // Free space equal to the estimate is not enough: the movie would fill the disk.
        public void CheckForFreeSpace()
        {
            int id = Movies.SelectedMovieId;
            ulong needed = (ulong)Movies.GetEstimatedMovieSize(id);
            long free = CurrentDevice.GetStorageFreeSpace();
            if (free > 0 && needed < (ulong)free)
            {
                StartEncoding();
                return;
            }
            Messenger.Broadcast<ulong>(EBroadcastMessage.DiskFull.ToString(), needed);
            Movies.DeleteCreditsFrames(id);
            Movies.Save(Movies.SelectedMovie, false);
        }

        public void StartEncoding()
        {
            startTime = Time.time;
            Screen.sleepTimeout = SleepTimeout.NeverSleep;
            isRendering = true;
            AddEncoder();
            exporter = encoderHost.AddComponent<AVFVideoEncodingManager>();
            exporter.renderTexture = renderTexture;
            exporter.pictureTexture = pictureTexture;
            exporter.filterTexture = filterTexture;
            exporter.filterOverlayTexture = filterOverlayTexture;
            exporter.textFieldParent = textFieldParent;
            exporter.renderCamera = renderCamera;
            exporter.creditsHeaderLabel = creditsHeaderLabel;
            exporter.creditsBodyLabel = creditsBodyLabel;
            exporter.framePanel = framePanel;
            exporter.onProgress += OnProgressUpdated;
            exporter.EncodeVideo(Movies.SelectedMovie);
        }

        // The platform half goes first: the export manager finds it when it wakes.
        protected virtual AvFoundationManager AddEncoder() { return avFoundationHost.AddComponent<AvFoundationManager>(); }

        public void OnProgressUpdated(float progress, string log) { RenderProgress.Report(progress, log, progressBar, OnRenderingFinished, OnRenderingFailed); }

        public void OnRenderingFinished()
        {
            endTime = Time.time;
            ScreensLog.Log.Info(string.Format(ScreensTexts.RenderTimeFormat, TimeUtil.ConvertToStopWatchString(endTime - startTime)));
            isRendering = false;
            Messenger.Broadcast<int>(EBroadcastMessage.MovieRenderCompleted.ToString(), Movies.SelectedMovieId);
            CloseRaisedPopup(ref cancelPopup);
            Unsubscribe();
            Movies.PlayMovie();
            MainMenu.ChangeScreen(EScreen.COMPLETE_RENDER_MENU);
        }

        public void OnRenderingFailed(string log)
        {
            isRendering = false;
            Unsubscribe();
            ScreensLog.Log.Error(ScreensTexts.RenderFailedPrefix + log);
            CloseRaisedPopup(ref cancelPopup);
            PopupData popup = new PopupData
            {
                Title = Localization.Get(ScreensTexts.RenderFailedTitleKey),
                Description = Localization.Get(ScreensTexts.RenderFailedTextKey),
            };
            popup.AddCommand(Localization.Get(ScreensTexts.RenderFailedKey), LeaveAfterFailure, AppUiTexts.ConfirmTag);
            PopupManager.Instance.ShowPopup(popup);
        }

        static void LeaveAfterFailure()
        {
            PopupManager.Instance.CloseCurrentPopup();
            MainMenu.ChangeScreen(EScreen.COMPLETE_RENDER_MENU);
        }

        public void OnCancelClicked()
        {
            SoundCues.Back();
            if (!isRendering)
            {
                MainMenu.ChangeScreen(EScreen.CREDITS_MENU);
                return;
            }
            PopupData popup = new PopupData
            {
                Title = Localization.Get(ScreensTexts.RenderStopTitleKey),
                Description = Localization.Get(ScreensTexts.RenderStopTextKey),
            };
            popup.AddCommand(Localization.Get(ScreensTexts.RenderContinueKey), MainMenu.CloseWithDone, AppUiTexts.CancelTag);
            popup.AddCommand(Localization.Get(ScreensTexts.RenderStopKey), Stop, AppUiTexts.ConfirmTag);
            cancelPopup = popup;
            PopupManager.Instance.ShowPopup(popup);
        }

        protected override void OnDeviceBackPressedInternal() { OnCancelClicked(); }

        void Stop()
        {
            PopupManager.Instance.CloseCurrentPopup();
            cancelPopup = null;
            SoundCues.Back();
            isRendering = false;
            AbstractVideoEncodingManager running = encoderHost.GetComponent<AbstractVideoEncodingManager>();
            if (running != null)
            {
                running.CancelEncoding();
                running.onProgress -= OnProgressUpdated;
            }
            MainMenu.ChangeScreen(EScreen.CREDITS_MENU);
        }

        void Unsubscribe()
        {
            if (exporter != null)
                exporter.onProgress -= OnProgressUpdated;
        }

        protected override void OnDestroy()
        {
            Screen.sleepTimeout = SleepTimeout.SystemSetting;
            Unsubscribe();
            base.OnDestroy();
        }
    }
}
