namespace TolvarEngine
{
    // The errors the bundle service reports (OnAssetBundleError); values are stored by callers.
    public enum AssetBundleError
    {
        DownloadFailed = 0,
        InvalidConfig = 1,
        NotEnoughSpace = 2,
        ConfigTooNew = 5,
        RDataRegistrationFailed = 7,
        ConfigNotLoaded = 8,
        IntegrityDownloadFailed = 9,
    }
}
