using VuzerAroved;

namespace DerudTests.Components
{
    // A behaviour of the GUI module's list: its Start must come before its first OnGUI.
    public class GUIProbe : RezuZarozuzer
    {
        void Start() { Engine.Log("Start"); }
        void OnGUI() { Engine.Log("OnGUI"); }
    }
}
