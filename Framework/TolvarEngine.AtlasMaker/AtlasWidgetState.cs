using System;
using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.UI;

namespace TolvarEngine
{
    // One widget's sprite controller, made on first use with the widget's callbacks. Until then
    // the widget has no atlas data and no texture.
    public sealed class AtlasSpriteSource
    {
        readonly Func<SpriteDataController> make;
        SpriteDataController controller;

        public AtlasSpriteSource(Action onTextureLoaded, Action<Sprite> onSpriteLoaded)
        {
            make = delegate { return new SpriteDataController(onTextureLoaded, onSpriteLoaded); };
        }

        public AtlasSpriteSource(Action onTextureLoaded, Action<SpriteState> onSpriteStateLoaded)
        {
            make = delegate { return new SpriteDataController(onTextureLoaded, onSpriteStateLoaded); };
        }

        public AtlasData AtlasData { get { return controller == null ? null : controller.AtlasData; } }

        public Texture2D Texture { get { return controller == null ? null : controller.Texture; } }

        public SpriteDataController Controller { get { return controller ?? (controller = make()); } }

        public void ReleaseAtlasTexture()
        {
            if (controller != null)
                controller.ReleaseAtlasTexture();
        }

        public void ReleaseSprite()
        {
            if (controller != null)
                controller.ReleaseSprite();
        }

        // The editor keeps what it loaded across play; elsewhere the widget's loads go with it.
        public void Release()
        {
            if (Application.isEditor)
                return;
            if (controller != null)
            {
                controller.Release();
                controller = null;
            }
        }
    }

    // What the atlas selectables share whatever engine class each derives from: the state
    // sprites cut from the atlas by the names the selectable stores, and the state event. The
    // names stay on the selectable, where stored data keep them.
    public sealed class AtlasSelectableState
    {
        readonly Func<int> selectionState;
        readonly Action loadStateSprites;
        readonly AtlasSpriteSource sprites;
        TolvarEvent<int, bool> stateUpdated;

        public AtlasSelectableState(Func<int> selectionState, Action loadStateSprites, Action<SpriteState> onSpriteStateLoaded)
        {
            this.selectionState = selectionState;
            this.loadStateSprites = loadStateSprites;
            sprites = new AtlasSpriteSource(Refresh, onSpriteStateLoaded);
        }

        public AtlasSpriteSource Sprites { get { return sprites; } }

        public event Action<int, bool> StateUpdated
        {
            add { stateUpdated.Event += value; }
            remove { stateUpdated.Event -= value; }
        }

        public void ClearStateUpdate() { stateUpdated.Clear(); }

        public void RaiseStateUpdated(bool instant) { stateUpdated.Invoke(selectionState(), instant); }

        public void Refresh()
        {
            RaiseStateUpdated(true);
            if (sprites.Texture != null)
                loadStateSprites();
        }

        // Outside play the editor shows the state at once.
        public void Started()
        {
            if (Application.isEditor && !Application.isPlaying)
                RaiseStateUpdated(true);
        }

        // A changed name loads the state sprites again.
        public void Rename(ref string stored, string value)
        {
            if (string.Equals(stored, value))
                return;
            stored = value;
            loadStateSprites();
        }

        public void LoadStateSprites(string highlighted, string pressed, string disabled)
        {
            SelectableAtlas.LoadStateSprites(sprites.Controller, sprites.AtlasData, sprites.Texture, highlighted, pressed, disabled);
        }

        public static void SetAtlas<T>(T current, IAtlasNimbalt atlas, Action<T> store, Action changed) where T : VuzerAroved.Object, IAtlasNimbalt
        {
            T cast = (T)atlas;
            if (SelectableAtlas.SameAtlas(current, cast))
                return;
            store(cast);
            changed();
        }

        // Without an atlas the texture is let go; with one, the linked images follow it first.
        public void AtlasChanged(IAtlasNimbalt atlas, List<IImageOverride> linkedImages)
        {
            if (atlas == null)
            {
                sprites.ReleaseAtlasTexture();
                return;
            }
            if (linkedImages != null)
                foreach (IImageOverride image in linkedImages)
                    image.SetAtlas(atlas);
            sprites.Controller.LoadTexture(atlas);
        }

        static readonly Dictionary<Type, DefaultLogWrapper> s_Loggers = new Dictionary<Type, DefaultLogWrapper>();

        // The first of each base's selectables to wake names the logger after its own type.
        public static void EnsureLogger(Type baseType, Type concrete)
        {
            if (!s_Loggers.ContainsKey(baseType))
                s_Loggers[baseType] = Debug.GetInternalLogger(concrete);
        }
    }
}
