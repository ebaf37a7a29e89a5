using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using AppExport;
using AppMovie;
using AppSound;
using AppScreens;
using TolvarEngine;
using VuzerAroved;
using Debug = VuzerAroved.Debug;

// The export scene's probe: makes the fixture project in the persistent folder through the app's
// own managers and records (five camera pictures, an imported photo, two built-in pictures and a
// credits frame; a text card, the "Sepia" filter, a frame sound and looping music), writes each
// frame's picture as the app loads it under "References/" (frame-<id>.png, credits frames having
// none; a built-in picture, which keeps no CPU copy, as a draw of it reads back), then exports it through the app's own render screens: the render screen's prefab gives
// its frame scene, camera, target and encoding hosts to the two encoding components as the screen
// does, and the PDF screen's prefab its creator, once for each layout, keeping a picture of the
// PDF screen with its frame number after each. The screens' own behaviours are switched off
// before they start: the probe plays their part. Logs "ExportProbe:" lines (the references, the
// movie file, each PDF and its screen) and quits once the last PDF is written.
public class ExportProbe : RezuZarozuzer
{
    const string RenderMoviePrefab = "Screens/Menus/RenderMovieMenu";
    const string RenderPdfPrefab = "Screens/Menus/RenderPDFMenu";
    const string CreditsPicture = "BuiltInImages/Credits";
    // The editors' managers, as the app launches them: with them the export dresses each frame
    // with its text cards, the movie's filter and the frame's adjustments.
    static readonly string[] EditorManagers = { "Managers/AdjustEffectController", "Managers/FilterEffectController", "Managers/TextFieldManager" };
    static readonly string[] BuiltInPictures = { "BuiltInImages/Meadow", "BuiltInImages/Night" };
    const int CameraPictures = 5;
    const int SepiaFilter = 1;
    public const int Framerate = 15;
    // The frames' lengths in video frames: five camera pictures (the second with the text card,
    // the fourth with the sound), the photo, the two built-in pictures, the credits.
    public static readonly int[] Durations = { 2, 1, 3, 1, 2, 2, 1, 2, 2 };

    float lastProgress;
    bool ended;

    void Start() { StartCoroutine(Run()); }

    static T Add<T>(GameObject holder) where T : Component { return holder.AddComponent<T>(); }

    IEnumerator Run()
    {
        GameObject managers = new GameObject("Managers");
        Add<ProfileManager>(managers);
        Add<SaveManager>(managers);
        Add<SettingsManager>(managers);
        ProjectManager projects = Add<ProjectManager>(managers);
        MovieManager movies = Add<MovieManager>(managers);
        FrameManager frames = Add<FrameManager>(managers);
        Add<CustomSoundManager>(managers);
        Add<ZELAudioManager>(managers);
        foreach (string path in EditorManagers)
            Instantiate(Resources.Load(path, typeof(GameObject)));
        yield return null;

        MovieSave movie = null;
        yield return StartCoroutine(MakeFixture(projects, movies, frames, m => movie = m));
        yield return StartCoroutine(WriteReferences(movies, frames, movie));
        yield return StartCoroutine(ExportMovie(movie));
        if (lastProgress >= 1f)
        {
            foreach (EImageDistribution layout in System.Enum.GetValues(typeof(EImageDistribution)))
            {
                yield return StartCoroutine(ExportPdf(movie, layout));
                if (lastProgress < 1f)
                    break;
            }
        }
        Application.Quit();
    }

    IEnumerator MakeFixture(ProjectManager projects, MovieManager movies, FrameManager frames, System.Action<MovieSave> made)
    {
        projects.CreateMovie("Export", "Probe", 0, 0);
        MovieSave movie = movies.SelectedMovie;
        for (int i = 0; i < Durations.Length; ++i)
        {
            int duration = Durations[i];
            System.Action<FrameSave> timed = f => { f.Duration = duration; frames.Save(f); };
            if (i < CameraPictures)
            {
                Texture2D picture = Picture(i + 1, CameraPictures - i, (byte)(40 * i));
                yield return movies.CreateFrame(movie.Id, picture, timed, false);
                Destroy(picture);
            }
            else if (i == CameraPictures)
            {
                // The photo: taken in by the picker, so shown without the movie's filter.
                Texture2D photo = Picture(7, 2, 200);
                yield return movies.CreateFrame(movie.Id, photo, f => { f.IsImported = true; timed(f); }, false);
                Destroy(photo);
            }
            else if (i < Durations.Length - 1)
            {
                yield return movies.CreateFrame(movie.Id, BuiltInPictures[i - CameraPictures - 1], timed, false, null);
            }
            else
            {
                yield return movies.CreateFrame(movie.Id, CreditsPicture, timed, false, new List<string> { "Credits", "Probe", "Derud" });
            }
        }
        FrameSave texted = frames.LoadFrameById(movie.FrameIdList[1]);
        texted.TextList.Add(new TextData { Text = "Hello" });
        frames.Save(texted);
        FrameSave sounding = frames.LoadFrameById(movie.FrameIdList[3]);
        sounding.AudioType = EAudioType.CustomSound;
        sounding.AudioPath = CreateTone(projects).ToString(System.Globalization.CultureInfo.InvariantCulture);
        frames.Save(sounding);
        string music = Path.Combine(Application.persistentDataPath, "music.wav");
        WriteMusic(music, 0.7f);
        movie.MusicType = EAudioType.LibraryMusic;
        movie.MusicPath = music;
        movie.Filter = SepiaFilter;
        movie.Framerate = Framerate;
        movies.Save(movie, false);
        int videoFrames = 0;
        foreach (int d in Durations)
            videoFrames += d;
        Debug.Log("ExportProbe: the fixture movie has " + Durations.Length + " frames, " + videoFrames + " video frames at " + Framerate + " per second");
        made(movie);
    }

    // A camera picture of its own: waves of light and dark, `across` periods left to right and
    // `down` top to bottom, so no two pictures of the fixture look alike, even in grey and scaled
    // down, and a filter's darkened edges leave the waves the larger part of what is seen.
    static Texture2D Picture(int across, int down, byte blue)
    {
        int width = AbstractVideoEncodingManager.CaptureWidth, height = AbstractVideoEncodingManager.CaptureHeight;
        Texture2D texture = new Texture2D(width, height, TextureFormat.RGB24, false);
        Color32[] pixels = new Color32[width * height];
        for (int y = 0; y < height; ++y)
        {
            double row = Math.Cos(2 * Math.PI * down * (y + 0.5) / height);
            for (int x = 0; x < width; ++x)
            {
                double wave = Math.Sin(2 * Math.PI * across * (x + 0.5) / width) * row;
                pixels[y * width + x] = new Color32((byte)(128 + 110 * wave), (byte)(120 + 90 * wave), (byte)(blue * 0.6 + 50 + 50 * wave), 255);
            }
        }
        texture.SetPixels32(pixels);
        texture.Apply();
        return texture;
    }

    // Each frame's picture as the frame manager loads it, as frame-<id>.png. A built-in picture
    // is the resources' own, left as it is.
    IEnumerator WriteReferences(MovieManager movies, FrameManager frames, MovieSave movie)
    {
        string folder = Path.Combine(Application.persistentDataPath, "References");
        Directory.CreateDirectory(folder);
        List<int> ids = movies.GetValidFrameIdList(movie.Id);
        for (int k = 0; k < ids.Count; ++k)
        {
            FrameSave frame = frames.LoadFrameById(ids[k]);
            if (frame.HasCredits)
                continue;
            Texture2D picture = null;
            yield return StartCoroutine(frames.LoadFrameTexture(frame, t => picture = t, false));
            string path = Path.Combine(folder, "frame-" + frame.Id + ".png");
            Texture2D readable = frame.IsLocalImage ? picture : Drawn(picture);
            File.WriteAllBytes(path, readable.EncodeToPNG());
            Destroy(readable);
        }
        Debug.Log("ExportProbe: the references are in " + folder);
    }

    // A readable texture of what a draw of `texture` at its own size gives: the same pixels, for
    // a texture whose pixels the player keeps only on the device.
    static Texture2D Drawn(Texture2D texture)
    {
        int width = texture.width, height = texture.height;
        RenderTexture target = RenderTexture.GetTemporary(width, height, 0);
        RenderTexture active = RenderTexture.active;
        Graphics.Blit(texture, target);
        RenderTexture.active = target;
        Texture2D drawn = new Texture2D(width, height, TextureFormat.RGB24, false);
        drawn.ReadPixels(new Rect(0, 0, width, height), 0, 0);
        drawn.Apply();
        RenderTexture.active = active;
        RenderTexture.ReleaseTemporary(target);
        return drawn;
    }

    // A screen's prefab made with its own behaviour switched off before it starts.
    static GameObject ScreenOf<T>(string path) where T : Behaviour
    {
        GameObject screen = (GameObject)Instantiate(Resources.Load(path, typeof(GameObject)));
        screen.GetComponent<T>().enabled = false;
        return screen;
    }

    IEnumerator ExportMovie(MovieSave movie)
    {
        GameObject screen = ScreenOf<RenderMovieMenu>(RenderMoviePrefab);
        RenderMovieMenu menu = screen.GetComponent<RenderMovieMenu>();
        Add<AvFoundationManager>(menu.avFoundationHost);
        AVFVideoEncodingManager exporter = Add<AVFVideoEncodingManager>(menu.encoderHost);
        exporter.renderTexture = menu.renderTexture;
        exporter.renderCamera = menu.renderCamera;
        exporter.framePanel = menu.framePanel;
        exporter.pictureTexture = menu.pictureTexture;
        exporter.filterTexture = menu.filterTexture;
        exporter.filterOverlayTexture = menu.filterOverlayTexture;
        exporter.creditsHeaderLabel = menu.creditsHeaderLabel;
        exporter.creditsBodyLabel = menu.creditsBodyLabel;
        exporter.textFieldParent = menu.textFieldParent;
        exporter.onProgress += Progress;
        yield return null;
        ended = false;
        exporter.EncodeVideo(movie);
        while (!ended)
            yield return null;
        Debug.Log("ExportProbe: the movie file is " + MovieManager.GetMovieFullPath(movie.Id));
        Destroy(screen);
        yield return null;
    }

    IEnumerator ExportPdf(MovieSave movie, EImageDistribution layout)
    {
        GameObject screen = ScreenOf<RenderPDFMenu>(RenderPdfPrefab);
        PDFCreator creator = screen.GetComponent<PDFCreator>();
        creator.ProgressUpdated += Progress;
        yield return null;
        ended = false;
        lastProgress = 0f;
        creator.Create(movie, layout);
        while (!ended)
            yield return null;
        if (lastProgress >= 1f)
        {
            string kept = Path.Combine(Application.persistentDataPath, "Movie_" + layout + ".pdf");
            File.Copy(PDFCreator.GetPDFExportPath(movie.Id), kept, true);
            Debug.Log("ExportProbe: the PDF in layout " + layout + " is " + kept);
            yield return null;
            KeepScreen(screen, creator, layout);
        }
        Destroy(screen);
        yield return null;
    }

    // The PDF screen as its camera draws it once the PDF is written, as "PdfScreen_<layout>.png"
    // in the persistent folder, and the rectangle of its frame number in that picture (pixels,
    // from the top left corner): a line "ExportProbe: the PDF screen in layout <layout> shows
    // frame number <text> at <left> <top> <right> <bottom> of <path>", or that it has none.
    void KeepScreen(GameObject screen, PDFCreator creator, EImageDistribution layout)
    {
        UILabel label = creator.frameNumberLabel;
        if (label == null)
        {
            Debug.Log("ExportProbe: the PDF screen in layout " + layout + " has no frame number");
            return;
        }
        Camera camera = screen.GetComponent<RenderPDFMenu>().m_Cameras[0];
        int width = Screen.width, height = Screen.height;
        RenderTexture target = new RenderTexture(width, height, 24);
        RenderTexture shownOn = camera.targetTexture;
        RenderTexture active = RenderTexture.active;
        camera.targetTexture = target;
        RenderTexture.active = target;
        camera.Render();
        Texture2D picture = new Texture2D(width, height, TextureFormat.RGB24, false);
        picture.ReadPixels(new Rect(0, 0, width, height), 0, 0);
        picture.Apply();
        Vector3[] corners = label.worldCorners;
        Vector3 low = camera.WorldToScreenPoint(corners[0]), high = camera.WorldToScreenPoint(corners[2]);
        RenderTexture.active = active;
        camera.targetTexture = shownOn;
        string path = Path.Combine(Application.persistentDataPath, "PdfScreen_" + layout + ".png");
        File.WriteAllBytes(path, picture.EncodeToPNG());
        Destroy(picture);
        Destroy(target);
        Debug.Log(string.Format(System.Globalization.CultureInfo.InvariantCulture, "ExportProbe: the PDF screen in layout {0} shows frame number {1} at {2} {3} {4} {5} of {6}",
                                layout, label.text, Mathf.FloorToInt(Mathf.Min(low.x, high.x)), height - Mathf.CeilToInt(Mathf.Max(low.y, high.y)),
                                Mathf.CeilToInt(Mathf.Max(low.x, high.x)), height - Mathf.FloorToInt(Mathf.Min(low.y, high.y)), path));
    }

    void Progress(float progress, string log)
    {
        if (progress < 0f || progress >= 1f || progress >= lastProgress + 0.25f)
        {
            Debug.Log("ExportProbe: progress " + progress.ToString("0.00", System.Globalization.CultureInfo.InvariantCulture) + (string.IsNullOrEmpty(log) ? string.Empty : " (" + log.Trim() + ")"));
            lastProgress = progress;
        }
        if (progress < 0f || progress >= 1f)
        {
            lastProgress = progress;
            ended = true;
        }
    }

    // Half a second of a 440 Hz tone as a recorded sound; its id.
    static int CreateTone(ProjectManager projects)
    {
        int count = 22050;
        float[] data = new float[count];
        for (int i = 0; i < count; ++i)
            data[i] = 0.4f * (float)Math.Sin(2 * Math.PI * 440 * i / 44100.0);
        AudioClip clip = AudioClip.Create("tone", count, 1, 44100, false);
        clip.SetData(data, 0);
        int id = projects.Project.NextCustomSoundId;
        projects.CreateCustomSound("tone", clip);
        return id;
    }

    // A stereo 44,100 Hz WAV file of a quiet square wave.
    static void WriteMusic(string path, float seconds)
    {
        int frames = (int)(seconds * 44100);
        using (BinaryWriter writer = new BinaryWriter(File.Create(path)))
        {
            writer.Write(System.Text.Encoding.ASCII.GetBytes("RIFF"));
            writer.Write(36 + frames * 4);
            writer.Write(System.Text.Encoding.ASCII.GetBytes("WAVEfmt "));
            writer.Write(16);
            writer.Write((short)1);
            writer.Write((short)2);
            writer.Write(44100);
            writer.Write(44100 * 4);
            writer.Write((short)4);
            writer.Write((short)16);
            writer.Write(System.Text.Encoding.ASCII.GetBytes("data"));
            writer.Write(frames * 4);
            for (int i = 0; i < frames; ++i)
            {
                short level = (short)((i / 50) % 2 == 0 ? 4000 : -4000);
                writer.Write(level);
                writer.Write(level);
            }
        }
    }
}
