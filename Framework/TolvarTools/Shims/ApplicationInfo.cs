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

        public static bool isPlaying { get { return IsPlayingOverride ?? s_IsPlaying.Read(true); } }
        public static bool isEditor { get { return IsEditorOverride ?? s_IsEditor.Read(false); } }
        public static bool isWebPlayer { get { return IsWebPlayerOverride ?? s_IsWebPlayer.Read(false); } }
        public static string dataPath { get { return DataPathOverride ?? s_DataPath.Read(BaseFolder()); } }
        public static string persistentDataPath { get { return PersistentDataPathOverride ?? s_PersistentDataPath.Read(BaseFolder()); } }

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
        // the framework starts, isEditor by every RData's value). Each member's getter is then
        // called through a typed delegate: the same call as PropertyInfo.GetValue, without its
        // per-call argument checks and boxing, and its exceptions wrapped as GetValue wraps them.
        static readonly Member<bool> s_IsPlaying = new Member<bool>("isPlaying");
        static readonly Member<bool> s_IsEditor = new Member<bool>("isEditor");
        static readonly Member<bool> s_IsWebPlayer = new Member<bool>("isWebPlayer");
        static readonly Member<string> s_DataPath = new Member<string>("dataPath");
        static readonly Member<string> s_PersistentDataPath = new Member<string>("persistentDataPath");

        // Resources.Load(string, Type), null inside when absent; one reference, so a reader on
        // another thread sees the lookup whole or not at all.
        sealed class FoundMethod
        {
            public MethodInfo method;
        }

        static volatile FoundMethod resourceLoad;

        sealed class Member<T>
        {
            // The getter, null when the script API does not offer the member (or offers it with
            // another type); one reference, so a reader on another thread sees it whole or not at all.
            sealed class Found
            {
                public Func<T> getter;
            }

            readonly string m_Name;
            volatile Found m_Found;

            public Member(string name)
            {
                m_Name = name;
            }

            public T Read(T fallback)
            {
                Found found = m_Found;
                if (found == null)
                    m_Found = found = Find();
                Func<T> getter = found.getter;
                if (getter == null)
                    return fallback;
                try
                {
                    return getter();
                }
                catch (Exception e)
                {
                    throw new TargetInvocationException(e);
                }
            }

            Found Find()
            {
                Found found = new Found();
                PropertyInfo property = application != null ? application.GetProperty(m_Name, BindingFlags.Public | BindingFlags.Static) : null;
                MethodInfo get = property != null && property.PropertyType == typeof(T) ? property.GetGetMethod(true) : null;
                if (get != null)
                    found.getter = (Func<T>)Delegate.CreateDelegate(typeof(Func<T>), get);
                return found;
            }
        }

        // The folder of the engine's assemblies (the embedding host sets no domain base folder).
        static string BaseFolder()
        {
            string location = typeof(VuzerAroved.Object).Assembly.Location;
            return string.IsNullOrEmpty(location) ? string.Empty : System.IO.Path.GetDirectoryName(location);
        }
    }
}
