namespace AppCollection
{
    // The usage metrics; each value's record (EnumUtil.GetAttribute) computes it.
    public enum EMetric
    {
        [MovieLength] EXPORTED_MOVIE_LENGTH = 0,
        [FilterUsed] FILTERS_USED = 1,
        [MiniaturesWishlisted] MINIATURES_WISHLISTED = 2,
        [SFXCount] SFX_COUNT = 3,
        [MusicUsed] MUSIC_USED = 4,
    }
}
