using System;
using System.Collections.Generic;
using System.IO;
using AppMovie;
using AppUI;
using AppUiTests;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppScreensTests
{
    // The UI kit's screen, popup and navigation managers with the project's managers over a data
    // folder of the test's own; the app's screens are loaded by their table entries.
    public abstract class ScreensFixture : UiKitFixture
    {
        protected string folder;
        protected ProjectManager projects;
        protected MovieManager movies;
        GameObject host;

        [SetUp]
        public void StartProject()
        {
            folder = Path.Combine(Path.GetTempPath(), "derud-screens-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            Engine.SetFreeDiskSpace(1L << 40);
            host = Make("project managers");
            ProfileManager profiles = Add<ProfileManager>(host);
            profiles.SetFolders(folder);
            profiles.LoadOwnFile();
            Add<SaveManager>(host);
            Add<SettingsManager>(host);
            projects = Add<ProjectManager>(host);
            movies = Add<MovieManager>(host);
            Add<FrameManager>(host);
        }

        [TearDown]
        public void RemoveProject()
        {
            Engine.DestroyImmediate(host.GetInstanceID());
            Engine.UseDocumentsDiskSpace();
            if (Directory.Exists(folder))
                Directory.Delete(folder, true);
        }

        // The screen of a table entry, made as a prefab of the given type and findable by the
        // entry's reference.
        protected RData ScreenPrefab(EScreen entry, Type screenType)
        {
            RData data = entry.ToRData();
            string guid = "screen-" + entry;
            RDataDictionary.AddValue(guid, new RDataValue(data.path, data.name, typeof(GameObject)));
            RData made = Prefab(guid, screenType);
            return made;
        }

        protected void AddMovies(int count)
        {
            for (int id = 0; id < count; ++id)
                projects.Project.MovieInfoList[100 + id] = new MovieSummary { Id = 100 + id, Title = "Film " + id };
        }

        protected void Translate(Dictionary<string, string> texts)
        {
            Localization.Set("English", texts);
        }
    }
}
