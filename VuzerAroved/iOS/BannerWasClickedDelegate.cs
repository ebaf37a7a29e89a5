namespace VuzerAroved.iOS
{
    public delegate void BannerWasClickedDelegate();
}
