namespace AppSound
{
    // The keys of the app's sound banks. An enumeration, so that the bank map (an enum map) can
    // be keyed by it; the values are the banks' numbers.
    public enum ESound
    {
        Music = 1,
        Interface = 2,
        FranchiseSounds = 4,
        FranchisePreviewMusic = 5,
        FranchiseMusic = 6,
    }
}
