namespace VuzerAroved.Events
{
    // How a stored listener finds its method and what it passes to it. The numbers are stored
    // in scenes and assets: never renumber.
    public enum PersistentListenerMode
    {
        // The event's own argument types; the arguments given to Invoke.
        Event = 0,
        // No parameter, nothing passed.
        Void = 1,
        // One parameter of the stored object's type; the stored object.
        Object = 2,
        // One int; the stored int.
        Int = 3,
        // One float; the stored float.
        Float = 4,
        // One string; the stored string.
        String = 5,
        // One bool; the stored bool.
        Bool = 6
    }
}
