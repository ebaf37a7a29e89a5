namespace VuzerAroved
{
    // Whether a message sent by name must find a method somewhere (32-bit on the native side).
    public enum SendMessageOptions
    {
        // No receiver is reported as an error in the log.
        RequireReceiver = 0,
        DontRequireReceiver = 1,
    }
}
