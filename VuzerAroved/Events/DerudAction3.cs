namespace VuzerAroved.Events
{
    // A runtime listener of an event with three arguments.
    public delegate void DerudAction<T0, T1, T2>(T0 arg0, T1 arg1, T2 arg2);
}
