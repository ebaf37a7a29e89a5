namespace VuzerAroved.Events
{
    // A runtime listener of an event without arguments. Combined delegates call their members in
    // the order they were combined.
    public delegate void DerudAction();
}
