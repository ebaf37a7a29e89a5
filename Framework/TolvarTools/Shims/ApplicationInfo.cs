using System;
using System.Reflection;

namespace TolvarTools
{
    // The engine's application facade as the framework reads it. Each member is taken from
    // VuzerAroved.Application when the script API offers it; until then the device's answer
    // stands in (playing, not the editor, not a web player) and the folders are the folder of
    // the engine's assemblies. Tests may set the overrides (main thread, before the code under test runs).
    public static class ApplicationInfo
    {
        static readonly Type application = typeof(VuzerAroved.Object).Assembly.GetType("VuzerAroved.Application");

        public static bool? IsPlayingOverride;
        public static bool? IsEditorOverride;
        public static bool? IsWebPlayerOverride;
        public static string DataPathOverride;
        public static string PersistentDataPathOverride;

        public static bool isPlaying { get { return IsPlayingOverride ?? Read("isPlaying", true); } }
        public static bool isEditor { get { return IsEditorOverride ?? Read("isEditor", false); } }
        public static bool isWebPlayer { get { return IsWebPlayerOverride ?? Read("isWebPlayer", false); } }
        public static string dataPath { get { return DataPathOverride ?? Read("dataPath", BaseFolder()); } }
        public static string persistentDataPath { get { return PersistentDataPathOverride ?? Read("persistentDataPath", BaseFolder()); } }

        // The engine's resource loader (Resources.Load) when the script API has it; null
        // otherwise, as for a missing asset.
        public static VuzerAroved.Object LoadResource(string name, Type type)
        {
            FoundMethod found = resourceLoad;
            if (found == null)
            {
                Type resources = typeof(VuzerAroved.Object).Assembly.GetType("VuzerAroved.Resources");
                found = new FoundMethod();
                found.method = resources != null
                    ? resources.GetMethod("Load", BindingFlags.Public | BindingFlags.Static, null, new[] { typeof(string), typeof(Type) }, null)
                    : null;
                resourceLoad = found;
            }
            MethodInfo load = found.method;
            if (load == null)
                return null;
            return (VuzerAroved.Object)load.Invoke(null, new object[] { name, type });
        }

        // The members are looked up once: the script API does not change while the process runs,
        // and the lookup by name cost more than the read (isPlaying is read by every coroutine
        // the framework starts). Null entries stand for members the script API does not offer.
        static readonly System.Collections.Generic.Dictionary<string, PropertyInfo> properties =
            new System.Collections.Generic.Dictionary<string, PropertyInfo>();
        // Resources.Load(string, Type), null inside when absent; one reference, so a reader on
        // another thread sees the lookup whole or not at all.
        sealed class FoundMethod
        {
            public MethodInfo method;
        }

        static volatile FoundMethod resourceLoad;

        static T Read<T>(string name, T fallback)
        {
            if (application == null)
                return fallback;
            PropertyInfo property;
            lock (properties)
            {
                if (!properties.TryGetValue(name, out property))
                {
                    property = application.GetProperty(name, BindingFlags.Public | BindingFlags.Static);
                    properties.Add(name, property);
                }
            }
            if (property == null || property.PropertyType != typeof(T))
                return fallback;
            return (T)property.GetValue(null, null);
        }

        // The folder of the engine's assemblies (the embedding host sets no domain base folder).
        static string BaseFolder()
        {
            string location = typeof(VuzerAroved.Object).Assembly.Location;
            return string.IsNullOrEmpty(location) ? string.Empty : System.IO.Path.GetDirectoryName(location);
        }
    }
}
