namespace VuzerAroved
{
    // Marks a camera that draws lens flares: while it is enabled on the camera's game object the
    // camera draws the flares of the lights and lens flares it sees. It has no members of its own.
    // Main thread.
    public sealed class FlareLayer : Behaviour
    {
    }
}
