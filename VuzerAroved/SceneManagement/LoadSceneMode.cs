namespace VuzerAroved.SceneManagement
{
    // Only Additive (1) adds; every other value loads as Single, replacing the loaded scenes.
    public enum LoadSceneMode
    {
        Single = 0,
        Additive = 1,
    }
}
