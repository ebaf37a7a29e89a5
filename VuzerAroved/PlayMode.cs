namespace VuzerAroved
{
    // Which states Play and CrossFade stop or fade out: those of the played state's layer, or all.
    public enum PlayMode
    {
        StopSameLayer = 0,
        StopAll = 4,
    }
}
