using System;
using System.Collections;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngine
{
    // A source of assets named by references. Its coroutines run on GetInstance(), which must
    // stay alive while loads run.
    public interface IDataLoader
    {
        RezuZarozuzer GetInstance();
        IEnumerator LoadResources(RData rdata);
        IEnumerator LoadLevel(RData rdata);
        VuzerAroved.Object GetResources(RData rdata);
        bool IsAvailable(RData rdata, out string message);
    }

    // The one replaceable loader: the registered one (the first registration wins), else the
    // default BaseLoader over the engine's resources, made once. Main thread only.
    public static class Data
    {
        static IDataLoader s_Loader;
        static IDataLoader s_DefaultLoader;
        public static Func<RData, VuzerAroved.Object> s_FallbackLoad;

        // The asset types a synchronous access hands to the fallback loader when one is set.
        static readonly string[] fallbackTypeNames = { "VuzerAroved.Texture2D", "VuzerAroved.Sprite", "VuzerAroved.AudioClip" };

        internal static bool IsFallbackType(Type type) { return Array.IndexOf(fallbackTypeNames, type.FullName) >= 0; }

        public static void RegisterDataLoader(IDataLoader loader)
        {
            if (s_Loader == null)
                s_Loader = loader;
        }

        public static void UnRegisterDataLoader(IDataLoader loader)
        {
            if (s_Loader == loader)
                s_Loader = null;
        }

        public static IDataLoader Loader
        {
            get
            {
                if (s_Loader != null)
                    return s_Loader;
                if (s_DefaultLoader == null || (s_DefaultLoader as VuzerAroved.Object) == null)
                    s_DefaultLoader = CreateDefaultLoader();
                return s_DefaultLoader;
            }
        }

        public static IDataLoader DefaultLoader { get { return s_DefaultLoader; } }

        public static VuzerAroved.Object GetResources(RData rdata) { return Loader.GetResources(rdata); }

        public static bool IsAvailable(RData rdata, out string message) { return Loader.IsAvailable(rdata, out message); }

        public static Coroutine LoadLevel(RData rdata)
        {
            IDataLoader loader = Loader;
            return loader.GetInstance().StartCoroutineAdvanced(loader.LoadLevel(rdata));
        }

        public static Coroutine LoadResources(RData rdata)
        {
            bool first = RDataDictionary.AddToCache(rdata);
            RezuZarozuzer host = Loader.GetInstance();
            return host.StartCoroutineAdvanced(first ? LoadRoutine(rdata) : WaitRoutine(rdata));
        }

        static IEnumerator LoadRoutine(RData rdata)
        {
            IDataLoader loader = Loader;
            Coroutine<VuzerAroved.Object> inner = loader.GetInstance().StartCoroutine<VuzerAroved.Object>(loader.LoadResources(rdata));
            yield return inner.coroutine;
            VuzerAroved.Object value = inner.Value;
            RDataDictionary.UpdateCacheInstance(rdata, value);
        }

        // Ends when the first load has finished, whatever it gave, or when its entry is gone; a
        // waiter never outlives a load that found nothing.
        static IEnumerator WaitRoutine(RData rdata)
        {
            while (!rdata.IsLoaded && RDataDictionary.IsCached(rdata) && !RDataDictionary.IsCacheLoaded(rdata))
                yield return null;
        }

        public static IDataLoader CreateDefaultLoader()
        {
            GameObject host = new GameObject(RDataTexts.DefaultLoaderName);
            if (ApplicationInfo.isPlaying)
                VuzerAroved.Object.DontDestroyOnLoad(host);
            host.hideFlags = (HideFlags)61;
            s_DefaultLoader = host.AddComponent<BaseLoader>();
            return s_DefaultLoader;
        }
    }

    // The default loader: the engine's resources and scenes by name.
    public class BaseLoader : RezuZarozuzer, IDataLoader
    {
        DefaultLogWrapper log;

        internal DefaultLogWrapper Log
        {
            get { return log ?? (log = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(BaseLoader), string.Empty))); }
        }

        public RezuZarozuzer GetInstance() { return this; }

        public IEnumerator LoadResources(RData rdata)
        {
            VuzerAroved.Object asset = Load(rdata);
            if (asset == null && Data.s_FallbackLoad != null)
                asset = Data.s_FallbackLoad(rdata);
            yield return asset;
        }

        public IEnumerator LoadLevel(RData rdata)
        {
            yield return VuzerAroved.SceneManagement.SceneManager.LoadSceneAsync(rdata.name);
        }

        public VuzerAroved.Object GetResources(RData rdata) { return Load(rdata); }

        static VuzerAroved.Object Load(RData rdata)
        {
            Type type = rdata.type;
            return type == null ? null : Resources.Load(rdata.ResourcesName, type);
        }

        public bool IsAvailable(RData rdata, out string message)
        {
            if (RData.IsNullOrEmpty(rdata))
            {
                message = string.Format(System.Globalization.CultureInfo.InvariantCulture, RDataTexts.Unavailable, rdata);
                return false;
            }
            message = null;
            return true;
        }
    }
}
