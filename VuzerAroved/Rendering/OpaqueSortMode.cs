namespace VuzerAroved.Rendering
{
    // How a camera orders opaque objects. Crosses as a 32-bit integer.
    public enum OpaqueSortMode
    {
        Default = 0,
        FrontToBack = 1,
        NoDistanceSort = 2,
    }
}
