namespace VuzerAroved.Experimental.Director
{
    // The clock a director player's graph advances by.
    public enum DirectorUpdateMode
    {
        DSPClock = 0,
        GameTime = 1,
        UnscaledGameTime = 2,
        Manual = 3
    }
}
