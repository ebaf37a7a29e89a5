using System;

namespace TolvarEngine
{
    // Markers for readers of the source: they say what a class is and change nothing (no code
    // reads them). TolvarManager marks twelve manager components of the framework and the app;
    // the other two mark no class.
    [AttributeUsage(AttributeTargets.Class, Inherited = false)]
    public sealed class TolvarManager : Attribute
    {
    }

    [AttributeUsage(AttributeTargets.Class, Inherited = false)]
    public sealed class TolvarManagerLauncher : Attribute
    {
    }

    [AttributeUsage(AttributeTargets.Class, Inherited = false)]
    public sealed class NimbaltAttribute : Attribute
    {
    }
}
