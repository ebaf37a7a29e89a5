using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineProfileManagerTests
{
    // The advanced save method and the profile manager's own record over a profile manager
    // whose data folder is the test's.
    [TestFixture]
    public class SaveMethodTests
    {
        GameObject host;
        ProfileManager profiles;
        string folder;

        [SetUp]
        public void StartProfiles()
        {
            folder = Path.Combine(Path.GetTempPath(), "derud-advanced-" + Guid.NewGuid().ToString("N"));
            host = Engine.CreateGameObject("profiles");
            profiles = (ProfileManager)Engine.AddScriptComponent(host, typeof(ProfileManager));
            profiles.SetFolders(folder);
            profiles.LoadOwnFile();
            TestStorage.Free = long.MaxValue;
        }

        [TearDown]
        public void StopProfiles()
        {
            Engine.DestroyImmediate(host.GetInstanceID());
            if (System.IO.Directory.Exists(folder))
                System.IO.Directory.Delete(folder, true);
        }

        static RegistrationInfo Info(Owner owner, string folder, string file, string id, bool isUserData)
        {
            return new RegistrationInfo(folder, file, id, owner.Load, owner.Save, owner.Reset, 1, isUserData, false);
        }

        [Test]
        public void RegisterAppendsTheSuffixAndUnregisterOfTheSameObjectRemovesExactlyIt()
        {
            Owner a = new Owner { Text = "a" }, b = new Owner { Text = "b" };
            RegistrationInfo first = Info(a, "movies/", "index", "a", false), second = Info(b, "movies/", "index", "b", false);
            ProfileManager.InstanceAdvanced.Register(first);
            ProfileManager.InstanceAdvanced.Register(second);
            Assert.AreEqual("index" + ProfileTexts.AdvancedSuffix, first.fileName);
            Assert.AreEqual(ESaveResult.Ok, ProfileManager.InstanceAdvanced.SaveDataToFile("movies", "index", false));
            string path = ProfileManager.InstanceAdvanced.PathOf("movies", "index", false);
            Assert.AreEqual(folder + "/movies/index" + ProfileTexts.AdvancedSuffix + ProfileTexts.DefaultFileSuffix, path);
            Assert.AreEqual(path, ProfileManager.InstanceAdvanced.PathOf("movies\\", "index", false), "backslashes resolve alike");

            ProfileManager.InstanceAdvanced.Unregister(first);
            a.Text = b.Text = "";
            Assert.AreEqual(ELoadResult.Ok, ProfileManager.InstanceAdvanced.LoadDataFromFile("movies", "index", false));
            Assert.AreEqual("", a.Text, "the unregistered record is not loaded");
            Assert.AreEqual("b", b.Text);
            ProfileManager.InstanceAdvanced.Unregister("movies/", "index", "b", false);
            Assert.AreEqual(EFileExistsResult.Exists, ProfileManager.InstanceAdvanced.FileExists("movies", "index", false), "the key stays registered");
        }

        [Test]
        public void PartialSavesAndLoadsTouchOneRecord()
        {
            Owner a = new Owner { Text = "a1" }, b = new Owner { Text = "b1" };
            ProfileManager.InstanceAdvanced.Register(Info(a, "/", "pair", "a", false));
            ProfileManager.InstanceAdvanced.Register(Info(b, "/", "pair", "b", false));
            try
            {
                Assert.AreEqual(ESaveResult.Ok, ProfileManager.InstanceAdvanced.SaveDataToFile("/", "pair", false));
                a.Text = "a2";
                b.Text = "b2";
                Assert.AreEqual(ESaveResult.Ok, ProfileManager.InstanceAdvanced.SavePartialFile("/", "pair", "b", false));
                a.Text = b.Text = "";
                Assert.AreEqual(ELoadResult.Ok, ProfileManager.InstanceAdvanced.LoadPartialFromFile("/", "pair", "b", false));
                Assert.AreEqual("", a.Text);
                Assert.AreEqual("b2", b.Text);
                Assert.AreEqual(ELoadResult.Ok, ProfileManager.InstanceAdvanced.LoadDataFromFile("/", "pair", false));
                Assert.AreEqual("a1", a.Text, "the partial save kept the other record");
                ProfileManager.InstanceAdvanced.ResetPartialFile("/", "pair", "a", false);
                Assert.AreEqual(1, a.Resets);
                Assert.AreEqual(0, b.Resets);
                ProfileManager.InstanceAdvanced.ResetDataFile("/", "pair", false);
                Assert.AreEqual(2, a.Resets);
                Assert.AreEqual(1, b.Resets);
                Assert.AreEqual(EDeleteResult.Ok, ProfileManager.InstanceAdvanced.DeleteFile("/", "pair", false));
            }
            finally
            {
                ProfileManager.InstanceAdvanced.Unregister("/", "pair", "a", false);
                ProfileManager.InstanceAdvanced.Unregister("/", "pair", "b", false);
            }
        }

        [Test]
        public void PerUserFilesLieInTheCurrentProfilesFolderAndNeedAProfile()
        {
            Owner owner = new Owner { Text = "mine" };
            ProfileManager.InstanceAdvanced.Register(Info(owner, "/", "settings", "s", true));
            try
            {
                profiles.SelectProfile("Ann");
                Assert.AreEqual(ESaveResult.Ok, ProfileManager.InstanceAdvanced.SaveDataToFile("/", "settings", true));
                Assert.IsTrue(System.IO.File.Exists(folder + ProfileTexts.UsersFolder + "/Ann/settings" + ProfileTexts.AdvancedSuffix + ProfileTexts.DefaultFileSuffix));
                profiles.SelectProfile("Bob");
                Assert.AreEqual(ELoadResult.FileNotOpened, ProfileManager.InstanceAdvanced.LoadDataFromFile("/", "settings", true), "profiles do not share files");
                profiles.CurrentUser = string.Empty;
                Engine.BeginLogCapture();
                try
                {
                    Assert.AreEqual(ELoadResult.NoCurrentUser, ProfileManager.InstanceAdvanced.LoadDataFromFile("/", "settings", true));
                    Assert.AreEqual(ESaveResult.NoCurrentUser, ProfileManager.InstanceAdvanced.SaveDataToFile("/", "settings", true));
                }
                finally
                {
                    Engine.EndLogCapture();
                }
                Assert.AreEqual(EDeleteResult.NoCurrentUser, ProfileManager.InstanceAdvanced.DeleteFile("/", "settings", true));
            }
            finally
            {
                ProfileManager.InstanceAdvanced.Unregister("/", "settings", "s", true);
            }
        }

        [Test]
        public void AFirstStartResetsTheProfileRecordToTheDefaultProfile()
        {
            Assert.AreEqual(ProfileTexts.DefaultProfile, profiles.CurrentUser);
            Assert.IsFalse(profiles.FirstLoadComplete);
            Assert.AreEqual(0, profiles.m_Profiles.Count);
            Assert.IsFalse(System.IO.Directory.Exists(folder), "a load writes nothing");
        }

        [Test]
        public void ProfilesAreSelectedOnceListedFromDiskAndDestroyedWithTheirFolder()
        {
            profiles.SelectProfile("Ann");
            profiles.SelectProfile("Ann");
            System.IO.Directory.CreateDirectory(folder + ProfileTexts.UsersFolder + "/Ann");
            System.IO.Directory.CreateDirectory(folder + ProfileTexts.UsersFolder + "/Cid");
            Assert.AreEqual(new[] { "Ann", "Cid" }, profiles.GetProfiles.OrderBy(n => n).ToArray());
            Assert.AreEqual(new[] { "Ann", "Cid" }, profiles.GetProfiles.OrderBy(n => n).ToArray(), "a second listing adds nothing");
            profiles.FirstLoadComplete = true;

            Assert.IsFalse(profiles.DestroyProfile("Zed"));
            Assert.IsTrue(profiles.DestroyProfile("Ann"));
            Assert.AreEqual(string.Empty, profiles.CurrentUser);
            Assert.IsFalse(System.IO.Directory.Exists(folder + ProfileTexts.UsersFolder + "/Ann"));

            // The record was saved by the destruction: a fresh load reads it back.
            profiles.CurrentUser = "other";
            profiles.m_Profiles = new List<string>();
            profiles.FirstLoadComplete = false;
            Assert.AreEqual(ELoadResult.Ok, profiles.LoadDataManager());
            Assert.AreEqual(string.Empty, profiles.CurrentUser);
            Assert.AreEqual(new[] { "Cid" }, profiles.m_Profiles.ToArray());
            Assert.IsTrue(profiles.FirstLoadComplete);
        }
    }
}
