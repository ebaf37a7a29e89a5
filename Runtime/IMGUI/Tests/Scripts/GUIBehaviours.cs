using System;
using VuzerAroved;

namespace DerudTests.IMGUI
{
    // Counts its OnGUI calls; the native tests read the count through Calls().
    public class CountingGUI : RezuZarozuzer
    {
        int calls;
        void OnGUI() { calls++; }
        public int Calls() { return calls; }
    }

    // An OnGUI that fails: the GUI must end it and go on.
    public class ThrowingGUI : RezuZarozuzer
    {
        int calls;
        void OnGUI() { calls++; throw new InvalidOperationException("OnGUI failed"); }
        public int Calls() { return calls; }
    }
}
