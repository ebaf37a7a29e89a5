using System.Collections.Generic;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The widget toolkit's fonts in the two resolution definitions' folders: Liberation Sans
    // rendered by FreeType at 32 pixels for "Widgets/Fonts/HD/" (the default definition, the
    // folder token of font references) and at 16 for "Widgets/Fonts/SD/". Each glyph sheet is
    // packed with a smiling face into an atlas (texture, material, UIAtlas prefab), and the font
    // prefab carries the UIFont with its glyph table and the symbol ":)" drawn as the face.
    // "Widgets/Fonts/Dynamic" is a UIFont over a dynamic font of Liberation Sans. The engine demo's
    // "WidgetFontProbe" reads them back.
    public class WidgetFonts : IContentBuilder
    {
        public const string Folder = "Widgets/Fonts/";
        public const string Body = "Liberation Sans";
        public const string Smile = "Smile";
        public const string SmileSequence = ":)";
        const string Source = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
        // The Latin-1 letters of the app's texts beside printable ASCII.
        const string Letters = "ÀÂÄÇÈÉÊËÎÏÔÖÙÛÜàâäçèéêëîïôöùûüßñÑ";
        const int DynamicSize = 16;
        const string ShaderName = "Widget Colored";
        const string TextShaderName = "GUI/Text Shader";
        // Dynamic-font text that clipping panels cut, as lists and scroll views need.
        public const string ClippedTextShaderName = "Widget Text";

        public int Order { get { return 2; } }

        public void Build()
        {
            List<RData> fonts = new List<RData> { AddDefinition("HD", 32), AddDefinition("SD", 16), AddDynamic() };
            GameObject probe = ContentBuild.CreateRoot("WidgetFontProbe");
            probe.AddComponent<WidgetFontProbe>().fonts = fonts;
            ContentBuild.AddSceneRoot(EngineDemo.Scene, probe);
        }

        static RData AddDefinition(string definition, int size)
        {
            string path = Folder + definition + "/" + Body;
            AddBitmapFont(path, Body, Source, size);
            return ContentBuild.Reference(path, typeof(GameObject));
        }

        // A bitmap font of the TrueType file `source` at `size` pixels as the resources `path`
        // (the UIFont prefab) and its atlas, material and texture beside it; gives the UIFont.
        public static UIFont AddBitmapFont(string path, string name, string source, int size)
        {
            Texture2D sheet = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            string table = ContentBuild.RenderGlyphSheet(source, size, Letters, sheet);
            List<AtlasImage> images = new List<AtlasImage> { SheetImage(name, sheet), SmileImage(size) };
            Object.DestroyImmediate(sheet);
            List<UISpriteData> sprites = new List<UISpriteData>();
            Texture2D texture = WidgetAtlasPacker.Pack(images, Mathf.NextPowerOfTwo(images[0].width), sprites);
            texture.name = name + "Texture";
            Shader shader = VuzerAroved.Shader.Find(ShaderName);
            if (shader == null)
                throw new ContentBuildException("widget font " + path + ": no shader \"" + ShaderName + "\"");
            Material material = new Material(shader);
            material.name = name + "Material";
            material.mainTexture = texture;
            GameObject atlasRoot = ContentBuild.CreateRoot(name + " Atlas");
            UIAtlas atlas = atlasRoot.AddComponent<UIAtlas>();
            atlas.spriteMaterial = material;
            atlas.spriteList = sprites;

            GameObject fontRoot = ContentBuild.CreateRoot(name);
            UIFont font = fontRoot.AddComponent<UIFont>();
            WidgetFontTable.Fill(font.bmFont, table);
            font.bmFont.spriteName = name;
            font.atlas = atlas;
            font.AddSymbol(SmileSequence, Smile);

            ContentBuild.AddResource(path + "Texture", texture);
            ContentBuild.AddResource(path + "Material", material);
            ContentBuild.AddResource(path + " Atlas", atlasRoot);
            ContentBuild.AddResource(path, fontRoot);
            return font;
        }

        // The sheet's pixels with rows from the top, as atlas images hold them.
        static AtlasImage SheetImage(string name, Texture2D sheet)
        {
            AtlasImage image = new AtlasImage(name, sheet.width, sheet.height);
            Color32[] pixels = sheet.GetPixels32();
            for (int y = 0; y < sheet.height; ++y)
                for (int x = 0; x < sheet.width; ++x)
                    image.pixels[y * sheet.width + x] = pixels[(sheet.height - 1 - y) * sheet.width + x];
            return image;
        }

        // A yellow disc as tall as a capital letter, with two eyes and a smile.
        static AtlasImage SmileImage(int size)
        {
            int edge = size * 3 / 4;
            AtlasImage image = new AtlasImage(Smile, edge, edge);
            float r = edge * 0.5f;
            for (int y = 0; y < edge; ++y)
                for (int x = 0; x < edge; ++x)
                {
                    float dx = x + 0.5f - r, dy = y + 0.5f - r;
                    float d = Mathf.Sqrt(dx * dx + dy * dy);
                    bool eye = Mathf.Abs(Mathf.Abs(dx) - r * 0.35f) < r * 0.12f && Mathf.Abs(dy + r * 0.3f) < r * 0.15f;
                    bool mouth = dy > r * 0.2f && dy < r * 0.45f && d > r * 0.45f && d < r * 0.62f;
                    Color32 c = d > r ? new Color32(0, 0, 0, 0) : (eye || mouth) ? new Color32(60, 40, 0, 255) : new Color32(255, 210, 40, 255);
                    image.pixels[y * edge + x] = c;
                }
            return image;
        }

        // An engine font over the system's font `face`, its material on the shader `shaderName`,
        // written with that material and its glyph texture beside the resources `path`
        // ("<path>Font", "<path>FontMaterial", "<path>FontTexture"). The built-in font is not
        // loaded in the builder, hence the system's font.
        public static Font AddEngineFont(string path, string face, string name, int size, string shaderName)
        {
            Font engineFont = Font.CreateDynamicFontFromOSFont(face, size);
            engineFont.name = name;
            Shader textShader = VuzerAroved.Shader.Find(shaderName);
            if (textShader == null)
                throw new ContentBuildException("widget font " + path + ": no shader \"" + shaderName + "\"");
            engineFont.material.shader = textShader;
            ContentBuild.AddResource(path + "Font", engineFont);
            ContentBuild.AddResource(path + "FontMaterial", engineFont.material);
            if (engineFont.material.mainTexture != null)
                ContentBuild.AddResource(path + "FontTexture", engineFont.material.mainTexture);
            return engineFont;
        }

        static RData AddDynamic()
        {
            string path = Folder + "Dynamic";
            GameObject root = ContentBuild.CreateRoot("Dynamic");
            UIFont font = root.AddComponent<UIFont>();
            // Its material draws with the engine's text shader, as the player's built-in font does.
            font.dynamicFont = AddEngineFont(path, Body, Body + " Dynamic", DynamicSize, TextShaderName);
            font.defaultSize = DynamicSize;
            ContentBuild.AddResource(path, root);
            return ContentBuild.Reference(path, typeof(GameObject));
        }
    }
}
