using System.Collections;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.EventSystems;

namespace DerudContent
{
    // Drives the screen manager of the screens' scene for the screen frames the content builder's test keeps: the
    // main screen at start, the popup over it (its camera one depth above) from `popupFrame`,
    // then the popup closed and a change to the second screen from `changeFrame`, then a change
    // to the list screen from `listFrame`, scrolled half way down its list. Under the popup it
    // logs whether the main screen's raycasters are off. Each step logs
    // the frame in which it ended, so a run can tell that a frame it kept shows a finished step.
    public class ScreensDemo : RezuZarozuzer
    {
        public RData mainScreen;
        public RData popupScreen;
        public RData secondScreen;
        public RData listScreen;
        public int popupFrame = 30;
        public int changeFrame = 60;
        public int listFrame = 95;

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
            VuzerAroved.Debug.Log("ScreensDemo: the main screen's raycasters are " + RaycastersState(manager.GetScreen(mainScreen)) + " under the popup");
            while (Time.frameCount < changeFrame)
                yield return null;
            yield return manager.HideScreen(popupScreen);
            yield return manager.ChangeScreenWithoutTransition(secondScreen);
            Ended("popup closed, second screen shown");
            if ((object)listScreen == null)
                yield break;
            while (Time.frameCount < listFrame)
                yield return null;
            yield return manager.ChangeScreenWithoutTransition(listScreen);
            UIScreen list = manager.GetScreen(listScreen);
            ListScreenFill fill = list != null ? list.GetComponent<ListScreenFill>() : null;
            if (fill == null)
            {
                VuzerAroved.Debug.LogError("ScreensDemo: the list screen has no list");
                yield break;
            }
            // The entries' prefab is measured first; the scroll waits for the list's full size.
            while (fill.list.Count == 0 || fill.list.GetItemAt(fill.list.Count - 1).Size.y <= 0f)
                yield return null;
            fill.ScrollToPercent(0.5f);
            Ended("list screen shown at 50 %");
        }

        static string RaycastersState(UIScreen screen)
        {
            if (screen == null)
                return "missing";
            BaseRaycaster[] raycasters = screen.BaseRaycasters;
            if (raycasters.Length == 0)
                return "absent";
            foreach (BaseRaycaster raycaster in raycasters)
            {
                if (raycaster.enabled)
                    return "on";
            }
            return "off";
        }

        static void Ended(string step)
        {
            VuzerAroved.Debug.Log("ScreensDemo: " + step + " by frame " + Time.frameCount);
        }
    }
}
