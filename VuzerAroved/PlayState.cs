namespace VuzerAroved.Experimental.Director
{
    // A playable's play state; only playing nodes are prepared at zero weight.
    public enum PlayState
    {
        Paused = 0,
        Playing = 1
    }
}
