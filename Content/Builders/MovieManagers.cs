using System.Collections.Generic;
using AppEdit;
using AppMovie;
using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The movie project's managers as prefabs under "Managers/" (save, settings, project, movie
    // and frame, the order a launcher starts them in), and the app's built-in pictures the frame
    // manager's prefab lists: 1280 x 720 pictures with 356 x 200 thumbnails drawn here, one
    // poster (category 0), two frames to import (category 1) and the credits background
    // (category 2), under "BuiltInImages/".
    public class MovieManagers : IContentBuilder
    {
        public static readonly string[] ManagerPaths =
        {
            "Managers/SaveManager", "Managers/SettingsManager", "Managers/ProjectManager", "Managers/MovieManager", "Managers/FrameManager",
        };
        public const string ImageFolder = "BuiltInImages/";
        const int Width = 1280;
        const int Height = 720;

        // Category, name and the two colours of each picture's diagonal gradient.
        static readonly object[][] s_Images =
        {
            new object[] { MoviePosterMenu.PosterCategory, "Poster", new Color32(250, 200, 60, 255), new Color32(230, 90, 40, 255) },
            new object[] { 1, "Meadow", new Color32(120, 200, 90, 255), new Color32(60, 140, 220, 255) },
            new object[] { 1, "Night", new Color32(30, 40, 110, 255), new Color32(150, 70, 160, 255) },
            new object[] { 2, "Credits", new Color32(20, 20, 20, 255), new Color32(70, 60, 50, 255) },
        };

        // Every picture's resource path and its thumbnail's, in the table's order.
        public static IEnumerable<string> ImagePaths
        {
            get
            {
                foreach (object[] image in s_Images)
                {
                    yield return ImageFolder + (string)image[1];
                    yield return ImageFolder + (string)image[1] + "_Thumbnail";
                }
            }
        }

        public int Order { get { return 2; } }

        public void Build()
        {
            Add<SaveManager>(ManagerPaths[0]);
            Add<SettingsManager>(ManagerPaths[1]);
            Add<ProjectManager>(ManagerPaths[2]);
            Add<MovieManager>(ManagerPaths[3]);
            FrameManager frames = Add<FrameManager>(ManagerPaths[4]);
            frames.BuiltInImages = new List<BuiltInImage>();
            foreach (object[] image in s_Images)
                frames.BuiltInImages.Add(AddImage((int)image[0], (string)image[1], (Color32)image[2], (Color32)image[3]));
        }

        // A manager's prefab: one root named after the path's last part, holding the manager.
        internal static T Add<T>(string path) where T : RezuZarozuzer
        {
            GameObject root = ContentBuild.CreateRoot(path.Substring(path.LastIndexOf('/') + 1));
            T manager = root.AddComponent<T>();
            ContentBuild.AddResource(path, root);
            return manager;
        }

        static BuiltInImage AddImage(int category, string name, Color32 from, Color32 to)
        {
            string picture = ImageFolder + name, thumbnail = ImageFolder + name + "_Thumbnail";
            Texture2D pictureTexture = Gradient(name, Width, Height, from, to);
            Texture2D thumbnailTexture = Gradient(name + "_Thumbnail", FrameManager.ThumbnailWidth, FrameManager.ThumbnailHeight, from, to);
            // No script reads a built-in picture's pixels: they are only drawn (the views, the
            // frame strip, the picker, the renders), the copy a drag lifts off a strip entry
            // shares the packaged texture, and the export probe reads its references back from a
            // draw. So neither size keeps a CPU copy in the player.
            ContentBuild.SaveUnreadable(pictureTexture);
            ContentBuild.SaveUnreadable(thumbnailTexture);
            ContentBuild.AddResource(picture, pictureTexture);
            ContentBuild.AddResource(thumbnail, thumbnailTexture);
            return new BuiltInImage
            {
                Category = category,
                Image = ContentBuild.Reference(picture, typeof(Texture2D)),
                Thumbnail = ContentBuild.Reference(thumbnail, typeof(Texture2D)),
            };
        }

        // A diagonal gradient with a lighter disc in the middle: the same picture at both sizes.
        internal static Texture2D Gradient(string name, int width, int height, Color32 from, Color32 to)
        {
            Texture2D texture = new Texture2D(width, height, TextureFormat.RGB24, false);
            texture.name = name;
            Color32[] pixels = new Color32[width * height];
            float radius = height * 0.3f;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    Color32 c = Color32.Lerp(from, to, (x / (float)width + y / (float)height) * 0.5f);
                    float dx = x - width * 0.5f, dy = y - height * 0.5f;
                    if (dx * dx + dy * dy <= radius * radius)
                        c = Color32.Lerp(c, new Color32(255, 255, 255, 255), 0.35f);
                    pixels[y * width + x] = c;
                }
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }
    }
}
