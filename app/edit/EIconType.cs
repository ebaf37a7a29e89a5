namespace AppEdit
{
    // The small icons of a frame entry, in the order they fill its slots.
    public enum EIconType
    {
        Text = 0,
        Sound = 1,
        Adjustments = 2,
    }
}
