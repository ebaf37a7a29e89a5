namespace AppSound
{
    // The volume category of a bank, passed to the audio manager by its text form. The sound
    // volume governs 2 and 4, the music volume 1, 5 and 6.
    public enum ESoundCategory
    {
        Music = 1,
        Interface = 2,
        FranchiseSounds = 4,
        FranchisePreviewMusic = 5,
        FranchiseMusic = 6,
    }
}
