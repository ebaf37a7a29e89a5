using System;
using System.IO;
using System.IO.Compression;
using AppScreens;
using DerudBuilding;

namespace DerudContent.Builders
{
    // The demo project (`Content/Demo/`: movie 0 of six frames over the built-in pictures and the
    // recorded sounds 0 and 1, records as the app saves them) zipped into the text asset
    // "DemoProject" that the demo popup unpacks into the data folder. Entries in path order with
    // one fixed time, so two builds make the same bytes.
    public class DemoProject : IContentBuilder
    {
        const string Folder = "Demo";
        static readonly DateTimeOffset EntryTime = new DateTimeOffset(2020, 1, 1, 0, 0, 0, TimeSpan.Zero);

        public int Order { get { return 1; } }

        public void Build()
        {
            string root = Path.Combine(ContentBuild.ContentFolder, Folder);
            string[] files = Directory.GetFiles(root, "*", SearchOption.AllDirectories);
            Array.Sort(files, StringComparer.Ordinal);
            MemoryStream archive = new MemoryStream();
            using (ZipArchive zip = new ZipArchive(archive, ZipArchiveMode.Create, true))
            {
                foreach (string file in files)
                {
                    ZipArchiveEntry entry = zip.CreateEntry(file.Substring(root.Length + 1).Replace('\\', '/'), CompressionLevel.Optimal);
                    entry.LastWriteTime = EntryTime;
                    using (Stream output = entry.Open())
                    {
                        byte[] bytes = File.ReadAllBytes(file);
                        output.Write(bytes, 0, bytes.Length);
                    }
                }
            }
            ContentBuild.AddResource(ScreensTexts.DemoArchiveResource, ContentBuild.CreateTextAsset(ScreensTexts.DemoArchiveResource, archive.ToArray()));
        }
    }
}
