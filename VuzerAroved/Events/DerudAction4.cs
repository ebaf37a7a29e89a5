namespace VuzerAroved.Events
{
    // A runtime listener of an event with four arguments.
    public delegate void DerudAction<T0, T1, T2, T3>(T0 arg0, T1 arg1, T2 arg2, T3 arg3);
}
