using System;
using System.Collections;
using VuzerAroved;

namespace TolvarEngine
{
    public enum ECacheHandleState
    {
        Loading = 0,
        Loaded = 1,
        Failed = 2,
        Unloaded = 3,
    }

    public interface IAtlasMakerCacheHandle<T>
    {
        event Action LoadComplete;
        void Release();
        void IncreaseCount();
        T CachedObject { get; }
        bool IsLoaded { get; }
    }

    public interface ITextureCacheHandle : IAtlasMakerCacheHandle<Texture2D>
    {
        AtlasData AtlasData { get; }
    }

    // A counted, shared load. Holders release once per acquisition; a release too many is
    // reported and leaves the count at 0, so a later holder's acquisition still frees the object.
    public abstract class AbstractAtlasMakerCacheHandle<T> : IAtlasMakerCacheHandle<T>
    {
        Action m_LoadComplete;
        internal ushort referenceCount;

        protected AbstractAtlasMakerCacheHandle()
        {
            State = ECacheHandleState.Unloaded;
        }

        public event Action LoadComplete
        {
            add { AtomicHandlers.Add(ref m_LoadComplete, value); }
            remove { AtomicHandlers.Remove(ref m_LoadComplete, value); }
        }

        public T CachedObject { get; protected set; }

        public ECacheHandleState State { get; private set; }

        // True while a Load coroutine runs: a request in that time is served by it, even when
        // every earlier holder released the handle meanwhile.
        internal bool LoadRunning { get; set; }

        // The component whose coroutine runs the load. When it is destroyed (a level change
        // takes the cache manager with it) the load stops where it was and never ends: the next
        // request starts it again.
        internal RezuZarozuzer LoadRunner { get; set; }

        bool LoadCutOff { get { return LoadRunning && (object)LoadRunner != null && LoadRunner == null; } }

        internal int Count { get { return referenceCount; } }

        public void SetState(ECacheHandleState state) { State = state; }

        public bool IsLoaded { get { return State == ECacheHandleState.Loaded; } }

        protected void SafeInvokeLoadComplete()
        {
            Action handlers = m_LoadComplete;
            if (handlers != null)
                handlers();
        }

        public virtual void IncreaseCount() { referenceCount++; }

        public virtual void Release()
        {
            if (referenceCount == 0)
            {
                AtlasMakerCache.Logger.WarnFormat(AtlasMakerTexts.ReleaseAtZero, GetType().Name);
                return;
            }
            referenceCount--;
        }

        internal bool NeedsLoad
        {
            get { return LoadCutOff || (!LoadRunning && (State == ECacheHandleState.Unloaded || State == ECacheHandleState.Failed)); }
        }

        public abstract IEnumerator Load();
    }

    public class AtlasMakerCacheTextureHandle : AbstractAtlasMakerCacheHandle<Texture2D>, ITextureCacheHandle
    {
        readonly RData atlasRData;

        public AtlasMakerCacheTextureHandle(RData atlasRData) { this.atlasRData = atlasRData; }

        public AtlasData AtlasData { get; private set; }

        public override IEnumerator Load()
        {
            if (RData.IsNullOrEmpty(atlasRData))
            {
                SetState(ECacheHandleState.Failed);
                SafeInvokeLoadComplete();
                yield break;
            }
            LoadRunning = true;
            SetState(ECacheHandleState.Loading);
            yield return atlasRData.Load();
            AtlasData = atlasRData.target as AtlasData;
            atlasRData.Dispose();
            if (AtlasData == null)
            {
                LoadRunning = false;
                SetState(ECacheHandleState.Failed);
                SafeInvokeLoadComplete();
                yield break;
            }
            RData textureRData = AtlasData.textureRData;
            if ((object)textureRData != null)
                yield return textureRData.Load();
            Texture2D texture = null;
            if ((object)textureRData != null)
            {
                VuzerAroved.Object target = textureRData.target;
                if (target != null && target.GetType() == typeof(Texture2D))
                    texture = (Texture2D)target;
            }
            LoadRunning = false;
            SetTexture(texture);
            if ((object)textureRData != null)
                textureRData.Dispose();
            SafeInvokeLoadComplete();
        }

        void SetTexture(Texture2D texture)
        {
            CachedObject = texture;
            SetState(ECacheHandleState.Loaded);
            if (referenceCount == 0)
                UnloadTexture();
        }

        public override void Release()
        {
            base.Release();
            if (referenceCount == 0)
                UnloadTexture();
        }

        void UnloadTexture()
        {
            if (State == ECacheHandleState.Loaded && CachedObject != null)
                Resources.UnloadAsset(CachedObject);
            referenceCount = 0;
            SetState(ECacheHandleState.Unloaded);
        }
    }

    // The sprite side of both sprite handles: one frame's wait, creation, and destruction of the
    // sprite with the texture copy a padded record was given.
    public abstract class AbstractCacheSpriteHandle : AbstractAtlasMakerCacheHandle<Sprite>
    {
        protected readonly SpriteData spriteData;
        protected readonly float pixelsPerUnit;

        protected AbstractCacheSpriteHandle(SpriteData spriteData, Texture2D texture, float pixelsPerUnit)
        {
            this.spriteData = spriteData;
            this.pixelsPerUnit = pixelsPerUnit;
            Texture = texture;
        }

        public Texture2D Texture { get; set; }

        protected abstract Sprite CreateSprite();

        public override IEnumerator Load()
        {
            LoadRunning = true;
            SetState(ECacheHandleState.Loading);
            yield return null;
            Sprite sprite = CreateSprite();
            LoadRunning = false;
            SetSprite(sprite);
            SafeInvokeLoadComplete();
        }

        void SetSprite(Sprite sprite)
        {
            CachedObject = sprite;
            SetState(ECacheHandleState.Loaded);
            if (referenceCount == 0)
                UnloadSprite();
        }

        public override void Release()
        {
            base.Release();
            if (referenceCount == 0)
                UnloadSprite();
        }

        void UnloadSprite()
        {
            if (State == ECacheHandleState.Loaded)
            {
                ImageNimbaltUtils.DestroySprite(CachedObject, Texture);
                CachedObject = null;
            }
            referenceCount = 0;
            SetState(ECacheHandleState.Unloaded);
        }
    }

    public class AtlasMakerCacheSpriteHandle : AbstractCacheSpriteHandle
    {
        readonly bool flipHorizontal;
        readonly bool flipVertical;

        public AtlasMakerCacheSpriteHandle(SpriteData spriteData, Texture2D texture, float pixelsPerUnit, bool flipHorizontal, bool flipVertical)
            : base(spriteData, texture, pixelsPerUnit)
        {
            this.flipHorizontal = flipHorizontal;
            this.flipVertical = flipVertical;
        }

        internal bool FlipHorizontal { get { return flipHorizontal; } }
        internal bool FlipVertical { get { return flipVertical; } }

        protected override Sprite CreateSprite()
        {
            return ImageNimbaltUtils.CreateSprite(spriteData, Texture, pixelsPerUnit, flipHorizontal, flipVertical);
        }
    }

    public class SpriteRendererCacheSpriteHandle : AbstractCacheSpriteHandle
    {
        readonly Vector2 pivot;

        public SpriteRendererCacheSpriteHandle(SpriteData spriteData, Texture2D texture, float pixelsPerUnit, Vector2 pivot)
            : base(spriteData, texture, pixelsPerUnit)
        {
            this.pivot = pivot;
        }

        internal Vector2 Pivot { get { return pivot; } }

        protected override Sprite CreateSprite()
        {
            return ImageNimbaltUtils.CreateSprite(spriteData, Texture, pixelsPerUnit, pivot);
        }
    }

    // What a request gets when nothing can be loaded: never loaded, never raises LoadComplete.
    public class NullAtlasMakerCacheHandle<T> : IAtlasMakerCacheHandle<T> where T : class
    {
        public event Action LoadComplete;

        public void Release() { }
        public void IncreaseCount() { }
        public T CachedObject { get { return null; } }
        public AtlasData AtlasData { get { return null; } }
        public bool IsLoaded { get { return false; } }

        public IEnumerator Load()
        {
            yield return null;
        }

        // Keeps the compiler from calling the kept handlers unused.
        internal bool HasHandlers { get { return LoadComplete != null; } }
    }

    public class NullTextureCacheHandle : NullAtlasMakerCacheHandle<Texture2D>, ITextureCacheHandle
    {
    }

    public static class AtlasMakerCacheHandleExtension
    {
        public static bool IsNullHandle<T>(this IAtlasMakerCacheHandle<T> handle) where T : class
        {
            return handle == null || handle is NullAtlasMakerCacheHandle<T>;
        }
    }
}
