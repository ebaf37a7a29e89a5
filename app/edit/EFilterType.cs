namespace AppEdit
{
    // The movie's filters, as stored in MovieSave.Filter; 0 is the neutral filter every frame
    // that cannot have one shows.
    public enum EFilterType
    {
        Neutral = 0,
        Sepia = 1,
        Moonlight = 2,
        OldFilm = 3,
        Sunset = 4,
        Dream = 5,
    }
}
