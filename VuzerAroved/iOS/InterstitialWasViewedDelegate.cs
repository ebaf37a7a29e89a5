namespace VuzerAroved.iOS
{
    public delegate void InterstitialWasViewedDelegate();
}
