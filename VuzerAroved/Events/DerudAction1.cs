namespace VuzerAroved.Events
{
    // A runtime listener of an event with one argument.
    public delegate void DerudAction<T0>(T0 arg0);
}
