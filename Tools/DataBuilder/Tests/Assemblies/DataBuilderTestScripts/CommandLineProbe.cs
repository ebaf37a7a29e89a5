using System;
using VuzerAroved;

namespace DerudTests.Built
{
    // Reports the command line the player's scripts see.
    public class CommandLineProbe : RezuZarozuzer
    {
        void Start()
        {
            Debug.Log("CommandLineProbe: [" + string.Join("|", Environment.GetCommandLineArgs()) + "]");
        }
    }
}
