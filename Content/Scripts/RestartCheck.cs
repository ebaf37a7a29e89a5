using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using AppMovie;
using AppSound;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // Reads back everything a documents folder holds through the app's own managers, as the
    // gallery and the editors would after a restart: the movies the gallery lists, each movie's
    // record, each frame's record, picture and thumbnail, and each kept sound. One line per movie
    // (ending with the colour of its title on the poster) and per sound, and one line for each
    // movie, frame or sound that could not be read, then "RestartCheck: done", after which the
    // run quits. Every line starts "RestartCheck:".
    public class RestartCheck : RezuZarozuzer
    {
#pragma warning disable 618
        public ManagerLauncher launcher;
#pragma warning restore 618

        IEnumerator Start()
        {
            while (launcher == null || !launcher.IsInit)
                yield return null;
            ProjectManager project = ProjectManager.Instance;
            List<int> listed = project.GetValidMovieIdList();
            Log("movies listed: " + Join(listed) + " of " + Join(project.GetMovieIdList()));
            foreach (int movieId in project.GetMovieIdList())
                yield return StartCoroutine(CheckMovie(movieId));
            foreach (int soundId in project.GetCustomSoundIdList())
            {
                CustomSoundSave sound = CustomSoundManager.Instance.LoadSoundById(soundId);
                bool read = sound != null && sound.Id == soundId;
                Log(read ? "sound " + soundId + " \"" + project.GetCustomSoundTitle(soundId) + "\" read" : "sound " + soundId + " could not be read");
            }
            Log("done");
            Application.Quit();
        }

        IEnumerator CheckMovie(int movieId)
        {
            MovieManager movies = MovieManager.Instance;
            // Selecting reads the movie once (the frames' paths follow the selection); a movie
            // that could not be read is not selected, and is not read a second time.
            movies.SelectMovie(movieId);
            MovieSave movie = movies.SelectedMovieId == movieId ? movies.LoadMovieById(movieId) : null;
            if (movie == null)
            {
                Log("movie " + movieId + " could not be read");
                yield break;
            }
            int records = 0, pictures = 0;
            foreach (int frameId in movie.FrameIdList)
            {
                FrameSave frame = FrameManager.Instance.LoadFrameById(frameId);
                if (frame == null)
                {
                    Log("frame " + frameId + " of movie " + movieId + " could not be read");
                    continue;
                }
                ++records;
                bool whole = true;
                foreach (bool thumbnail in new[] { false, true })
                {
                    Texture2D found = null;
                    yield return StartCoroutine(FrameManager.Instance.LoadFrameTexture(frame, texture => found = texture, thumbnail));
                    // The loader answers a picture it cannot read with its 4 x 4 placeholder.
                    whole &= found != null && found.width > FrameManager.PlaceholderSize;
                    // A built-in picture is the package's own asset, shared by every frame that shows it.
                    string path = thumbnail ? frame.ThumbnailPath : frame.ImagePath;
                    bool packaged = !string.IsNullOrEmpty(path) && Resources.Load(path) != null;
                    if (found != null && !packaged)
                        Object.Destroy(found);
                }
                if (whole)
                    ++pictures;
                else
                    Log("frame " + frameId + "'s picture of movie " + movieId + " could not be read");
            }
            Log("movie " + movieId + " \"" + movie.Title + "\": " + movie.FrameIdList.Count + " frames, " + records + " records read, " + pictures +
                " pictures decoded, title colour " + ProjectManager.Instance.GetMovieTitleColor(movieId).ToString(CultureInfo.InvariantCulture));
        }

        static string Join(List<int> ids)
        {
            return "[" + string.Join(",", ids.ConvertAll(id => id.ToString(CultureInfo.InvariantCulture)).ToArray()) + "]";
        }

        static void Log(string text) { VuzerAroved.Debug.Log("RestartCheck: " + text); }
    }
}
