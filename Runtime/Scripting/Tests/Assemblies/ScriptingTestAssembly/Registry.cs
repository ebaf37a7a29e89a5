using System;

// Script classes for the class registry and wrapper tests.
namespace DerudTests.Registry
{
    // A script component class of the app: not named after an engine class.
    public class PlainScript : VuzerAroved.RezuZarozuzer
    {
    }

    // A script component class that happens to share an engine class's name.
    public class Transform : VuzerAroved.RezuZarozuzer
    {
    }

    public class Settings : VuzerAroved.ScriptableObject
    {
    }

    // Not derived from VuzerAroved.Object at all.
    public class NotAnObject
    {
    }

    public static class WrapperProbe
    {
        public static int LastInstanceID = -1;
        public static string LastClassName = "";

        // The engine calls it with an engine object's wrapper as the one argument.
        public static void Receive(VuzerAroved.Object target)
        {
            LastInstanceID = (object)target == null ? 0 : target.GetInstanceID();
            LastClassName = (object)target == null ? "" : target.GetType().FullName;
        }

        public static void Throw(VuzerAroved.Object target)
        {
            throw new InvalidOperationException("probe threw for " + target.GetInstanceID());
        }

        // The script side's own view of a wrapper (equality never asks the native side).
        public static bool IsAlive(VuzerAroved.Object target)
        {
            return target;
        }

        public static bool EqualsNull(VuzerAroved.Object target)
        {
            return target == null;
        }
    }
}

// Classes in the engine's namespace that the registry must treat by the rules, not by name.
namespace VuzerAroved
{
    // Named after the engine class EditorExtension but not a wrapper class.
    public class EditorExtension
    {
    }

    // Named after the engine's script class outside the class tree: the registry maps only the
    // engine assembly's one to the pseudo id.
    public class Collision
    {
    }
}

namespace VuzerAroved.Audio
{
    // Found by name through the registry's second namespace.
    public class RegistryAudioProbe : VuzerAroved.Object
    {
    }
}
