namespace VuzerAroved
{
    // How the shell's movie player fits the movie to the screen (the modern player shows
    // NoScaling with aspect fill).
    public enum FullScreenMovieScalingMode
    {
        NoScaling = 0,
        AspectFit = 1,
        AspectFill = 2,
        Stretch = 3,
    }
}
