using System.Collections;
using System.Collections.Generic;
using AppMovie;
using AppSound;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // Loads the interface sounds and opens the capture screen over a new movie once the managers
    // have launched (the app's start and main menu would do both), names the screen's sounds the
    // bank lacks, starts the screen's peak detector when there is a microphone, then logs the
    // movie's frames whenever their number changes and at `lastFrame`, and each peak heard.
    // Every line starts "CaptureDemo:".
    public class CaptureDemo : RezuZarozuzer
    {
#pragma warning disable 618
        public ManagerLauncher launcher;
#pragma warning restore 618
        public int lastFrame = 330;

        // Ends once the launcher's managers are up and the interface sounds loaded: what the
        // app's start and main menu would have done before a demo's screen.
#pragma warning disable 618
        public static IEnumerator Launched(ManagerLauncher launcher)
        {
            while (launcher == null || !launcher.IsInit)
                yield return null;
            bool loaded = false;
            SoundMenus.LoadBank(ESound.Interface, bank => loaded = true);
            while (!loaded)
                yield return null;
        }
#pragma warning restore 618

        IEnumerator Start()
        {
            yield return StartCoroutine(Launched(launcher));
            List<string> missing = new List<string>();
            foreach (string sound in new[] { CaptureTexts.ShutterSound, CaptureTexts.CountdownSound, CaptureTexts.DeleteLineSound, AppUiTexts.ClickSound, AppUiTexts.BackSound, AppUiTexts.DoneSound })
            {
                if (!AudioKit.AudioController.IsValidAudioID(sound))
                    missing.Add(sound);
            }
            Log("interface sounds loaded, " + (missing.Count == 0 ? "none of the screen's missing" : "missing " + string.Join(", ", missing.ToArray())));
            ProjectManager.Instance.CreateMovie("Capture", "Zoe", 0, 0);
            int movieId = MovieManager.Instance.SelectedMovieId;
            Log("movie " + movieId + " made at frame " + Time.frameCount);
            yield return ScreenManager.Instance.ChangeScreenWithoutTransition(EScreen.TAKE_PICTURE_MENU.ToRData());
            Log("capture screen shown at frame " + Time.frameCount);
            ListenForPeaks();
            int logged = 0;
            while (Time.frameCount < lastFrame)
            {
                List<int> ids = MovieManager.Instance.GetFrameIdList(movieId);
                if (ids.Count != logged)
                {
                    logged = ids.Count;
                    Log("frame " + ids[ids.Count - 1] + " shot at frame " + Time.frameCount);
                }
                yield return null;
            }
            Log("movie " + movieId + " has frames " + string.Join(", ", MovieManager.Instance.GetFrameIdList(movieId).ConvertAll(id => id.ToString()).ToArray()) +
                ", " + SplineManager.Instance.splines.Count + " guide line(s), opacity " + ProjectManager.Instance.GetOnionSkinOpacity().ToString("0.00", System.Globalization.CultureInfo.InvariantCulture));
        }

        // With a microphone, the screen's peak detector is started and logged: the listeners the
        // screen gave its event, its frequency and window, then the frame and the window's mean
        // of each peak. Without one, that it has none.
        void ListenForPeaks()
        {
            TakePictureMenu menu = FindObjectOfType<TakePictureMenu>();
            AudioPeakDetector detector = menu != null ? menu.peakDetector : null;
            if (detector == null)
            {
                Log("the capture screen has no peak detector");
                return;
            }
            System.Reflection.FieldInfo field = typeof(AudioPeakDetector).GetField("PeakDetected", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic);
            System.Delegate handlers = field != null ? field.GetValue(detector) as System.Delegate : null;
            List<string> listeners = new List<string>();
            if (handlers != null)
                foreach (System.Delegate handler in handlers.GetInvocationList())
                    listeners.Add(handler.Target != null ? handler.Target.GetType().Name + "." + handler.Method.Name : handler.Method.Name);
            string heard = "heard by " + (listeners.Count == 0 ? "nobody" : string.Join(", ", listeners.ToArray()));
            if (!detector.Activate())
            {
                Log("peak detector without a microphone, " + heard);
                return;
            }
            Log("peak detector listening at " + detector.BufferLength + " Hz over " + detector.WindowSampleCount + " samples, " + heard);
            detector.PeakDetected += () => Log("peak at frame " + Time.frameCount + ", mean " +
                                                detector.LastAverage.ToString("0.00", System.Globalization.CultureInfo.InvariantCulture));
        }

        static void Log(string text) { VuzerAroved.Debug.Log("CaptureDemo: " + text); }
    }
}
