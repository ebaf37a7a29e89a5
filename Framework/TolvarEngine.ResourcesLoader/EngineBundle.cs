using System;
using VuzerAroved;

namespace TolvarEngine
{
    // A bundle request's bundle as the engine opened it.
    public class EngineBundle : IBundleHandle
    {
        readonly AssetBundle m_Bundle;

        public EngineBundle(AssetBundle bundle) { m_Bundle = bundle; }

        public AssetBundle bundle { get { return m_Bundle; } }

        public VuzerAroved.Object LoadAsset(string name, Type type) { return m_Bundle.LoadAsset(name, type); }

        public void Unload(bool unloadAllLoadedObjects) { m_Bundle.Unload(unloadAllLoadedObjects); }
    }
}
