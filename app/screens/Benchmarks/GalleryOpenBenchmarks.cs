using System;
using System.Collections.Generic;
using System.IO;
using AppMovie;
using AppScreens;
using AppUI;
using DerudTesting;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppScreensBenchmarks
{
    // The gallery opened over a project of 31 movies, each with its first frame's 356 x 200 JPEG
    // thumbnail: from the screen's Start until every movie cell the list shows holds its
    // thumbnail, one frame drawn, then the screen gone again. Beside it, by hand: the same row
    // prefab instantiated as many times as the gallery shows rows, each shown cell's thumbnail
    // file read and decoded with Texture2D.LoadImage into its texture widget, and one frame of
    // the same camera drawn.
    public static class GalleryOpenBenchmarks
    {
        const int MovieCount = 31;
        // File loads finish on their own time: the wait is on the thumbnails, bounded only against a hang.
        const int FrameLimit = 100000;
        const float FrameSeconds = 0.02f;
        static RData s_Row;
        static RenderTexture s_Target;
        static int s_ShownRows;
        static readonly List<string> s_ShownThumbnails = new List<string>();

        public static BenchCase[] Cases()
        {
            Setup();
            Open();
            return new[]
            {
                new BenchCase("the gallery over 31 movies, from Start to every shown thumbnail and one frame", Open,
                              "the same row prefab instantiated, thumbnails read by Texture2D.LoadImage, one frame", ByHand, 2.0),
            };
        }

        static void Setup()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(1280, 720);
            Engine.SetFreeDiskSpace(1L << 40);
            Engine.StartGraphics(16, 16);
            foreach (Type type in new[] { typeof(UIScrollList), typeof(ScrollableRenderer), typeof(UIWidget), typeof(UITexture), typeof(UIDraggableScrollCamera),
                                          typeof(MovieGalleryMenu), typeof(MovieListItem), typeof(MovieToggle), typeof(UIButton), typeof(UIToggle) })
                Engine.EnsureScriptAsset(type);
            GameObject host = Engine.CreateGameObject("bench managers");
            ProfileManager profiles = (ProfileManager)Engine.AddScriptComponent(host, typeof(ProfileManager));
            profiles.SetFolders(BenchScratch.NewFolder("gallery-bench-project"));
            profiles.LoadOwnFile();
            foreach (Type type in new[] { typeof(SaveManager), typeof(SettingsManager), typeof(ProjectManager), typeof(MovieManager), typeof(FrameManager),
                                          typeof(NavigationManager), typeof(PopupManager) })
                Engine.AddScriptComponent(host, type);
            Engine.RunScriptFrames(1, FrameSeconds);
            Texture2D picture = new Texture2D(FrameManager.ThumbnailWidth, FrameManager.ThumbnailHeight, TextureFormat.RGB24, false);
            for (int i = 0; i < MovieCount; ++i)
            {
                ProjectManager.Instance.CreateMovie("Film " + i, "Moi", 0, 0);
                Color32[] pixels = new Color32[picture.width * picture.height];
                for (int p = 0; p < pixels.Length; ++p)
                    pixels[p] = new Color32((byte)(i * 8), (byte)(p % picture.width), (byte)(p / picture.width), 255);
                picture.SetPixels32(pixels);
                picture.Apply();
                string path = FrameManager.GetFilePath(ProjectManager.Instance.GetValidMovieIdList()[i], 0, true, false);
                Directory.CreateDirectory(Path.GetDirectoryName(path));
                File.WriteAllBytes(path, picture.EncodeToJPG());
            }
            Object.DestroyImmediate(picture);
            MovieManager.Instance.ResetSelectedMovie();
            s_Row = RowPrefab();
            s_Target = new RenderTexture(1280, 720, 24);
        }

        static GameObject Child(GameObject parent, string name)
        {
            GameObject child = Engine.CreateGameObject(name);
            child.transform.parent = parent.transform;
            return child;
        }

        static MovieToggle Cell(GameObject row, string name, float x)
        {
            GameObject cell = Child(row, name);
            cell.transform.localPosition = new Vector3(x, 0f, 0f);
            MovieToggle toggle = (MovieToggle)Engine.AddScriptComponent(cell, typeof(MovieToggle));
            toggle.thumbnail = (UITexture)Engine.AddScriptComponent(Child(cell, "Thumbnail"), typeof(UITexture));
            toggle.thumbnail.SetDimensions(288, 162);
            return toggle;
        }

        // The gallery's row as the content builds it, without the labels' fonts.
        static RData RowPrefab()
        {
            GameObject prefab = Engine.CreateGameObject("bench gallery row");
            UIWidget guide = (UIWidget)Engine.AddScriptComponent(prefab, typeof(UIWidget));
            guide.SetDimensions(900, 250);
            MovieListItem row = (MovieListItem)Engine.AddScriptComponent(prefab, typeof(MovieListItem));
            row.SizorGuide = guide;
            row.newMovieButton = Child(prefab, "New Movie");
            row.leftToggle = Cell(prefab, "Left", -225f);
            row.rightToggle = Cell(prefab, "Right", 225f);
            prefab.SetActive(false);
            Engine.AddResource("Bench/GalleryRow", prefab);
            RData data = new RData("Bench", "GalleryRow", typeof(GameObject));
            data.RDataGUID = "bench gallery row";
            return data;
        }

        static Camera ListCamera(GameObject host)
        {
            GameObject cameraObject = Child(host, "List Camera");
            Camera camera = cameraObject.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 360f;
            camera.enabled = false;
            return camera;
        }

        static void Draw(Camera camera)
        {
            camera.targetTexture = s_Target;
            camera.Render();
            camera.targetTexture = null;
        }

        static bool AllShown(UIScrollList list)
        {
            if (list == null || !list.IsInited)
                return false;
            foreach (MovieToggle toggle in list.GetComponentsInChildren<MovieToggle>())
                if (toggle.thumbnailTexture == null)
                    return false;
            return true;
        }

        static void Open()
        {
            GameObject host = Engine.CreateGameObject("bench gallery");
            host.SetActive(false);
            Camera camera = ListCamera(host);
            Engine.AddScriptComponent(camera.gameObject, typeof(UIDraggableScrollCamera));
            GameObject listObject = Child(host, "Movie List");
            UIScrollList list = (UIScrollList)Engine.AddScriptComponent(listObject, typeof(UIScrollList));
            list.m_ScrollCamera = camera;
            list.m_Vertical = true;
            MovieGalleryMenu menu = (MovieGalleryMenu)Engine.AddScriptComponent(host, typeof(MovieGalleryMenu));
            menu.itemPrefab = s_Row;
            menu.movieList = list;
            menu.uiCamera = camera;
            host.SetActive(true);
            int frames = 0;
            do
            {
                Engine.RunScriptFrames(1, FrameSeconds);
                if (++frames > FrameLimit)
                    throw new InvalidOperationException("the gallery did not show its thumbnails within " + FrameLimit + " frames (list filled: " + list.IsInited
                                                        + ", rows " + list.GetComponentsInChildren<MovieListItem>().Length + ", menu rows " + menu.rows.Count + ")");
            } while (!AllShown(list));
            Draw(camera);
            if (s_ShownRows == 0)
                Remember(list);
            Object.DestroyImmediate(host);
            Engine.RunScriptFrames(1, FrameSeconds);
        }

        // The rows and the thumbnail files the gallery showed, for the hand-written loop.
        static void Remember(UIScrollList list)
        {
            s_ShownRows = list.GetComponentsInChildren<MovieListItem>().Length;
            foreach (MovieToggle toggle in list.GetComponentsInChildren<MovieToggle>())
                s_ShownThumbnails.Add(FrameManager.GetFilePath(toggle.MovieId, 0, true, false));
        }

        static void ByHand()
        {
            GameObject host = Engine.CreateGameObject("bench hand gallery");
            Camera camera = ListCamera(host);
            List<Texture2D> textures = new List<Texture2D>();
            int next = 0;
            for (int r = 0; r < s_ShownRows; ++r)
            {
                GameObject row = (GameObject)Object.Instantiate(s_Row.target);
                row.transform.parent = host.transform;
                row.transform.localPosition = new Vector3(0f, -250f * r, 0f);
                row.SetActive(true);
                MovieListItem item = row.GetComponent<MovieListItem>();
                foreach (MovieToggle toggle in new[] { item.leftToggle, item.rightToggle })
                {
                    if (r == 0 && toggle == item.leftToggle)
                    {
                        toggle.gameObject.SetActive(false);
                        continue;
                    }
                    if (next >= s_ShownThumbnails.Count)
                        break;
                    Texture2D texture = new Texture2D(2, 2, TextureFormat.RGB24, false);
                    texture.LoadImage(File.ReadAllBytes(s_ShownThumbnails[next++]));
                    toggle.thumbnail.mainTexture = texture;
                    textures.Add(texture);
                }
            }
            Draw(camera);
            Object.DestroyImmediate(host);
            foreach (Texture2D texture in textures)
                Object.DestroyImmediate(texture);
        }
    }
}
