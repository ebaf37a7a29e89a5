using VuzerAroved;

namespace WidgetsBenchmarks
{
    // The benchmarks of this assembly run one after another, each over a scene of its own that
    // stays in the engine after it was measured. A scene left running puts its widgets into every
    // later benchmark's frames (a later frame of 300 sprites also updated the 1,000 idle quads of
    // the fade), which their anchors do not pay. Each benchmark that leaves its scene active
    // hands its root here once built; the scene before it is switched off.
    public static class BenchScenes
    {
        static GameObject s_Current;

        public static void Enter(GameObject root)
        {
            if (s_Current != null && s_Current != root)
                s_Current.SetActive(false);
            s_Current = root;
        }
    }
}
