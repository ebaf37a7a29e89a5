using System;
using System.Collections.Generic;
using System.IO;
using AppNative;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppNativeTests
{
    [TestFixture]
    public class NativeInteractionManagerTests
    {
        GameObject holder;
        NativeInteractionManager manager;
        readonly List<EInteractionResult> popups = new List<EInteractionResult>();
        readonly List<string> picked = new List<string>();
        int added;
        string folder;

        void OnPopup(EInteractionResult result) { popups.Add(result); }

        void OnPicked(string path) { picked.Add(path); }

        void OnAdded() { added++; }

        [SetUp]
        public void MakeManager()
        {
            holder = Engine.CreateGameObject(NativeInteractionManager.ObjectName + NativeInteractionManager.CloneSuffix);
            manager = (NativeInteractionManager)Engine.AddScriptComponent(holder, typeof(NativeInteractionManager));
            NativeInteractionManager.ResultPopupRequested += OnPopup;
            manager.ImagePicked += OnPicked;
            manager.MovieAddedToGallery += OnAdded;
            popups.Clear();
            picked.Clear();
            added = 0;
            folder = Path.Combine(Path.GetTempPath(), "derud-interaction-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
        }

        [TearDown]
        public void DestroyManager()
        {
            NativeInteractionManager.ResultPopupRequested -= OnPopup;
            Engine.DeliverSendMessages();
            Object.DestroyImmediate(holder);
            Engine.SetURLOpener("");
            Directory.Delete(folder, true);
        }

        [Test]
        public void InitTakesTheCloneMarkOffTheObjectsName()
        {
            Assert.AreEqual(NativeInteractionManager.ObjectName, holder.name);
            Assert.AreSame(manager, NativeInteractionManager.Instance);
        }

        // Each word of the table: "success" raises the event once, the two failures two
        // different popups, anything else nothing.
        [Test]
        public void AlbumAnswersBecomeTheEventOrTwoDifferentPopups()
        {
            string[] words = { "success", "failure", "can't save", "Success", "", null };
            foreach (string word in words)
                manager.AddMovieToCameraRollCompleted(word);
            Assert.AreEqual(1, added);
            CollectionAssert.AreEqual(new[] { EInteractionResult.AlbumSaveFailed, EInteractionResult.AlbumCannotSave }, popups);
        }

        [Test]
        public void PdfAnswersBecomeTheirPopupsAndRaiseNothing()
        {
            string[] words = { "success", "failure", "can't save", null };
            foreach (string word in words)
                manager.PDFExportCompleted(word);
            CollectionAssert.AreEqual(new[] { EInteractionResult.PdfExportSucceeded, EInteractionResult.PdfExportFailed }, popups);
            Assert.AreEqual(0, added);
        }

        [Test]
        public void PickedPathsLoseExactlyOneLeadingSlash()
        {
            string[] sent = { "/a/b", "a/b", "//c", "", null, "/" };
            foreach (string path in sent)
                manager.ImagePickerCompleted(path);
            CollectionAssert.AreEqual(new[] { "a/b", "a/b", "/c", "", null, "" }, picked);
        }

        // The whole way: the native copy answers by message, which the queue delivers here.
        [Test]
        public void APdfCopyIsAnsweredThroughTheMessageQueue()
        {
            string pdf = Path.Combine(folder, "movie.pdf");
            File.WriteAllText(pdf, "%PDF-1.4 a test");
            NativeInteractionManager.ShowPDFInteraction(pdf, 12, 34);
            NativeInteractionManager.ShowPDFInteractionMenu(Path.Combine(folder, "missing.pdf"), 0, 0);
            Assert.AreEqual(2, Engine.PendingSendMessages());
            Engine.DeliverSendMessages();
            CollectionAssert.AreEqual(new[] { EInteractionResult.PdfExportSucceeded, EInteractionResult.PdfExportFailed }, popups);
        }

        [Test]
        public void AMovieTheAlbumCannotTakeIsAnsweredOnce()
        {
            string notes = Path.Combine(folder, "notes.mov");
            File.WriteAllText(notes, "no movie");
            NativeInteractionManager.ShowMovieInteractionMenu(notes, 0, 0);
            Engine.DeliverSendMessages();
            CollectionAssert.AreEqual(new[] { EInteractionResult.AlbumCannotSave }, popups);
        }

        // The opener records each address it is given; every name of the query opens.
        [Test]
        public void CanOpenUrlOpensUnderAllThreeNames()
        {
            string opener = Path.Combine(folder, "opener.sh");
            string opened = Path.Combine(folder, "opened.txt");
            File.WriteAllText(opener, "#!/bin/sh\necho \"$1\" >> '" + opened + "'\n");
            MakeExecutable(opener);
            Engine.SetURLOpener(opener);
            Assert.IsTrue(NativeInteractionManager.CanOpenUrl("https://example.org/1"));
            Assert.IsTrue(NativeInteractionManager.OpenUrl("http://example.org/2"));
            Assert.IsTrue(NativeInteractionManager.IsSafariEnabled("mailto:a@example.org"));
            Assert.IsFalse(NativeInteractionManager.CanOpenUrl("ftp://example.org"));
            string[] lines = WaitForLines(opened, 3);
            CollectionAssert.AreEquivalent(new[] { "https://example.org/1", "http://example.org/2", "mailto:a@example.org" }, lines);
        }

        static void MakeExecutable(string path)
        {
            ChildProcess chmod = ChildProcess.Run("chmod", "700 '" + path + "'");
            Assert.AreEqual(0, chmod.ExitCode, "chmod " + path + ": " + chmod.Errors);
        }

        static string[] WaitForLines(string path, int count)
        {
            DateTime bound = DateTime.UtcNow.AddSeconds(60);
            while (DateTime.UtcNow < bound)
            {
                if (File.Exists(path))
                {
                    string[] lines = File.ReadAllText(path).Split(new[] { '\n' }, StringSplitOptions.RemoveEmptyEntries);
                    if (lines.Length >= count)
                        return lines;
                }
                System.Threading.Thread.Yield();
            }
            Assert.Fail("the opener wrote fewer than " + count + " addresses");
            return null;
        }

        [Test]
        public void TheFixedAnswers()
        {
            Assert.IsFalse(NativeInteractionManager.CameraIsOk());
            Assert.IsFalse(NativeInteractionManager.AllowAutorotation());
            Assert.IsFalse(NativeInteractionManager.IsActivityCompleted());
            Assert.IsFalse(NativeInteractionManager.IsSaveOnDeviceCompleted());
            NativeInteractionManager.ResetSaveOnDeviceCompleted();
            NativeInteractionManager.SetDeviceAudioCategory();
            NativeInteractionManager.CheckAutorotateSupport();
            NativeInteractionManager.SetupScreen();
            manager.AddFileToGalleryCompleted("success");
            Assert.AreEqual(0, Engine.PendingSendMessages());
            CollectionAssert.IsEmpty(popups);
        }
    }
}
