using System.Collections.Generic;
using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The widget atlases in the two resolution definitions' folders: "Widgets/Atlases/HD/" (the
    // default definition, the folder token of atlas references) drawn at twice the size of
    // "Widgets/Atlases/SD/" (the half-size definition serving the shell's 750-pixel screen).
    // Per atlas an RGBA32 texture, a material and a prefab carrying the UIAtlas; "Controls" on
    // the toolkit's shader, "Figures" (the walk frames) with premultiplied colours on the
    // premultiplied one. The definitions' settings go beside the data dictionary's
    // configuration.
    public class WidgetAtlases : IContentBuilder
    {
        public const string Folder = "Widgets/Atlases/";
        public const string Controls = "Controls";
        public const string Figures = "Figures";
        const string ColouredShader = "Widget Colored";
        const string PremultipliedShader = "Widget Premultiplied Colored";

        public int Order { get { return 1; } }

        public void Build()
        {
            AddDefinition("HD", 2, 256);
            AddDefinition("SD", 1, 128);
            AddSettings();
        }

        static void AddDefinition(string definition, int scale, int width)
        {
            AddAtlas(definition, Controls, ColouredShader, ControlImages(scale), width, false);
            AddAtlas(definition, Figures, PremultipliedShader, WalkImages(scale), width, true);
        }

        static List<AtlasImage> ControlImages(int k)
        {
            List<AtlasImage> images = new List<AtlasImage>
            {
                WidgetAtlasImages.White(k), WidgetAtlasImages.Button(k), WidgetAtlasImages.Check(k),
                WidgetAtlasImages.Disc(k), WidgetAtlasImages.Padded(k), WidgetAtlasImages.Round(k),
            };
            images.AddRange(WidgetAtlasImages.Icons(k));
            return images;
        }

        static List<AtlasImage> WalkImages(int k)
        {
            List<AtlasImage> images = new List<AtlasImage>();
            for (int i = 0; i < WidgetAtlasImages.WalkFrames; ++i)
                images.Add(WidgetAtlasImages.Walk(k, i));
            return images;
        }

        static void AddAtlas(string definition, string name, string shaderName, List<AtlasImage> images, int width, bool premultiply)
        {
            if (premultiply)
                foreach (AtlasImage image in images)
                    Premultiply(image);
            string path = Folder + definition + "/" + name;
            List<UISpriteData> sprites = new List<UISpriteData>();
            Texture2D texture = WidgetAtlasPacker.Pack(images, width, sprites);
            texture.name = name + "Texture";
            Shader shader = Shader.Find(shaderName);
            if (shader == null)
                throw new ContentBuildException("widget atlas " + path + ": no shader \"" + shaderName + "\"");
            Material material = new Material(shader);
            material.name = name + "Material";
            material.mainTexture = texture;
            if (material.mainTexture != texture)
                throw new ContentBuildException("widget atlas " + path + ": the material does not take its texture");
            GameObject root = ContentBuild.CreateRoot(name);
            UIAtlas atlas = root.AddComponent<UIAtlas>();
            atlas.spriteMaterial = material;
            atlas.spriteList = sprites;
            ContentBuild.AddResource(path + "Texture", texture);
            ContentBuild.AddResource(path + "Material", material);
            ContentBuild.AddResource(path, root);
            ContentBuild.Reference(path, typeof(GameObject));
        }

        static void Premultiply(AtlasImage image)
        {
            for (int i = 0; i < image.pixels.Length; ++i)
            {
                Color32 c = image.pixels[i];
                image.pixels[i] = new Color32((byte)(c.r * c.a / 255), (byte)(c.g * c.a / 255), (byte)(c.b * c.a / 255), c.a);
            }
        }

        // The half-size definition covers the shell's 1334 x 750 screen, which the default one's
        // 800 to 2000 pixels leave out.
        static void AddSettings()
        {
            WidgetRetinaSettings settings = ScriptableObject.CreateInstance<WidgetRetinaSettings>();
            settings.name = WidgetRetinaTexts.SettingsName;
            settings.otherDefinitions.Add(new WidgetRetinaInfo("SD", 1, 768, 400, 799));
            string path = WidgetRetinaManager.SettingsFolder() + "/" + WidgetRetinaTexts.SettingsName;
            ContentBuild.AddResource(path, settings);
            ContentBuild.Reference(path, typeof(WidgetRetinaSettings));
        }
    }
}
