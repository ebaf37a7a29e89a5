using System.Collections;
using System.Collections.Generic;
using AppCollection;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // The collection demo (its test in Tools/SceneRuns): once the launcher is done, logs the collection merged
    // from the catalogue, opens the collection screen, and at `reportFrame` logs each figure's
    // count and wish and the filters in force (at the frame COLLECTION_DEMO_REPORT_FRAME names in
    // its environment, if any, for a longer touch script). Every line starts "CollectionDemo:".
    public class CollectionDemo : RezuZarozuzer
    {
#pragma warning disable 618
        public ManagerLauncher launcher;
#pragma warning restore 618
        public RData menu;
        public int reportFrame = 150;

        IEnumerator Start()
        {
            while (launcher == null || !launcher.IsInit || ScreenManager.Instance == null)
                yield return null;
            Log("collection of " + CollectionManager.Instance.MiniFigList.Count + " figures: " + Figures());
            yield return ScreenManager.Instance.ChangeScreenWithoutTransition(menu);
            Log("collection screen shown by frame " + Time.frameCount);
            int asked;
            int report = int.TryParse(System.Environment.GetEnvironmentVariable("COLLECTION_DEMO_REPORT_FRAME"), System.Globalization.NumberStyles.Integer,
                                      System.Globalization.CultureInfo.InvariantCulture, out asked) && asked > 0 ? asked : reportFrame;
            while (Time.frameCount < report)
                yield return null;
            CollectionMenu shown = FindObjectOfType<CollectionMenu>();
            Log("at frame " + Time.frameCount + ": " + Figures() + "; filters " + (shown == null ? "none" : shown.activeFilters.ToString()));
        }

        static string Figures()
        {
            List<string> figures = new List<string>();
            foreach (MiniFigData figure in CollectionManager.Instance.MiniFigCollection)
                figures.Add(figure.Name + " " + figure.Quantity + (figure.IsInWishlist ? " wished" : ""));
            return string.Join(", ", figures.ToArray());
        }

        static void Log(string text) { VuzerAroved.Debug.Log("CollectionDemo: " + text); }
    }
}
