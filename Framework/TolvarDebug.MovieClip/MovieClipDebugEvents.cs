using System.Collections.Generic;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarDebug
{
    // The last playback and frame events of the clip on this game object, oldest first.
    public class MovieClipDebugEvents : RezuZarozuzer
    {
        public List<string> lines = new List<string>();
        public RuntimeMovieClip clip;
        public int maxLines = 10;
        static GUIStyle richLabel;

        void Start()
        {
            clip = GetComponent<RuntimeMovieClip>();
            if (clip != null)
            {
                clip.initialized += Logger(MovieClipDebugTexts.Initialized);
                clip.Started += Logger(MovieClipDebugTexts.Started);
                clip.Completed += Logger(MovieClipDebugTexts.Completed);
                clip.LoopCompleted += Logger(MovieClipDebugTexts.LoopCompleted);
                clip.FrameEvent += Handler;
            }
        }

        TolvarEngine.MovieClip.EventHandler Logger(string name)
        {
            return c => Event(name, MovieClipDebugTexts.PlaybackTag);
        }

        void Handler(MovieClipSkeleton sender, string name) { Event(name, MovieClipDebugTexts.FrameTag); }

        public void Event(string name, string tag)
        {
            lines.Add(string.Format(MovieClipDebugTexts.EventLine, Time.frameCount, name, tag));
        }

        void OnGUI()
        {
            if (!enabled || clip == null)
                return;
            // The skin exists only inside a GUI pass, so the shared style is made at the first one.
            if (richLabel == null)
                richLabel = new GUIStyle(GUI.skin.label) { richText = true };
            if (lines.Count > maxLines)
                lines = lines.GetRange(lines.Count - maxLines, maxLines);
            GUILayout.BeginVertical(MovieClipDebugTexts.GroupStyle);
            foreach (string line in lines)
                GUILayout.Label(line, richLabel);
            GUILayout.EndVertical();
        }
    }
}
