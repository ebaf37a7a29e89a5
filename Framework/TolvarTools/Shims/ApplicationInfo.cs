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
            Type resources = typeof(VuzerAroved.Object).Assembly.GetType("VuzerAroved.Resources");
            if (resources == null)
                return null;
            MethodInfo load = resources.GetMethod("Load", BindingFlags.Public | BindingFlags.Static, null,
                                                  new[] { typeof(string), typeof(Type) }, null);
            if (load == null)
                return null;
            return (VuzerAroved.Object)load.Invoke(null, new object[] { name, type });
        }

        static T Read<T>(string name, T fallback)
        {
            if (application == null)
                return fallback;
            PropertyInfo property = application.GetProperty(name, BindingFlags.Public | BindingFlags.Static);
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
