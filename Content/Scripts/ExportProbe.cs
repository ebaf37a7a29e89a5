using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using AppExport;
using AppMovie;
using AppSound;
using TolvarEngine;
using VuzerAroved;
using Debug = VuzerAroved.Debug;

// The export scene's probe: makes the fixture project in the persistent folder through the app's
// own managers and records (17 frames of the built pictures, the last a credits frame, a text
// field, a filter, a frame sound and looping music), then plays the render screen's part: adds
// the two encoding components to the frame scene the builder made and calls EncodeVideo. Logs
// "ExportProbe:" lines (the movie file and what it must hold) and quits once the bar ends.
public class ExportProbe : RezuZarozuzer
{
    // The app's built-in pictures (1280 x 720), two frame pictures in turn and the credits
    // background.
    static readonly string[] Pictures = { "BuiltInImages/Meadow", "BuiltInImages/Night" };
    const string CreditsPicture = "BuiltInImages/Credits";
    public const int Framerate = 15;
    // The frames' lengths in video frames; frame 3 has the sound, frame 16 the credits.
    public static readonly int[] Durations = { 2, 1, 1, 3, 1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 2 };

    public Camera renderCamera;
    public UIPanel framePanel;
    public UITexture pictureTexture;
    public UITexture filterTexture;
    public UITexture filterOverlayTexture;
    public UILabel creditsHeaderLabel;
    public UILabel creditsBodyLabel;
    public GameObject textFieldParent;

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
        yield return null;

        projects.CreateMovie("Export", "Probe", 0, 0);
        MovieSave movie = movies.SelectedMovie;
        for (int i = 0; i < Durations.Length; ++i)
        {
            int duration = Durations[i];
            bool last = i == Durations.Length - 1;
            List<string> credits = last ? new List<string> { "Credits", "Probe", "Derud" } : null;
            yield return movies.CreateFrame(movie.Id, last ? CreditsPicture : Pictures[i % 2], f => { f.Duration = duration; frames.Save(f); }, false, credits);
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
        movie.Filter = 2;
        movie.Framerate = Framerate;
        movies.Save(movie, false);
        int videoFrames = 0;
        foreach (int d in Durations)
            videoFrames += d;
        Debug.Log("ExportProbe: the fixture movie has " + Durations.Length + " frames, " + videoFrames + " video frames at " + Framerate + " per second");

        RenderTexture target = new RenderTexture(AbstractVideoEncodingManager.CaptureWidth, AbstractVideoEncodingManager.CaptureHeight, 24);
        renderCamera.targetTexture = target;
        GameObject screen = new GameObject("Render Screen");
        Add<AvFoundationManager>(screen);
        AVFVideoEncodingManager exporter = Add<AVFVideoEncodingManager>(screen);
        exporter.renderTexture = target;
        exporter.renderCamera = renderCamera;
        exporter.framePanel = framePanel;
        exporter.pictureTexture = pictureTexture;
        exporter.filterTexture = filterTexture;
        exporter.filterOverlayTexture = filterOverlayTexture;
        exporter.creditsHeaderLabel = creditsHeaderLabel;
        exporter.creditsBodyLabel = creditsBodyLabel;
        exporter.textFieldParent = textFieldParent;
        exporter.onProgress += Progress;
        yield return null;
        exporter.EncodeVideo(movie);
        while (!ended)
            yield return null;
        Debug.Log("ExportProbe: the movie file is " + MovieManager.GetMovieFullPath(movie.Id));
        Application.Quit();
    }

    void Progress(float progress, string log)
    {
        if (progress < 0f || progress >= 1f || progress >= lastProgress + 0.25f)
        {
            Debug.Log("ExportProbe: progress " + progress.ToString("0.00", System.Globalization.CultureInfo.InvariantCulture) + (string.IsNullOrEmpty(log) ? string.Empty : " (" + log.Trim() + ")"));
            lastProgress = progress;
        }
        if (progress < 0f || progress >= 1f)
            ended = true;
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
