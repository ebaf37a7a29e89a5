using System;

namespace VuzerAroved
{
    // Installs the script side's handler of unhandled exceptions; the engine calls
    // RegisterUECatcher once when its assemblies are loaded. The handler itself comes with the
    // script-side stack traces.
    static class UnhandledExceptionHandler
    {
        static void RegisterUECatcher()
        {
        }
    }
}
