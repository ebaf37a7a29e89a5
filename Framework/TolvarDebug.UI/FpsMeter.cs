using System.Collections;
using VuzerAroved;
using VuzerAroved.UI;

namespace TolvarDebug
{
    // The measured frame rate as an overlay text of its own, refreshed every window of game
    // time; the rate itself is counted in real time, so a paused game (time scale 0) freezes it.
    public class FpsMeter : RezuZarozuzer
    {
        public float sampleInterval = 0.1f;
        Text label;

        public Text Label { get { return label; } }

        void Start()
        {
            Canvas canvas = gameObject.AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            canvas.pixelPerfect = true;
            label = gameObject.AddComponent<Text>();
            label.font = Resources.GetBuiltinResource<Font>(DebugUITexts.BuiltinFont);
            StartCoroutine(FPS());
        }

        // Two decimals, halves to the even neighbour, in the current culture's float form. A
        // window of no real time (or a clock that went back) says nothing new: the old text stays.
        public static string Format(int frames, float elapsedRealTime, string previous)
        {
            if (!(elapsedRealTime > 0f) || frames < 0)
                return previous;
            float rate = frames / elapsedRealTime;
            float rounded = Mathf.Round(rate * 100f) / 100f;
            return rounded.ToString() + DebugUITexts.FpsSuffix;
        }

        public IEnumerator FPS()
        {
            WaitForSeconds wait = new WaitForSeconds(sampleInterval);
            while (true)
            {
                int startFrame = Time.frameCount;
                float startTime = Time.realtimeSinceStartup;
                yield return wait;
                float elapsed = Time.realtimeSinceStartup - startTime;
                int frames = Time.frameCount - startFrame;
                if (label != null)
                    label.text = Format(frames, elapsed, label.text);
            }
        }
    }
}
