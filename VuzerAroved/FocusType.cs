namespace VuzerAroved
{
    // Whether a control can take keyboard focus: Keyboard controls can, Native and Passive
    // controls cannot (a passive control never takes a pending control name).
    public enum FocusType
    {
        Native = 0,
        Keyboard = 1,
        Passive = 2,
    }
}
