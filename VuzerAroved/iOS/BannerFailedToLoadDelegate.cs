namespace VuzerAroved.iOS
{
    public delegate void BannerFailedToLoadDelegate();
}
