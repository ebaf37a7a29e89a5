using System;
using System.Collections;
using System.Collections.Generic;
using System.Text;
using VuzerAroved;

namespace TolvarEngine
{
    // One loaded texture per atlas data reference and one engine sprite per record and variant,
    // shared by counted handles. Main thread; loads run as coroutines on the cache manager.
    public static class AtlasMakerCache
    {
        static DefaultLogWrapper s_Logger;

        internal static DefaultLogWrapper Logger
        {
            get { return s_Logger ?? (s_Logger = Debug.GetInternalLogger(typeof(AtlasMakerCache))); }
        }

        // Keys compare by GUID (RData's equality).
        internal static readonly Dictionary<RData, AtlasMakerCacheTextureHandle> textureHandles = new Dictionary<RData, AtlasMakerCacheTextureHandle>();
        // Keys compare by identity: a reloaded atlas data brings new records.
        internal static readonly Dictionary<SpriteData, ICacheSpriteHandleStorage> imageSpriteStorages = new Dictionary<SpriteData, ICacheSpriteHandleStorage>(IdentityComparer.Instance);
        internal static readonly Dictionary<SpriteData, ICacheSpriteHandleStorage> rendererSpriteStorages = new Dictionary<SpriteData, ICacheSpriteHandleStorage>(IdentityComparer.Instance);

        sealed class IdentityComparer : IEqualityComparer<SpriteData>
        {
            public static readonly IdentityComparer Instance = new IdentityComparer();
            public bool Equals(SpriteData a, SpriteData b) { return ReferenceEquals(a, b); }
            public int GetHashCode(SpriteData data) { return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(data); }
        }

        static bool HasManager()
        {
            if (AtlasMakerCacheManager.IsInstantiated)
                return true;
            Logger.ErrorFormat(AtlasMakerTexts.NoCacheManager, typeof(AtlasMakerCacheManager));
            return false;
        }

        static void Start<T>(AbstractAtlasMakerCacheHandle<T> handle)
        {
            handle.LoadRunner = AtlasMakerCacheManager.Instance;
            AtlasMakerCacheManager.Coroutine(handle.Load());
        }

        public static ITextureCacheHandle LoadAtlas(RData atlasRData)
        {
            if (!HasManager())
                return new NullTextureCacheHandle();
            if ((object)atlasRData == null)
            {
                Logger.Error(AtlasMakerTexts.NullAtlasReference);
                return new NullTextureCacheHandle();
            }
            AtlasMakerCacheTextureHandle handle;
            if (!textureHandles.TryGetValue(atlasRData, out handle))
            {
                handle = new AtlasMakerCacheTextureHandle(atlasRData);
                textureHandles.Add(atlasRData, handle);
            }
            if (handle.NeedsLoad)
                Start(handle);
            handle.IncreaseCount();
            return handle;
        }

        public static IAtlasMakerCacheHandle<Sprite> LoadSprite(SpriteData spriteData, Texture2D texture, float pixelsPerUnit, bool flipHorizontal, bool flipVertical)
        {
            if (!CanLoadSprite(spriteData, texture))
                return new NullAtlasMakerCacheHandle<Sprite>();
            return Served(FindOrCreateSpriteHandle(spriteData, texture, pixelsPerUnit, flipHorizontal, flipVertical), texture);
        }

        public static IAtlasMakerCacheHandle<Sprite> LoadSprite(SpriteData spriteData, Texture2D texture, float pixelsPerUnit, Vector2 pivot)
        {
            if (!CanLoadSprite(spriteData, texture))
                return new NullAtlasMakerCacheHandle<Sprite>();
            return Served(FindOrCreateSpriteHandle(spriteData, texture, pixelsPerUnit, pivot), texture);
        }

        // A destroyed texture that is still referenced passes: creation then yields no sprite.
        static bool CanLoadSprite(SpriteData spriteData, Texture2D texture)
        {
            if (!HasManager())
                return false;
            if (spriteData == null)
            {
                Logger.Error(AtlasMakerTexts.NullSpriteData);
                return false;
            }
            if ((object)texture == null)
            {
                Logger.ErrorFormat(AtlasMakerTexts.NullTexture, new object[0]);
                return false;
            }
            return true;
        }

        static IAtlasMakerCacheHandle<Sprite> Served(AbstractCacheSpriteHandle handle, Texture2D texture)
        {
            if (handle.NeedsLoad)
            {
                handle.Texture = texture;
                Start(handle);
            }
            handle.IncreaseCount();
            return handle;
        }

        public static AbstractCacheSpriteHandle FindOrCreateSpriteHandle(SpriteData spriteData, Texture2D texture, float pixelsPerUnit, bool flipHorizontal, bool flipVertical)
        {
            ICacheSpriteHandleStorage storage;
            AbstractCacheSpriteHandle handle = spriteData.HasBorder
                ? TryFindSpriteHandle<WithBorderSpriteStorage>(imageSpriteStorages, spriteData, flipHorizontal, flipVertical, Vector2.zero, out storage)
                : TryFindSpriteHandle<NoBorderSpriteStorage>(imageSpriteStorages, spriteData, flipHorizontal, flipVertical, Vector2.zero, out storage);
            if (handle == null)
            {
                handle = new AtlasMakerCacheSpriteHandle(spriteData, texture, pixelsPerUnit, flipHorizontal, flipVertical);
                storage.Add(handle);
            }
            return handle;
        }

        public static AbstractCacheSpriteHandle FindOrCreateSpriteHandle(SpriteData spriteData, Texture2D texture, float pixelsPerUnit, Vector2 pivot)
        {
            ICacheSpriteHandleStorage storage;
            AbstractCacheSpriteHandle handle = TryFindSpriteHandle<PivotOverrideSpriteStorage>(rendererSpriteStorages, spriteData, false, false, pivot, out storage);
            if (handle == null)
            {
                handle = new SpriteRendererCacheSpriteHandle(spriteData, texture, pixelsPerUnit, pivot);
                storage.Add(handle);
            }
            return handle;
        }

        public static AbstractCacheSpriteHandle TryFindSpriteHandle<TStorage>(Dictionary<SpriteData, ICacheSpriteHandleStorage> map, SpriteData spriteData,
                                                                           bool flipHorizontal, bool flipVertical, Vector2 pivot, out ICacheSpriteHandleStorage storage)
            where TStorage : ICacheSpriteHandleStorage, new()
        {
            return TryFindSpriteHandle(typeof(TStorage), map, spriteData, flipHorizontal, flipVertical, pivot, out storage);
        }

        public static AbstractCacheSpriteHandle TryFindSpriteHandle(Type storageType, Dictionary<SpriteData, ICacheSpriteHandleStorage> map, SpriteData spriteData,
                                                                 bool flipHorizontal, bool flipVertical, Vector2 pivot, out ICacheSpriteHandleStorage storage)
        {
            if (map.TryGetValue(spriteData, out storage))
                return storage.Find(flipHorizontal, flipVertical, pivot);
            storage = (ICacheSpriteHandleStorage)Activator.CreateInstance(storageType);
            map.Add(spriteData, storage);
            return null;
        }

        public static void ClearCache()
        {
            foreach (AtlasMakerCacheTextureHandle handle in textureHandles.Values)
                handle.Release();
            textureHandles.Clear();
            foreach (ICacheSpriteHandleStorage storage in imageSpriteStorages.Values)
                storage.ReleaseAll();
            imageSpriteStorages.Clear();
        }

        [System.Diagnostics.Conditional("SPRITE_CACHE_LOG")]
        public static void DebugPrintCacheContent()
        {
            StringBuilder builder = new StringBuilder();
            builder.AppendLine();
            foreach (Dictionary<SpriteData, ICacheSpriteHandleStorage> map in new[] { imageSpriteStorages, rendererSpriteStorages })
            {
                foreach (KeyValuePair<SpriteData, ICacheSpriteHandleStorage> entry in map)
                {
                    builder.AppendLine(string.Format(AtlasMakerTexts.DumpLine, entry.Key.name, entry.Value.GetType().Name));
                    entry.Value.DebugPrintInfos(builder);
                }
            }
            Logger.Debug(builder.ToString());
        }

        // Tests start each case from an empty cache, the renderer sprites included.
        internal static void ForgetAll()
        {
            textureHandles.Clear();
            imageSpriteStorages.Clear();
            rendererSpriteStorages.Clear();
        }
    }

    [TolvarManager]
    public class AtlasMakerCacheManager : MonoSingleton<AtlasMakerCacheManager>
    {
        protected override void Init() { }

        public static bool IsCachingEnabled { get { return IsInstantiated && Application.isPlaying; } }

        public static void ClearCache() { AtlasMakerCache.ClearCache(); }

        public static void Coroutine(IEnumerator routine)
        {
            AtlasMakerCacheManager manager = Instance;
            if (manager != null)
                manager.StartCoroutine(routine);
        }
    }
}
