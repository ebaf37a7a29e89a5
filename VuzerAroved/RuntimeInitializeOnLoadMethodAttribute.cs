using System;

namespace VuzerAroved
{
    // Marks a static method without parameters to run once when the game starts, when its first
    // scene has loaded: before that scene's objects wake (BeforeSceneLoad) or after
    // (AfterSceneLoad, the default). The build collects the marked methods into the player's
    // data; scene loads requested later by script code do not run them again.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = false)]
    [RequiredByNativeCode]
    public sealed class RuntimeInitializeOnLoadMethodAttribute : Attribute
    {
        RuntimeInitializeLoadType m_LoadType;

        public RuntimeInitializeOnLoadMethodAttribute()
        {
            m_LoadType = RuntimeInitializeLoadType.AfterSceneLoad;
        }

        public RuntimeInitializeOnLoadMethodAttribute(RuntimeInitializeLoadType loadType)
        {
            m_LoadType = loadType;
        }

        public RuntimeInitializeLoadType loadType
        {
            get { return m_LoadType; }
            set { m_LoadType = value; }
        }
    }
}
