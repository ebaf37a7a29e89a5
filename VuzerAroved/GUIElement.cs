namespace VuzerAroved
{
    // The base of the legacy screen-space GUI elements (GUIText, GUITexture): while enabled they
    // are drawn by the GUI layer of every camera whose culling mask holds their layer.
    public class GUIElement : Behaviour
    {
    }
}
