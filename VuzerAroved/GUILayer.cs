namespace VuzerAroved
{
    // Makes its camera draw the legacy GUI elements after the scene, lowest local z first.
    public sealed class GUILayer : Behaviour
    {
    }
}
