using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Text.RegularExpressions;
using AppExport;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppExportTests
{
    // Written documents as outside readers see them: qpdf's structure check, poppler's document
    // information and its rendering, compared with pages drawn from the layout table.
    [TestFixture]
    public class PdfToolTests
    {
        const string Title = "(a)\\b";
        const string Author = "Émilie";
        // Rendering at 36 dpi: a pixel covers 2 x 2 points.
        const int Dpi = 36;
        const double PointsPerPixel = 72.0 / Dpi;
        // Picture edges are blended by the renderer's anti-aliasing: pixels this close to an
        // edge are not judged.
        const double EdgeBand = 3;
        // JPEG at quality 75 keeps a flat colour within a few steps.
        const int Tolerance = 10;

        static readonly Color32[] colours =
        {
            new Color32(200, 30, 30, 255), new Color32(30, 160, 30, 255), new Color32(30, 30, 200, 255),
            new Color32(200, 200, 30, 255), new Color32(200, 30, 200, 255), new Color32(30, 200, 200, 255),
            new Color32(120, 60, 20, 255), new Color32(20, 120, 60, 255), new Color32(60, 20, 120, 255),
            new Color32(90, 90, 90, 255), new Color32(230, 120, 40, 255), new Color32(40, 230, 120, 255),
            new Color32(120, 40, 230, 255),
        };

        string folder;
        static byte[][] pictures;

        [SetUp]
        public void MakeFolder()
        {
            folder = Path.Combine(Path.GetTempPath(), "pdf-tools-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
        }

        [TearDown]
        public void RemoveFolder() { Directory.Delete(folder, true); }

        static byte[] FlatJpeg(Color32 colour)
        {
            Texture2D texture = new Texture2D(32, 18, TextureFormat.RGB24, false);
            try
            {
                texture.SetPixels32(Enumerable.Repeat(colour, 32 * 18).ToArray());
                texture.Apply();
                return texture.EncodeToJPG();
            }
            finally
            {
                Object.DestroyImmediate(texture);
            }
        }

        static byte[] Picture(int index)
        {
            if (pictures == null)
                pictures = colours.Select(FlatJpeg).ToArray();
            return pictures[index];
        }

        public static IEnumerable<TestCaseData> Documents()
        {
            foreach (PdfLayout layout in PdfLayout.All)
                foreach (int count in new[] { 0, 1, 7, 13 })
                    yield return new TestCaseData(layout, count).SetName("ToolsReadEveryPage(" + layout + ", " + count + ")");
        }

        string WriteDocument(PdfLayout layout, int count)
        {
            string path = Path.Combine(folder, "movie.pdf");
            PdfDocument document = new PdfDocument(path);
            document.Initialize(Title, Author, layout.Value);
            for (int i = 0; i < count; ++i)
                document.AddImage(Picture(i), 32, 18);
            document.FinalizeAndClose();
            return path;
        }

        [TestCaseSource("Documents")]
        public void ToolsReadEveryPage(PdfLayout layout, int count)
        {
            DateTime before = DateTime.Now.AddSeconds(-1);
            string path = WriteDocument(layout, count);
            DateTime after = DateTime.Now.AddSeconds(1);
            int pages = (count + layout.PerPage - 1) / layout.PerPage;

            ToolRun check = new ToolRun("qpdf", "--check " + path);
            Assert.AreEqual(0, check.ExitCode, check.Output + check.Errors);
            Assert.AreEqual("", check.Errors, "no warnings");
            StringAssert.Contains("No syntax or stream encoding errors found", check.Output);

            PdfReading.WalkAndCheck(PdfReading.Text(File.ReadAllBytes(path)));
            if (pages == 0)
            {
                CheckEmptyDocument(path);
                return;
            }

            Dictionary<string, string> info = Information(path);
            Assert.AreEqual(pages.ToString(CultureInfo.InvariantCulture), info["Pages"]);
            Assert.AreEqual(Title, info["Title"]);
            Assert.AreEqual(Author, info["Author"]);
            DateTime created = DateTimeOffset.Parse(info["CreationDate"], CultureInfo.InvariantCulture).LocalDateTime;
            Assert.That(created, Is.InRange(before, after), info["CreationDate"]);
            StringAssert.StartsWith(layout.PageWidth + " x " + layout.PageHeight + " pts", info["Page size"]);
            CheckRendering(path, layout, count, pages);
        }

        // Poppler reads no document without pages ("Invalid page count 0"): qpdf counts them and
        // decodes the information dictionary instead.
        static void CheckEmptyDocument(string path)
        {
            ToolRun count = new ToolRun("qpdf", "--show-npages " + path);
            Assert.AreEqual("0", count.Output.Trim(), count.Errors);
            ToolRun json = new ToolRun("qpdf", "--json=2 --json-key=qpdf " + path);
            Assert.AreEqual(0, json.ExitCode, json.Errors);
            Match info = Regex.Match(json.Output, "\"obj:2 0 R\": \\{\\s*\"value\": \\{(?<entries>[^}]*)\\}");
            Assert.IsTrue(info.Success, json.Output);
            string entries = info.Groups["entries"].Value;
            StringAssert.Contains("\"/Title\": \"u:(a)\\\\b\"", entries);
            StringAssert.Contains("\"/Author\": \"u:" + Author + "\"", entries);
            StringAssert.Contains("\"/CreationDate\": \"u:", entries);
        }

        // One picture more than fits before the page tree's number 9999.
        [Test]
        public void ADocumentOfMoreThanTenThousandObjectsStillChecks()
        {
            string path = Path.Combine(folder, "long.pdf");
            PdfDocument document = new PdfDocument(path);
            document.Initialize(Title, Author, EImageDistribution.ONE_BY_ONE);
            for (int i = 0; i < 3333; ++i)
                document.AddImage(Picture(i % colours.Length), 32, 18);
            document.FinalizeAndClose();
            ToolRun check = new ToolRun("qpdf", "--check " + path);
            Assert.AreEqual(0, check.ExitCode, check.Output + check.Errors);
            Assert.AreEqual("", check.Errors, "no warnings");
            Assert.AreEqual("3333", Information(path)["Pages"]);
            Assert.AreEqual(10003, PdfReading.WalkAndCheck(PdfReading.Text(File.ReadAllBytes(path))).Count);
            ToolRun last = new ToolRun("pdftoppm", "-r " + Dpi + " -f 3333 -l 3333 " + path + " " + Path.Combine(folder, "page"));
            Assert.AreEqual(0, last.ExitCode, last.Errors);
            CheckPage(new PpmImage(Directory.GetFiles(folder, "page-*.ppm").Single()), PdfLayout.All[0], 3332 % colours.Length, 1);
        }

        static Dictionary<string, string> Information(string path)
        {
            ToolRun run = new ToolRun("pdfinfo", "-isodates -enc UTF-8 " + path);
            Assert.AreEqual(0, run.ExitCode, run.Errors);
            Assert.AreEqual("", run.Errors, "pdfinfo reports no syntax errors");
            Dictionary<string, string> fields = new Dictionary<string, string>();
            foreach (string line in run.Output.Split('\n'))
            {
                int colon = line.IndexOf(':');
                if (colon > 0)
                    fields[line.Substring(0, colon)] = line.Substring(colon + 1).Trim();
            }
            return fields;
        }

        void CheckRendering(string path, PdfLayout layout, int count, int pages)
        {
            string prefix = Path.Combine(folder, "page");
            ToolRun render = new ToolRun("pdftoppm", "-r " + Dpi + " " + path + " " + prefix);
            Assert.AreEqual(0, render.ExitCode, render.Errors);
            string[] files = Directory.GetFiles(folder, "page-*.ppm").OrderBy(f => f, StringComparer.Ordinal).ToArray();
            Assert.AreEqual(pages, files.Length);
            for (int page = 0; page < pages; ++page)
                CheckPage(new PpmImage(files[page]), layout, page, Math.Min(layout.PerPage, count - page * layout.PerPage));
        }

        // Each pixel whose centre lies well inside a picture shows that picture's colour; each
        // well outside every picture is white.
        static void CheckPage(PpmImage image, PdfLayout layout, int page, int onPage)
        {
            Assert.AreEqual((int)Math.Round(layout.PageWidth / PointsPerPixel), image.Width);
            Assert.AreEqual((int)Math.Round(layout.PageHeight / PointsPerPixel), image.Height);
            List<string> wrong = new List<string>();
            for (int py = 0; py < image.Height; ++py)
            {
                for (int px = 0; px < image.Width; ++px)
                {
                    double x = (px + 0.5) * PointsPerPixel;
                    double y = layout.PageHeight - (py + 0.5) * PointsPerPixel;
                    Color32 expected;
                    if (!Expected(layout, page, onPage, x, y, out expected))
                        continue;
                    if (!image.Near(px, py, expected.r, expected.g, expected.b, Tolerance))
                        wrong.Add(string.Format("({0}, {1}) is {2} {3} {4}, not {5}", px, py, image.Channel(px, py, 0), image.Channel(px, py, 1), image.Channel(px, py, 2), expected));
                }
            }
            Assert.IsEmpty(wrong.Take(5).ToArray(), "page " + (page + 1) + ": " + wrong.Count + " pixels differ");
        }

        // False for points within the edge band of a picture.
        static bool Expected(PdfLayout layout, int page, int onPage, double x, double y, out Color32 colour)
        {
            colour = new Color32(255, 255, 255, 255);
            for (int cell = 0; cell < onPage; ++cell)
            {
                double left = layout.Corners[cell, 0], bottom = layout.Corners[cell, 1];
                double right = left + layout.ImageWidth, top = bottom + layout.ImageHeight;
                if (x < left - EdgeBand || x > right + EdgeBand || y < bottom - EdgeBand || y > top + EdgeBand)
                    continue;
                if (x < left + EdgeBand || x > right - EdgeBand || y < bottom + EdgeBand || y > top - EdgeBand)
                    return false;
                colour = colours[page * layout.PerPage + cell];
                return true;
            }
            return true;
        }
    }
}
