namespace TolvarDebugProbe
{
    // Compiled once per logging switch (its own assembly each time). Every argument counts its
    // evaluation, so an absent call shows as an argument never evaluated.
    public static class Probe
    {
        public static int Evaluated;

        static string Count(string text)
        {
            Evaluated++;
            return text;
        }

        public static void Run()
        {
            TolvarEngine.Debug.Log(Count("probe log"));
            TolvarEngine.Debug.LogWarning(Count("probe warning"));
            TolvarEngine.Debug.LogError(Count("probe error"));
        }
    }
}
