using System;
using System.Collections;
using VuzerAroved;

namespace TolvarEngine
{
    // The data loader the bundle service registers: references the asset map holds load from
    // their bundle, every other one from the engine's resources and scenes.
    public class InternalLoader : RezuZarozuzer, IDataLoader
    {
        public ResourcesLoader m_ResourcesLoader;

        public void Init(ResourcesLoader owner) { m_ResourcesLoader = owner; }

        public RezuZarozuzer GetInstance() { return this; }

        bool InBundle(RData rdata) { return rdata != null && m_ResourcesLoader.m_RDataBundles.ContainsKey(rdata); }

        static VuzerAroved.Object FromResources(RData rdata)
        {
            Type type = rdata.type;
            return type == null ? null : Resources.Load(rdata.ResourcesName, type);
        }

        // The last value yielded is the asset (none when the load failed). A mapped reference is
        // served by its bundle alone: a bundle that does not open gives nothing, as the loader's
        // callers expect of a failed load, rather than an older built-in copy.
        public IEnumerator LoadResources(RData rdata)
        {
            if (!InBundle(rdata))
            {
                yield return FromResources(rdata);
                yield break;
            }
            Coroutine<VuzerAroved.Object> load = this.StartCoroutine<VuzerAroved.Object>(m_ResourcesLoader.LoadDataFromBundle(rdata));
            yield return load.coroutine;
            yield return load.Exception == null ? load.Value : null;
        }

        public IEnumerator LoadLevel(RData rdata)
        {
            if (InBundle(rdata))
                yield return this.StartCoroutineAdvanced(m_ResourcesLoader.LoadStreamedLevel(rdata));
            else
                yield return VuzerAroved.SceneManagement.SceneManager.LoadSceneAsync(rdata.name);
        }

        public VuzerAroved.Object GetResources(RData rdata)
        {
            return InBundle(rdata) ? m_ResourcesLoader.GetDataFromBundle(rdata) : FromResources(rdata);
        }

        public bool IsAvailable(RData rdata, out string message)
        {
            message = null;
            string key;
            if (rdata == null || !m_ResourcesLoader.m_RDataBundles.TryGetValue(rdata, out key))
                return true;
            BundleInfos entry;
            if (m_ResourcesLoader.m_LocalBundles.TryGetValue(key, out entry) && entry.Valid)
                return true;
            message = string.Format(ResourcesLoaderTexts.UnavailableFormat, rdata, key);
            return false;
        }
    }
}
