namespace VuzerAroved
{
    // When a queued clip starts: once the playing states are about to end, or at once.
    public enum QueueMode
    {
        CompleteOthers = 0,
        PlayNow = 2,
    }
}
