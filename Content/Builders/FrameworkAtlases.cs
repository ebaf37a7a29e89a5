using System.Collections.Generic;
using DerudBuilding;
using DerudContent;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.UI;

namespace DerudContent.Builders
{
    // The framework's atlas: "Textures/FrameworkAtlas.png" (64 x 64, point-sampled) with a plain,
    // a bordered and a padded sprite, its atlas data and the atlas asset naming it for every
    // resolution variant; the atlas cache manager prefab ("Managers/AtlasMakerCacheManager") and
    // an atlas button that tints and swaps to its pressed sprite. A probe in the engine demo
    // reads them back. The screens scene holds a running cache manager, for the atlas button of
    // the list screen (built by FrameworkLists, after this builder by name).
    public class FrameworkAtlases : IContentBuilder
    {
        public const string Folder = "Atlases/Framework/";
        public const string TexturePath = Folder + "Texture";
        public const string AtlasDataPath = Folder + "AtlasData";
        public const string AtlasPath = Folder + "Atlas";
        public const string ButtonPath = Folder + "AtlasButton";
        public const string ManagerPath = "Managers/AtlasMakerCacheManager";

        public int Order { get { return 1; } }

        // The atlas of the running build, for the buttons other builders put in their screens.
        static FrameworkAtlas s_Atlas;

        public void Build()
        {
            s_Atlas = null;
            Texture2D texture = OverlayCanvasScene.LoadTexture("FrameworkAtlas.png", "FrameworkAtlas", FilterMode.Point);
            ContentBuild.AddResource(TexturePath, texture);

            AtlasData data = ScriptableObject.CreateInstance<AtlasData>();
            data.name = "FrameworkAtlasData";
            data.textureRData = ContentBuild.Reference(TexturePath, typeof(Texture2D));
            data.textureName = texture.name;
            data.sprites = new List<SpriteData> { Sprite("plain", 4, 4, 16, 16), Sprite("bordered", 24, 4, 16, 16), Sprite("padded", 44, 4, 12, 10) };
            data.sprites[1].SetBorder(4, 4, 4, 4);
            data.sprites[2].SetPadding(2, 3, 2, 3);
            ContentBuild.AddResource(AtlasDataPath, data);

            FrameworkAtlas atlas = ScriptableObject.CreateInstance<FrameworkAtlas>();
            atlas.name = "FrameworkAtlas";
            // One art for every resolution variant (HD 0, SD 1, UHD 2): the variants' reference
            // ratio scales its sprites.
            RData dataReference = ContentBuild.Reference(AtlasDataPath, typeof(AtlasData));
            atlas.SetEntries(new[] { 0, 1, 2 }, new[] { dataReference, dataReference, dataReference });
            ContentBuild.AddResource(AtlasPath, atlas);

            GameObject manager = ContentBuild.CreateRoot("AtlasMakerCacheManager");
            manager.AddComponent<AtlasMakerCacheManager>();
            ContentBuild.AddResource(ManagerPath, manager);
            // Atlas widgets load through the cache only while a manager runs in their scene.
            GameObject sceneManager = ContentBuild.CreateRoot("AtlasMakerCacheManager");
            sceneManager.AddComponent<AtlasMakerCacheManager>();
            ContentBuild.AddSceneRoot(FrameworkScreens.ScreensScene, sceneManager);

            GameObject button = ContentBuild.CreateRoot("AtlasButton");
            FillAtlasButton(button, atlas);
            ContentBuild.AddResource(ButtonPath, button);
            s_Atlas = atlas;

            GameObject probe = ContentBuild.CreateRoot("FrameworkAtlasProbe");
            FrameworkAtlasProbe reader = probe.AddComponent<FrameworkAtlasProbe>();
            reader.atlas = ContentBuild.Reference(AtlasPath, typeof(FrameworkAtlas));
            reader.cacheManager = ContentBuild.Reference(ManagerPath, typeof(GameObject));
            reader.button = ContentBuild.Reference(ButtonPath, typeof(GameObject));
            ContentBuild.AddSceneRoot(EngineDemo.Scene, probe);
        }

        static SpriteData Sprite(string name, int x, int y, int width, int height)
        {
            SpriteData sprite = new SpriteData();
            sprite.name = name;
            sprite.SetRect(x, y, width, height);
            return sprite;
        }

        // The atlas button as a child of `parent` (a screen's canvas part), centred in it.
        public static GameObject AddAtlasButton(GameObject parent)
        {
            if (s_Atlas == null)
                throw new System.InvalidOperationException("the atlas button needs the framework atlas, which is not built yet");
            GameObject button = ContentBuild.CreateChild(parent, "AtlasButton");
            FillAtlasButton(button, s_Atlas);
            return button;
        }

        // A 120 x 48 button showing "plain", swapping to "bordered" while pressed; its atlas is
        // set after the components woke, so nothing loads while building.
        static void FillAtlasButton(GameObject root, FrameworkAtlas atlas)
        {
            RectTransform rect = root.GetComponent<RectTransform>();
            if (rect == null)
                rect = root.AddComponent<RectTransform>();
            rect.sizeDelta = new Vector2(120, 48);
            root.AddComponent<CanvasRenderer>();
            FrameworkAtlasImage image = root.AddComponent<FrameworkAtlasImage>();
            image.SpriteName = "plain";
            image.type = Image.Type.Simple;
            FrameworkAtlasButton button = root.AddComponent<FrameworkAtlasButton>();
            button.targetGraphic = image;
            ColorBlock colors = button.colors;
            colors.pressedColor = new Color(1f, 0.7f, 0.7f, 1f);
            button.colors = colors;
            button.PressedSpriteName = "bordered";
            button.transition = UGUITransitionState.ColorTintAndSpriteSwap;
            image.m_Atlas = atlas;
            button.m_Atlas = atlas;
        }
    }
}
