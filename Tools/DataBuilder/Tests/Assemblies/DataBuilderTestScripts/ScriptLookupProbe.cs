using VuzerAroved;

namespace DerudTests.Built
{
    // Looks the build's stored scripts up from script code once the player starts it: its own
    // component by class name and by full name, a stored scriptable object's script by name and
    // by type, and whether adding a component of a stored class makes a second script for it
    // (a script made at run time is no asset, so the scene search lists it as a text asset).
    public class LookupProbe : RezuZarozuzer
    {
        void Start()
        {
            Component byName = GetComponent("LookupProbe");
            Component byFullName = GetComponent("DerudTests.Built.LookupProbe");
            ScriptableObject stored = ScriptableObject.CreateInstance("StoredSettings");
            ScriptableObject notScriptable = ScriptableObject.CreateInstance("LookupProbe");
            ScriptableObject byType = ScriptableObject.CreateInstance(typeof(StoredSettings));
            GameObject other = new GameObject("Added");
            Component added = other.AddComponent(typeof(AddedProbe));
            Debug.Log("LookupProbe: by name " + (byName == this) + ", by full name " + (byFullName == this) +
                      ", stored by name " + Describe(stored) + ", not scriptable " + Describe(notScriptable) +
                      ", stored by type " + Describe(byType) + ", added " + (added is AddedProbe) +
                      ", run-time scripts " + Object.FindObjectsOfType(typeof(TextAsset)).Length);
        }

        static string Describe(ScriptableObject made)
        {
            return made != null ? made.GetType().Name : "null";
        }
    }

    // A scriptable object whose script the build stores (as the script of a scene asset).
    public class StoredSettings : ScriptableObject
    {
        public int level = 4;
    }

    // A component class the scene stores on another object, added once more at run time.
    public class AddedProbe : RezuZarozuzer
    {
    }
}
