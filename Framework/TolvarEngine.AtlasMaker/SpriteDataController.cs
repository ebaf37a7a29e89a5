using System;
using VuzerAroved;
using VuzerAroved.UI;

namespace TolvarEngine
{
    // The atlas texture, one sprite or one set of state sprites of one widget: through the
    // shared cache while a cache manager runs, directly otherwise. Callbacks run at once when
    // the object is ready, else from the handle's completion; main thread.
    public class SpriteDataController
    {
        readonly Action onTextureLoaded;
        readonly Action<Sprite> onSpriteLoaded;
        readonly Action<SpriteState> onSpriteStateLoaded;
        IAtlasNimbalt atlas;
        ITextureCacheHandle textureHandle;
        IAtlasMakerCacheHandle<Sprite> spriteHandle;
        SpriteStateLoader spriteStateLoader;
        Sprite sprite;
        SpriteState? spriteState;

        static DefaultLogWrapper s_Logger;

        static DefaultLogWrapper Logger
        {
            get { return s_Logger ?? (s_Logger = Debug.GetInternalLogger(typeof(SpriteDataController))); }
        }

        public SpriteDataController(Action onTextureLoaded, Action<Sprite> onSpriteLoaded)
        {
            this.onTextureLoaded = onTextureLoaded;
            this.onSpriteLoaded = onSpriteLoaded;
        }

        public SpriteDataController(Action onTextureLoaded, Action<SpriteState> onSpriteStateLoaded)
        {
            this.onTextureLoaded = onTextureLoaded;
            this.onSpriteStateLoaded = onSpriteStateLoaded;
        }

        public AtlasData AtlasData { get; private set; }

        public Texture2D Texture { get; private set; }

        static bool InEditorPlay { get { return Application.isEditor && Application.isPlaying; } }

        public void LoadTexture(IAtlasNimbalt atlas)
        {
            this.atlas = atlas;
            int resolution = ResolutionNimbaltConfig.CurrentResolution;
            if (atlas == null)
            {
                Logger.ErrorFormat(AtlasMakerTexts.ControllerNullAtlas, GetType(), resolution);
                return;
            }
            RData entry = atlas.GetEntry(resolution);
            if ((object)entry == null)
            {
                Logger.ErrorFormat(AtlasMakerTexts.ControllerNoEntry, GetType(), resolution, atlas.name);
                return;
            }
            ReleaseAtlasTexture();
            if (AtlasMakerCacheManager.IsCachingEnabled)
            {
                textureHandle = AtlasMakerCache.LoadAtlas(entry);
                if (!textureHandle.IsLoaded)
                {
                    textureHandle.LoadComplete += TextureLoaded;
                    return;
                }
            }
            else
            {
                if (InEditorPlay)
                    LogCacheManagerNotInstanciated();
                AtlasData = entry.target as AtlasData;
                Texture = AtlasData == null || (object)AtlasData.textureRData == null ? null : AtlasData.textureRData.target as Texture2D;
            }
            TextureLoaded();
        }

        public virtual void TextureLoaded()
        {
            if (textureHandle != null)
            {
                textureHandle.LoadComplete -= TextureLoaded;
                AtlasData = textureHandle.AtlasData;
                Texture = textureHandle.CachedObject;
            }
            onTextureLoaded();
        }

        public void LoadSprite(SpriteData spriteData, Texture2D texture, float pixelsPerUnit, bool flipHorizontal, bool flipVertical)
        {
            if (!CanLoadSprite(spriteData, texture))
                return;
            ReleaseSprite();
            if (AtlasMakerCacheManager.IsCachingEnabled)
                Await(AtlasMakerCache.LoadSprite(spriteData, texture, pixelsPerUnit, flipHorizontal, flipVertical));
            else
                Made(ImageNimbaltUtils.CreateSprite(spriteData, texture, pixelsPerUnit, flipHorizontal, flipVertical));
        }

        public void LoadSprite(SpriteData spriteData, Texture2D texture, float pixelsPerUnit, Vector2 pivot)
        {
            if (!CanLoadSprite(spriteData, texture))
                return;
            ReleaseSprite();
            if (AtlasMakerCacheManager.IsCachingEnabled)
                Await(AtlasMakerCache.LoadSprite(spriteData, texture, pixelsPerUnit, pivot));
            else
                Made(ImageNimbaltUtils.CreateSprite(spriteData, texture, pixelsPerUnit, pivot));
        }

        bool CanLoadSprite(SpriteData spriteData, Texture2D texture)
        {
            if (spriteData == null)
            {
                Logger.ErrorFormat(AtlasMakerTexts.ControllerNullSpriteData, GetType());
                return false;
            }
            if (texture == null)
            {
                Logger.ErrorFormat(AtlasMakerTexts.ControllerNullTexture, GetType());
                return false;
            }
            return true;
        }

        void Await(IAtlasMakerCacheHandle<Sprite> handle)
        {
            spriteHandle = handle;
            if (!handle.IsLoaded)
            {
                handle.LoadComplete += SpriteLoaded;
                return;
            }
            SpriteLoaded();
        }

        void Made(Sprite made)
        {
            if (InEditorPlay)
                LogCacheManagerNotInstanciated();
            sprite = made;
            SpriteLoaded();
        }

        public virtual void SpriteLoaded()
        {
            if (spriteHandle != null)
            {
                spriteHandle.LoadComplete -= SpriteLoaded;
                sprite = spriteHandle.CachedObject;
            }
            if (sprite != null && onSpriteLoaded != null)
                onSpriteLoaded(sprite);
        }

        public void LoadSpriteState(SpriteStateData data, Texture2D texture, float pixelsPerUnit, bool flipHorizontal, bool flipVertical)
        {
            if (texture == null)
            {
                Logger.ErrorFormat(AtlasMakerTexts.ControllerStateNullTexture, GetType());
                return;
            }
            ReleaseSpriteState();
            if (AtlasMakerCacheManager.IsCachingEnabled)
            {
                spriteStateLoader = SpriteStateLoader.Load(data.HighlightedSpriteData, data.PressedSpriteData, data.DisabledSpriteData, texture, pixelsPerUnit, flipHorizontal, flipVertical);
                if (!spriteStateLoader.IsLoaded)
                {
                    spriteStateLoader.onLoaded += SpriteStateLoaded;
                    return;
                }
            }
            else
            {
                if (InEditorPlay)
                    LogCacheManagerNotInstanciated();
                SpriteState state = new SpriteState();
                state.highlightedSprite = ImageNimbaltUtils.CreateSprite(data.HighlightedSpriteData, texture, pixelsPerUnit, flipHorizontal, flipVertical);
                state.pressedSprite = ImageNimbaltUtils.CreateSprite(data.PressedSpriteData, texture, pixelsPerUnit, flipHorizontal, flipVertical);
                state.disabledSprite = ImageNimbaltUtils.CreateSprite(data.DisabledSpriteData, texture, pixelsPerUnit, flipHorizontal, flipVertical);
                spriteState = state;
            }
            SpriteStateLoaded();
        }

        public virtual void SpriteStateLoaded()
        {
            if (spriteStateLoader != null)
            {
                spriteStateLoader.onLoaded -= SpriteStateLoaded;
                spriteState = spriteStateLoader.SpriteState;
            }
            if (spriteState.HasValue && onSpriteStateLoaded != null)
                onSpriteStateLoaded(spriteState.Value);
        }

        public void ReleaseAtlasTexture()
        {
            if (textureHandle == null)
                return;
            if (!Application.isEditor)
                textureHandle.Release();
            textureHandle.LoadComplete -= TextureLoaded;
            textureHandle = null;
        }

        public void ReleaseSprite()
        {
            if (spriteHandle == null)
                return;
            if (!Application.isEditor)
                spriteHandle.Release();
            spriteHandle.LoadComplete -= SpriteLoaded;
            spriteHandle = null;
        }

        // Forgets the loader too, so that a second release does not count its handles down again.
        public void ReleaseSpriteState()
        {
            if (spriteStateLoader == null)
                return;
            if (!Application.isEditor)
                spriteStateLoader.Release();
            spriteStateLoader.onLoaded -= SpriteStateLoaded;
            spriteStateLoader = null;
        }

        public void Release()
        {
            ReleaseAtlasTexture();
            ReleaseSprite();
            ReleaseSpriteState();
            AtlasData = null;
            Texture = null;
            textureHandle = null;
            spriteHandle = null;
            spriteStateLoader = null;
            sprite = null;
            spriteState = null;
        }

        public static void LogCacheManagerNotInstanciated()
        {
            Logger.WarnFormat(AtlasMakerTexts.CacheManagerMissing, typeof(AtlasMakerCacheManager));
        }

        internal IAtlasNimbalt Atlas { get { return atlas; } }
    }

    // The three state sprites of a selectable, loaded through the cache.
    public class SpriteStateLoader
    {
        public Action onLoaded;
        SpriteData highlightedSpriteData;
        SpriteData pressedSpriteData;
        SpriteData disabledSpriteData;
        Texture2D texture;
        float pixelsPerUnit;
        bool flipHorizontal;
        bool flipVertical;
        readonly IAtlasMakerCacheHandle<Sprite>[] handles = new IAtlasMakerCacheHandle<Sprite>[3];

        static readonly NullAtlasMakerCacheHandle<Sprite> NullHandle = new NullAtlasMakerCacheHandle<Sprite>();

        public static SpriteStateLoader Load(SpriteData highlighted, SpriteData pressed, SpriteData disabled, Texture2D texture, float pixelsPerUnit, bool flipHorizontal, bool flipVertical)
        {
            SpriteStateLoader loader = new SpriteStateLoader();
            loader.highlightedSpriteData = highlighted;
            loader.pressedSpriteData = pressed;
            loader.disabledSpriteData = disabled;
            loader.texture = texture;
            loader.pixelsPerUnit = pixelsPerUnit;
            loader.flipHorizontal = flipHorizontal;
            loader.flipVertical = flipVertical;
            loader.Load();
            return loader;
        }

        public void Load()
        {
            Fill();
            SpriteData[] records = { highlightedSpriteData, pressedSpriteData, disabledSpriteData };
            for (int i = 0; i < records.Length; i++)
            {
                if (records[i] != null)
                    handles[i] = AtlasMakerCache.LoadSprite(records[i], texture, pixelsPerUnit, flipHorizontal, flipVertical);
            }
            if (IsLoaded)
            {
                if (onLoaded != null)
                    onLoaded();
                return;
            }
            foreach (IAtlasMakerCacheHandle<Sprite> handle in handles)
            {
                if (!handle.IsLoaded)
                    handle.LoadComplete += SpriteStateLoaded;
            }
        }

        void Fill()
        {
            for (int i = 0; i < handles.Length; i++)
                handles[i] = NullHandle;
        }

        public bool IsLoaded
        {
            get
            {
                foreach (IAtlasMakerCacheHandle<Sprite> handle in handles)
                {
                    if (!handle.IsNullHandle() && !handle.IsLoaded)
                        return false;
                }
                return true;
            }
        }

        public SpriteState SpriteState
        {
            get
            {
                SpriteState state = new SpriteState();
                state.highlightedSprite = handles[0].CachedObject;
                state.pressedSprite = handles[1].CachedObject;
                state.disabledSprite = handles[2].CachedObject;
                return state;
            }
        }

        public void SpriteStateLoaded()
        {
            if (IsLoaded && onLoaded != null)
                onLoaded();
        }

        public void ReleaseHandlers()
        {
            foreach (IAtlasMakerCacheHandle<Sprite> handle in handles)
            {
                handle.Release();
                handle.LoadComplete -= SpriteStateLoaded;
            }
            Fill();
        }

        public void Release()
        {
            texture = null;
            ReleaseHandlers();
        }
    }
}
