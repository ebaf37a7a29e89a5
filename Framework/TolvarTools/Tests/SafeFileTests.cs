using System.IO;
using NUnit.Framework;
using TolvarTools;

namespace TolvarToolsTests
{
    [TestFixture]
    public class SafeFileTests
    {
        // A save is complete only once the folder holding the rename is on the disk: until then
        // a power cut brings back the previous content. Every rename's folder is synced, once.
        [Test]
        public void EveryRenamedNameHasItsFolderSynced()
        {
            using (TempFolder folder = new TempFolder())
            {
                string path = folder.File("save"), aside = folder.File("aside");
                string otherFolder = folder.File("copies");
                System.IO.Directory.CreateDirectory(otherFolder);
                string copy = System.IO.Path.Combine(otherFolder, "save.previous");

                long before = SafeFile.SyncedFolders;
                SafeFile.WriteAllBytes(path, new byte[] { 1 }, null);
                Assert.AreEqual(before + 1, SafeFile.SyncedFolders, "the new file's folder");

                before = SafeFile.SyncedFolders;
                SafeFile.WriteAllBytes(path, new byte[] { 2 }, folder.File("save.previous"));
                Assert.AreEqual(before + 1, SafeFile.SyncedFolders, "file and previous copy share one folder");

                before = SafeFile.SyncedFolders;
                SafeFile.WriteAllBytes(path, new byte[] { 3 }, copy);
                Assert.AreEqual(before + 2, SafeFile.SyncedFolders, "the previous copy's folder too");
                Assert.AreEqual(new byte[] { 2 }, System.IO.File.ReadAllBytes(copy));

                before = SafeFile.SyncedFolders;
                SafeFile.MoveAside(path, aside);
                Assert.AreEqual(before + 1, SafeFile.SyncedFolders, "a file moved aside");
                Assert.AreEqual(new byte[] { 3 }, System.IO.File.ReadAllBytes(aside));
            }
        }
    }
}
