using System.Collections;
using System.IO;
using System.Linq;
using AppEdit;
using AppExport;
using AppMovie;
using AppNative;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // The PDF export demo (its test in Tools/SceneRuns): the project's managers over the persistent folder, a movie of
    // `frameCount` flat-colour frames, its frame scene drawn off screen by the PDF creator into a
    // `TWO_BY_TWO` document, which the native interaction library then copies into the documents
    // folder as "MovieExport.pdf"; then the movie file the persistent folder's `albumInput` names
    // (an H.264 movie the run provides) is placed as the movie's export and saved to the album.
    // Each step logs a "PdfExportDemo:" line.
    public class PdfExportDemo : RezuZarozuzer
    {
        public int frameCount = 5;
        public string albumInput = "AlbumInput.mov";
        const int Width = 320, Height = 180;

        static readonly Color32[] colours =
        {
            new Color32(200, 40, 40, 255), new Color32(40, 170, 60, 255), new Color32(40, 60, 200, 255),
            new Color32(220, 190, 40, 255), new Color32(160, 60, 180, 255),
        };

        PDFCreator creator;
        float lastReport;
        string answer;

        IEnumerator Start()
        {
            GameObject host = new GameObject("Managers");
            host.AddComponent<ProfileManager>();
            host.AddComponent<SaveManager>();
            host.AddComponent<SettingsManager>();
            ProjectManager projects = host.AddComponent<ProjectManager>();
            MovieManager movies = host.AddComponent<MovieManager>();
            host.AddComponent<FrameManager>();
            host.AddComponent<TextFieldManager>();
            NativeInteractionManager native = new GameObject(NativeInteractionManager.ObjectName).AddComponent<NativeInteractionManager>();
            NativeInteractionManager.ResultPopupRequested += result => answer = result.ToString();
            native.MovieAddedToGallery += () => answer = "added to the album";

            projects.CreateMovie("Picture Book", "Zoé", 0, 0);
            MovieSave movie = movies.SelectedMovie;
            for (int i = 0; i < frameCount; ++i)
            {
                Texture2D picture = Flat(colours[i % colours.Length]);
                yield return StartCoroutine(movies.InternalCreateFrame(movie, string.Empty, picture, null, false, null));
                Object.DestroyImmediate(picture);
            }
            VuzerAroved.Debug.Log("PdfExportDemo: movie " + movie.Id + " of " + movie.FrameIdList.Count + " frames");

            MakeFrameScene();
            lastReport = 0f;
            creator.ProgressUpdated += (progress, message) =>
            {
                lastReport = progress;
                VuzerAroved.Debug.Log("PdfExportDemo: progress " + progress.ToString("0.###", System.Globalization.CultureInfo.InvariantCulture) + (message == null ? "" : " " + message));
            };
            creator.Create(movie, EImageDistribution.TWO_BY_TWO);
            while (lastReport < 1f && lastReport >= 0f)
                yield return null;
            if (lastReport < 0f)
                yield break;

            answer = null;
            NativeInteractionManager.ShowPDFInteractionMenu(PDFCreator.GetPDFExportPath(movie.Id), 0f, 0f);
            while (answer == null)
                yield return null;
            VuzerAroved.Debug.Log("PdfExportDemo: documents copy " + answer);

            string input = Path.Combine(Application.persistentDataPath, albumInput);
            if (!File.Exists(input))
            {
                VuzerAroved.Debug.LogError("PdfExportDemo: no movie at " + input);
                yield break;
            }
            File.Copy(input, MovieManager.GetMovieFullPath(movie.Id), true);
            answer = null;
            NativeInteractionManager.ShowMovieInteraction(movie.Id, 0f, 0f);
            while (answer == null)
                yield return null;
            VuzerAroved.Debug.Log("PdfExportDemo: album " + answer);
        }

        static Texture2D Flat(Color32 colour)
        {
            Texture2D texture = new Texture2D(Width, Height, TextureFormat.RGB24, false);
            texture.SetPixels32(Enumerable.Repeat(colour, Width * Height).ToArray());
            texture.Apply();
            return texture;
        }

        // A panel with the picture filling the target, drawn by its own camera one unit a pixel,
        // far from the scene's main camera. The camera is set up as ExportScene.RenderCamera sets
        // up the render screens' one: that is build-time code, out of the player scripts' reach.
        void MakeFrameScene()
        {
            RenderTexture target = new RenderTexture(Width, Height, 24);
            GameObject root = new GameObject("Frame Scene");
            root.transform.position = new Vector3(1000f, 0f, 0f);
            UIPanel panel = root.AddComponent<UIPanel>();
            GameObject cameraObject = new GameObject("Render Camera");
            cameraObject.transform.parent = root.transform;
            cameraObject.transform.localPosition = new Vector3(0f, 0f, -10f);
            Camera camera = cameraObject.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = Height / 2;
            camera.nearClipPlane = 0.1f;
            camera.farClipPlane = 100f;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            camera.targetTexture = target;
            GameObject pictureObject = new GameObject("Picture");
            pictureObject.transform.parent = root.transform;
            pictureObject.transform.localPosition = Vector3.zero;
            UITexture picture = pictureObject.AddComponent<UITexture>();
            picture.SetDimensions(Width, Height);
            creator = gameObject.AddComponent<PDFCreator>();
            creator.renderTexture = target;
            creator.renderCamera = camera;
            creator.pictureTexture = picture;
            creator.framePanel = panel;
        }
    }
}
