using System.IO;
using DerudBuilding;
using VuzerAroved;
using VuzerAroved.UI;

namespace DerudContent.Builders
{
    // Gives level0 an overlay canvas in the top-right corner of the screen, drawn by the canvas
    // UI's own graphics: a sliced frame, a tiled checker, a raw image of the badge, a text in the
    // built-in font and a mask that cuts a checker to the frame's rounded shape. Every element is
    // anchored to the canvas's upper-right corner, so they stay there at any screen size.
    public class OverlayCanvasScene : IContentBuilder
    {
        const int FirstScene = 0;
        // Textures/Frame9.png: 24 x 24, a rim of 6 texels that the sliced and mask images keep.
        const float FrameBorder = 6;

        public int Order { get { return 2; } }

        public void Build()
        {
            Texture2D frame = LoadTexture("Frame9.png", "Frame9", FilterMode.Point);
            Texture2D checker = LoadTexture("Checker.png", "Checker", FilterMode.Point);
            Texture2D badge = LoadTexture("Badge.png", "Badge", FilterMode.Bilinear);
            Sprite frameSprite = Sprite.Create(frame, new Rect(0, 0, frame.width, frame.height), new Vector2(0.5f, 0.5f), 100, 0,
                                               SpriteMeshType.FullRect, new Vector4(FrameBorder, FrameBorder, FrameBorder, FrameBorder));
            frameSprite.name = "Frame9";
            // A quarter of the checker, four texels a square, so that the tiles show as tiles.
            Sprite checkerSprite = Sprite.Create(checker, new Rect(0, 0, 16, 16), new Vector2(0.5f, 0.5f), 100);
            checkerSprite.name = "CheckerTile";
            foreach (Object asset in new Object[] { frame, checker, badge, frameSprite, checkerSprite })
                ContentBuild.AddSceneAsset(FirstScene, asset);

            GameObject root = ContentBuild.CreateRoot("OverlayCanvas");
            Canvas canvas = root.AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            canvas.sortingOrder = 10;

            Image sliced = Add<Image>(root, "Sliced", new Vector2(112, 48), new Vector2(-16, -16));
            sliced.sprite = frameSprite;
            sliced.type = Image.Type.Sliced;

            Image tiled = Add<Image>(root, "Tiled", new Vector2(72, 48), new Vector2(-144, -16));
            tiled.sprite = checkerSprite;
            tiled.type = Image.Type.Tiled;
            tiled.color = new Color32(255, 220, 120, 255);

            RawImage raw = Add<RawImage>(root, "Raw", new Vector2(48, 48), new Vector2(-232, -16));
            raw.texture = badge;
            raw.uvRect = new Rect(0.25f, 0.25f, 0.5f, 0.5f);

            Text text = Add<Text>(root, "Label", new Vector2(112, 48), new Vector2(-16, -16));
            text.gameObject.AddComponent<BuiltinFont>();
            text.fontSize = 20;
            text.alignment = TextAnchor.MiddleCenter;
            text.color = new Color32(255, 255, 255, 255);
            text.text = "Derud";

            Image maskShape = Add<Image>(root, "Mask", new Vector2(48, 48), new Vector2(-16, -76));
            maskShape.sprite = frameSprite;
            maskShape.type = Image.Type.Sliced;
            maskShape.gameObject.AddComponent<Mask>().showMaskGraphic = false;
            Image masked = Add<Image>(maskShape.gameObject, "Masked", new Vector2(72, 72), new Vector2(12, -12));
            masked.sprite = checkerSprite;
            masked.type = Image.Type.Tiled;
            masked.color = new Color32(120, 230, 120, 255);
            RectTransform maskedRect = masked.rectTransform;
            maskedRect.anchorMin = maskedRect.anchorMax = new Vector2(0.5f, 0.5f);
            maskedRect.pivot = new Vector2(0.5f, 0.5f);
            maskedRect.localRotation = Quaternion.Euler(0, 0, 30);

            ContentBuild.AddSceneRoot(FirstScene, root);
        }

        internal static Texture2D LoadTexture(string file, string name, FilterMode filter)
        {
            Texture2D texture = new Texture2D(2, 2, TextureFormat.RGBA32, false);
            if (!texture.LoadImage(File.ReadAllBytes(Path.Combine(ContentBuild.ContentFolder, "Textures", file))))
                throw new IOException("Content/Textures/" + file + " is not a PNG the engine reads");
            texture.name = name;
            texture.filterMode = filter;
            texture.wrapMode = TextureWrapMode.Clamp;
            return texture;
        }

        // A graphic with its canvas renderer, its upper-right corner at `position` from the
        // canvas's upper-right corner.
        static T Add<T>(GameObject parent, string name, Vector2 size, Vector2 position) where T : Graphic
        {
            GameObject element = ContentBuild.CreateChild(parent, name);
            RectTransform rect = element.AddComponent<RectTransform>();
            rect.anchorMin = new Vector2(1, 1);
            rect.anchorMax = new Vector2(1, 1);
            rect.pivot = new Vector2(1, 1);
            rect.sizeDelta = size;
            rect.anchoredPosition = position;
            element.AddComponent<CanvasRenderer>();
            return element.AddComponent<T>();
        }
    }
}
