using System.Collections;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // Drives the screen manager of the screens' scene for the screen frames the content builder's test keeps: the
    // main screen at start, the popup over it (its camera one depth above) from `popupFrame`,
    // then the popup closed and a change to the second screen from `changeFrame`. Each step logs
    // the frame in which it ended, so a run can tell that a frame it kept shows a finished step.
    public class ScreensDemo : RezuZarozuzer
    {
        public RData mainScreen;
        public RData popupScreen;
        public RData secondScreen;
        public int popupFrame = 30;
        public int changeFrame = 60;

        IEnumerator Start()
        {
            ScreenManager manager = ScreenManager.Instance;
            if (manager == null)
            {
                VuzerAroved.Debug.LogError("ScreensDemo: no screen manager in the scene");
                yield break;
            }
            yield return manager.ChangeScreenWithoutTransition(mainScreen);
            Ended("main screen shown");
            while (Time.frameCount < popupFrame)
                yield return null;
            yield return manager.ShowScreen(popupScreen);
            Ended("popup shown over it");
            while (Time.frameCount < changeFrame)
                yield return null;
            yield return manager.HideScreen(popupScreen);
            yield return manager.ChangeScreenWithoutTransition(secondScreen);
            Ended("popup closed, second screen shown");
        }

        static void Ended(string step)
        {
            VuzerAroved.Debug.Log("ScreensDemo: " + step + " by frame " + Time.frameCount);
        }
    }
}
