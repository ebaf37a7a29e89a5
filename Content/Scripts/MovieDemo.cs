using System.Collections;
using System.Collections.Generic;
using AppEdit;
using AppMovie;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // The movie demo (its test in Tools/SceneRuns). Once the managers have launched: without a movie, makes one
    // of two built-in frames and two drawn pictures (1280 x 720) and saves it, the saving
    // animation up meanwhile; with the movie a first run saved, reads it back and logs its
    // frames and the size of each frame's picture. Started with MOVIE_DEMO_GALLERY=N in its
    // environment and without a movie: makes N movies of the built-in frames ("Movie 0" ...) and
    // opens the gallery on them, for a touch script. Every line starts "MovieDemo:".
    public class MovieDemo : RezuZarozuzer
    {
#pragma warning disable 618
        public ManagerLauncher launcher;
#pragma warning restore 618
        // The text cards' manager, for the gallery road.
        public RData textCards;

        const string Title = "Garden Race";
        const string Author = "Zoe";
        // Two of the built-in pictures the movie managers' builder writes.
        static readonly string[] BuiltInFrames = { "BuiltInImages/Meadow", "BuiltInImages/Night" };

        IEnumerator Start()
        {
            while (launcher == null || !launcher.IsInit)
                yield return null;
            ProjectManager projects = ProjectManager.Instance;
            int gallery = GalleryAsked();
            if (projects.GetMovieCount() > 0)
                yield return StartCoroutine(ReadBack(projects.GetMovieIdList()[0]));
            else if (gallery > 0)
                yield return StartCoroutine(OpenGallery(projects, gallery));
            else
                yield return StartCoroutine(MakeAndSave(projects));
            Log("done at frame " + Time.frameCount);
        }

        static int GalleryAsked()
        {
            int count;
            string text = System.Environment.GetEnvironmentVariable("MOVIE_DEMO_GALLERY");
            return int.TryParse(text, System.Globalization.NumberStyles.Integer, System.Globalization.CultureInfo.InvariantCulture, out count) && count > 0 &&
                           count <= ProjectManager.MovieLimit
                       ? count
                       : 0;
        }

        // Card colours: the first movie's title red (2), its author black (1).
        public static int GalleryTitleColour(int movie) { return (movie + 2) % 8; }
        public static int GalleryAuthorColour(int movie) { return (movie + 1) % 8; }

        IEnumerator OpenGallery(ProjectManager projects, int count)
        {
            // The gallery shows titles in the text cards' colours, whose manager the app's own
            // scene launches with the others; this scene's launcher leaves it out.
            if (!TextFieldManager.IsInstantiated && textCards != null)
            {
                yield return textCards.Load();
                if (textCards.target != null)
                    Instantiate(textCards.target);
                textCards.Dispose();
            }
            MovieManager movies = MovieManager.Instance;
            for (int i = 0; i < count; ++i)
            {
                // Each movie's title and author in card colours of their own, as posters give them.
                projects.CreateMovie("Movie " + i, Author, GalleryTitleColour(i), GalleryAuthorColour(i));
                int movieId = movies.SelectedMovieId;
                foreach (string path in BuiltInFrames)
                    yield return movies.CreateFrame(movieId, path, null, false, null);
                movies.Save(movies.LoadMovieById(movieId), false);
            }
            FrameManager.Instance.SaveUnsavedModifications();
            while (ScreenManager.Instance == null)
                yield return null;
            ScreenManager.Instance.ChangeScreen(EScreen.MOVIE_GALLERY_MENU.ToRData());
            Log(count + " movies made, the gallery asked at frame " + Time.frameCount);
        }

        IEnumerator MakeAndSave(ProjectManager projects)
        {
            MovieManager movies = MovieManager.Instance;
            projects.CreateMovie(Title, Author, 0, 0);
            int movieId = movies.SelectedMovieId;
            foreach (string path in BuiltInFrames)
                yield return movies.CreateFrame(movieId, path, null, false, null);
            for (int seed = 0; seed < 2; ++seed)
            {
                Texture2D picture = Drawn(seed);
                yield return movies.CreateFrame(movieId, picture, null, false);
                Object.Destroy(picture);
            }
            Log("saving movie " + movieId + " at frame " + Time.frameCount);
            ESaveResult result = movies.Save(movies.LoadMovieById(movieId), true);
            FrameManager.Instance.SaveUnsavedModifications();
            Log("saved movie " + movieId + " \"" + Title + "\" with frames " + string.Join(", ", Ids(movies.GetFrameIdList(movieId))) + ": " + result);
            while (SaveManager.Instance.IsShown)
                yield return null;
            Log("saving animation gone at frame " + Time.frameCount);
        }

        IEnumerator ReadBack(int movieId)
        {
            MovieManager movies = MovieManager.Instance;
            movies.SelectMovie(movieId);
            MovieSave movie = movies.LoadMovieById(movieId);
            if (movie == null)
            {
                Log("movie " + movieId + " could not be read back");
                yield break;
            }
            Log("read back movie " + movieId + " \"" + ProjectManager.Instance.GetMovieTitle(movieId) + "\" by " +
                ProjectManager.Instance.GetMovieAuthor(movieId, false) + ", " + movie.Framerate + " fps, frames " + string.Join(", ", Ids(movie.FrameIdList)));
            foreach (int frameId in movie.FrameIdList)
            {
                FrameSave frame = FrameManager.Instance.LoadFrameById(frameId);
                Texture2D picture = null;
                if (frame != null)
                    yield return StartCoroutine(FrameManager.Instance.LoadFrameTexture(frame, texture => picture = texture, false));
                string source = frame == null ? "missing" : string.IsNullOrEmpty(frame.ImagePath) ? "picture file" : frame.ImagePath;
                Log("frame " + frameId + " (" + source + "): " + (picture == null ? "no picture" : picture.width + " x " + picture.height));
            }
        }

        // A picture of its own per seed: a horizontal gradient with a band across it.
        static Texture2D Drawn(int seed)
        {
            const int width = 1280, height = 720;
            Texture2D texture = new Texture2D(width, height, TextureFormat.RGB24, false);
            Color32[] pixels = new Color32[width * height];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    byte across = (byte)(x * 255 / width);
                    bool band = y / 60 == 5 + seed * 3;
                    pixels[y * width + x] = band ? new Color32(250, 240, 230, 255)
                                                 : seed == 0 ? new Color32(across, 90, 200, 255) : new Color32(220, across, 60, 255);
                }
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        static string[] Ids(List<int> ids)
        {
            if (ids == null)
                return new string[0];
            return ids.ConvertAll(id => id.ToString()).ToArray();
        }

        static void Log(string text) { VuzerAroved.Debug.Log("MovieDemo: " + text); }
    }
}
