using System;
using System.Runtime.CompilerServices;

// Script components for the object service tests: receivers that journal the messages they get
// and act on the scene while they run (through internal calls that ScriptingObjectServicesTests
// registers).
namespace DerudTests.Services
{
    public static class Native
    {
        // Destroys the component's game object now.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DestroyOwnGameObject(VuzerAroved.Component self);
        // Makes a game object with a Receiver tagged `name` under the component's game object
        // (or under that game object's parent).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void AddChild(VuzerAroved.Component self, string name, bool underParent);
        // Destroys the test scene's game object of that name now.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DestroyNamed(string name);
    }

    public class Receiver : VuzerAroved.RezuZarozuzer
    {
        public static string Journal = "";

        public string Tag = "";
        // "", "destroy own game object", "add child", "add sibling", "destroy named"
        public string Action = "";
        public string Argument = "";

        void Ping()
        {
            Journal += Tag + ";";
            switch (Action)
            {
                case "destroy own game object": Native.DestroyOwnGameObject(this); break;
                case "add child": Native.AddChild(this, Argument, false); break;
                case "add sibling": Native.AddChild(this, Argument, true); break;
                case "destroy named": Native.DestroyNamed(Argument); break;
            }
        }

        void Echo(string text)
        {
            Journal += Tag + "=" + text + ";";
        }

        public static string Take()
        {
            string journal = Journal;
            Journal = "";
            return journal;
        }
    }

    public class DerivedReceiver : Receiver
    {
    }

    // Has none of the receivers' methods.
    public class Deaf : VuzerAroved.RezuZarozuzer
    {
    }

    public class Notes : VuzerAroved.ScriptableObject
    {
    }
}

// A script component class of no namespace named like an engine component class.
public class RectTransform : VuzerAroved.RezuZarozuzer
{
}
