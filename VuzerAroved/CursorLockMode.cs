namespace VuzerAroved
{
    public enum CursorLockMode
    {
        None = 0,
        Locked = 1,
    }
}
