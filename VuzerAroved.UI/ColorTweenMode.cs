namespace VuzerAroved.UI.CoroutineTween
{
    public enum ColorTweenMode
    {
        All = 0,
        RGB = 1,
        Alpha = 2
    }
}
