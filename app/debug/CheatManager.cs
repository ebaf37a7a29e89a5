using System;
using System.Collections.Generic;
using System.Reflection;
using TolvarEngine;
using VuzerAroved;

namespace AppDebug
{
    // The app's cheat console: cheats are looked for in every assembly the application has
    // loaded, so a cheat needs no registration wherever it is declared. Main thread only.
    [TolvarManager]
    public class CheatManager : AbstractCheatManager
    {
        public override List<Assembly> Assemblies
        {
            get { return new List<Assembly>(AppDomain.CurrentDomain.GetAssemblies()); }
        }

        // Without a console manager in the scene the singleton's lookup logs its error and
        // nothing opens.
        [CheatKeyCode("Nimbalt", "Cheats", KeyCode.C)]
        public static void OpenCheatScreen()
        {
            AbstractCheatManager console = Instance;
            if (console != null)
                console.ShowCheats();
        }
    }
}
