namespace VuzerAroved.iOS
{
    public delegate void BannerWasLoadedDelegate();
}
