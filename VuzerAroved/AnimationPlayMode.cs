namespace VuzerAroved
{
    // The older play modes; passed to the engine unchanged as PlayMode values (Queue is 1).
    public enum AnimationPlayMode
    {
        Stop = 0,
        Queue = 1,
        Mix = 2,
    }
}
