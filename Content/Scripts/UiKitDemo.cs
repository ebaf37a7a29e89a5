using System.Collections;
using System.Collections.Generic;
using AppScreens;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // The UI kit's test menu: a title over a vertical pooled list of thirty entries, filled when
    // the menu starts.
    public class UiKitTestMenu : ZELScreen
    {
        public UIScrollList list;
        public RData entryPrefab;
        public int entryCount = 30;

        protected override void Start()
        {
            base.Start();
            List<DataModelScroll> entries = new List<DataModelScroll>();
            for (int i = 0; i < entryCount; ++i)
                entries.Add(new DataModelScroll(entryPrefab, "Entry " + (i + 1)));
            list.InitScrollList(0, 8, entries, null);
        }
    }

    // A list entry's view: its label shows the entry's text.
    public class UiKitListEntry : ScrollableRenderer
    {
        public UILabel label;

        public override void OnUnPool(object data)
        {
            base.OnUnPool(data);
            if (label != null)
                label.text = data as string;
        }
    }

    // The UI kit demo (its test in Tools/SceneRuns): shows the test menu, raises the disk-full popup at
    // `diskFullFrame` and the save-failed one at `saveFailedFrame` (the touch script closes each
    // with the back key), logs at `reportFrame` the entry the list's camera stopped on after the
    // touch script's fling, then raises the grown-ups' swipe gate, which the back key cancels,
    // and at `versionFrame` shows the build version overlay over the menu.
    // Every popup change is logged; every line starts "UiKitDemo:".
    public class UiKitDemo : RezuZarozuzer
    {
        public RData menu;
        public int diskFullFrame = 30;
        public int saveFailedFrame = 70;
        public int reportFrame = 170;
        public int gateFrame = 180;
        public int versionFrame = 200;

        IEnumerator Start()
        {
            while (ScreenManager.Instance == null || PopupManager.Instance == null)
                yield return null;
            PopupManager.Instance.PopupChanged += popup => Log(popup == null ? "no popup shown" : "popup \"" + popup.Title + "\" shown");
            yield return ScreenManager.Instance.ChangeScreenWithoutTransition(menu);
            Log("test menu shown by frame " + Time.frameCount);
            yield return WaitForFrame(diskFullFrame);
            PopupManager.Instance.ShowPopup(StandardPopups.DiskFull(0));
            yield return WaitForFrame(saveFailedFrame);
            PopupManager.Instance.ShowPopup(StandardPopups.SaveFailed());
            yield return WaitForFrame(reportFrame);
            UiKitTestMenu shown = FindObjectOfType<UiKitTestMenu>();
            if (shown != null)
                Log("the list's camera rests on entry " + (shown.list.IndexCenter + 1) + " of " + shown.list.Children.Count);
            yield return WaitForFrame(gateFrame);
            // The gate draws the swipe it asks for: one seed, so its frame shows the same request
            // on every run.
            VuzerAroved.Random.seed = 1;
            PopupManager.Instance.ShowPopup(StandardPopups.Gate(AppUiTexts.WebGateTitleKey, () => Log("gate cancelled"), () => Log("gate passed")));
            yield return WaitForFrame(versionFrame);
            // The overlay comes by its screens table value, on its own layer over the menu.
            yield return ScreenManager.Instance.ShowScreen(EScreen.BUILD_VERSION.ToRData());
            BuildVersionScreen overlay = FindObjectOfType<BuildVersionScreen>();
            if (overlay == null || overlay.versionLabel == null)
            {
                Log("the build version overlay has " + (overlay == null ? "not come" : "no label"));
                yield break;
            }
            // Its label is filled when the screen starts, a frame after it came.
            while (overlay.versionLabel.text == string.Empty && Time.frameCount < versionFrame + 5)
                yield return null;
            Log("the build version overlay shows \"" + overlay.versionLabel.text + "\"");
        }

        static IEnumerator WaitForFrame(int frame)
        {
            while (Time.frameCount < frame)
                yield return null;
        }

        static void Log(string text) { VuzerAroved.Debug.Log("UiKitDemo: " + text + " (frame " + Time.frameCount + ")"); }
    }
}
