using System;

namespace TolvarEngine
{
    // Markers for readers of the source: they say what a class is and change nothing (no code
    // reads them). TolvarManager marks the framework's and the app's manager components.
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
