namespace VuzerAroved.iOS
{
    // The kind of banner, passed unchanged; the shell offers these two.
    public enum BannerType
    {
        Banner = 0,
        MediumRect = 1,
    }
}
