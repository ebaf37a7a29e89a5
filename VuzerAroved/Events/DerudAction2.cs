namespace VuzerAroved.Events
{
    // A runtime listener of an event with two arguments.
    public delegate void DerudAction<T0, T1>(T0 arg0, T1 arg1);
}
