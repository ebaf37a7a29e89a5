using VuzerAroved;

namespace DerudContent
{
    // Logs from the two methods the player runs when its first scene loads, one before the
    // scene's objects wake and one after, as the build listed them.
    public static class LoadMethodsProbe
    {
        [RuntimeInitializeOnLoadMethod(RuntimeInitializeLoadType.BeforeSceneLoad)]
        static void BeforeSceneLoad() { Debug.Log("LoadMethodsProbe: before the first scene wakes"); }

        [RuntimeInitializeOnLoadMethod]
        static void AfterSceneLoad() { Debug.Log("LoadMethodsProbe: after the first scene woke"); }
    }
}
