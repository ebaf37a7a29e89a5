namespace VuzerAroved
{
    public enum AnimatorRecorderMode
    {
        Offline = 0,
        Playback = 1,
        Record = 2
    }
}
