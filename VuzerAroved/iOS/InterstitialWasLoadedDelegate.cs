namespace VuzerAroved.iOS
{
    public delegate void InterstitialWasLoadedDelegate();
}
