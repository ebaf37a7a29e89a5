namespace VuzerAroved.Advertisements
{
    public delegate void DerudAdsDelegate();

    public delegate void DerudAdsDelegate<T1, T2>(T1 p1, T2 p2);
}
