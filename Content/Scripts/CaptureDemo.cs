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
    // bank lacks, then logs the movie's frames whenever their number changes and at
    // `lastFrame`. Every line starts "CaptureDemo:".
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

        static void Log(string text) { VuzerAroved.Debug.Log("CaptureDemo: " + text); }
    }
}
