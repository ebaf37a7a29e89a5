using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppCaptureTests
{
    // Prefabs made by a test, by GUID.
    public class PrefabLoader : RezuZarozuzer, IDataLoader
    {
        public readonly Dictionary<string, Object> Assets = new Dictionary<string, Object>();

        public RezuZarozuzer GetInstance() { return this; }

        // The prefab, reached by the reference given back.
        public RData Add(string name, GameObject prefab)
        {
            Assets[name] = prefab;
            RData data = new RData("Capture", name, typeof(GameObject));
            data.RDataGUID = name;
            return data;
        }

        public System.Collections.IEnumerator LoadResources(RData rdata)
        {
            yield return null;
            Object asset;
            if (Assets.TryGetValue(rdata.GUID, out asset))
                yield return asset;
        }

        public System.Collections.IEnumerator LoadLevel(RData rdata) { yield return null; }

        public Object GetResources(RData rdata)
        {
            Object asset;
            return Assets.TryGetValue(rdata.GUID, out asset) ? asset : null;
        }

        public bool IsAvailable(RData rdata, out string message)
        {
            message = RData.IsNullOrEmpty(rdata) ? "nothing to load" : null;
            return message == null;
        }
    }
}
