namespace VuzerAroved
{
    // What the shell's movie player shows and whether a touch ends the movie.
    public enum FullScreenMovieControlMode
    {
        Full = 0,
        Compact = 1,
        CancelOnTouch = 2,
        NoControls = 3,
    }
}
