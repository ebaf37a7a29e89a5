using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Runtime.InteropServices;
using AppExport;
using AppEdit;
using AppExportTests;
using AppMovie;
using AppMovieTests;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppPdfTests
{
    // The creator over the project's managers and a frame scene of its own: a panel with the
    // picture widget filling a 64 x 36 target (the creator gives it the adjustment material),
    // drawn by an orthographic camera one unit a pixel (llvmpipe). Frames are flat colours, so
    // each page cell must show its frame's colour, or its adjusted colour.
    [TestFixture]
    public class PdfCreatorTests : ManagerFixture
    {
        const int Width = 64, Height = 36;
        // A flat colour through the widget shader, a JPEG of quality 75 and poppler's rendering.
        const int Tolerance = 12;
        static readonly Color32[] colours =
        {
            new Color32(200, 30, 30, 255), new Color32(30, 160, 30, 255), new Color32(30, 30, 200, 255),
            new Color32(200, 200, 30, 255), new Color32(200, 30, 200, 255),
        };

        readonly List<GameObject> scene = new List<GameObject>();
        readonly List<float> reports = new List<float>();
        readonly List<string> messages = new List<string>();
        RenderTexture target;
        PDFCreator creator;
        string work;

        [TestFixtureSetUp]
        public void StartGraphics()
        {
            Assert.IsTrue(Engine.StartGraphics(16, 16), "the headless OpenGL ES device");
            Assert.AreEqual("", Engine.LoadShaders("../../../edit/Tests/Shaders"));
        }

        [SetUp]
        public void MakeFrameScene()
        {
            foreach (Type type in new[] { typeof(PDFCreator), typeof(TextFieldManager), typeof(UITexture), typeof(UILabel), typeof(UIPanel), typeof(UIWidget) })
                Engine.EnsureScriptAsset(type);
            reports.Clear();
            messages.Clear();
            work = Path.Combine(folder, "work");
            Directory.CreateDirectory(work);
            target = new RenderTexture(Width, Height, 24);
            GameObject root = Made("frame scene");
            UIPanel panel = (UIPanel)Engine.AddScriptComponent(root, typeof(UIPanel));
            GameObject cameraObject = Child(root, "render camera");
            Camera camera = cameraObject.AddComponent<Camera>();
            cameraObject.transform.position = new Vector3(0f, 0f, -10f);
            camera.orthographic = true;
            camera.orthographicSize = Height / 2;
            camera.nearClipPlane = 0.1f;
            camera.farClipPlane = 100f;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            camera.targetTexture = target;
            UITexture picture = (UITexture)Engine.AddScriptComponent(Child(root, "picture"), typeof(UITexture));
            picture.SetDimensions(Width, Height);
            Engine.AddScriptComponent(Made("text fields"), typeof(TextFieldManager));
            creator = MakeCreator(camera, picture, panel, (UILabel)Engine.AddScriptComponent(Child(root, "number"), typeof(UILabel)),
                                  (UILabel)Engine.AddScriptComponent(Child(root, "header"), typeof(UILabel)),
                                  (UILabel)Engine.AddScriptComponent(Child(root, "body"), typeof(UILabel)));
            Engine.UseMemoryDownloads(true);
        }

        PDFCreator MakeCreator(Camera camera, UITexture picture, UIPanel panel, UILabel number, UILabel header, UILabel body)
        {
            PDFCreator made = (PDFCreator)Engine.AddScriptComponent(Made("creator"), typeof(PDFCreator));
            made.renderTexture = target;
            made.renderCamera = camera;
            made.pictureTexture = picture;
            made.framePanel = panel;
            made.frameNumberLabel = number;
            made.creditsHeaderLabel = header;
            made.creditsBodyLabel = body;
            made.ProgressUpdated += (progress, message) => { reports.Add(progress); messages.Add(message); };
            return made;
        }

        // A new creator on the same frame scene, as each opening of the render screen has.
        void ReplaceCreator()
        {
            PDFCreator old = creator;
            creator = MakeCreator(old.renderCamera, old.pictureTexture, old.framePanel, old.frameNumberLabel, old.creditsHeaderLabel, old.creditsBodyLabel);
            Engine.DestroyImmediate(old.gameObject.GetInstanceID());
        }

        [TearDown]
        public void DestroyFrameScene()
        {
            Engine.UseMemoryDownloads(false);
            foreach (GameObject made in scene)
            {
                if (made != null)
                    Engine.DestroyImmediate(made.GetInstanceID());
            }
            scene.Clear();
            UIDrawCall.ReleaseAll();
            Object.DestroyImmediate(target);
        }

        GameObject Made(string name)
        {
            GameObject made = Engine.CreateGameObject(name);
            scene.Add(made);
            return made;
        }

        static GameObject Child(GameObject parent, string name)
        {
            GameObject child = new GameObject(name);
            Engine.SetParentOfGameObject(child, parent);
            return child;
        }

        static Texture2D Flat(Color32 colour, int width = Width, int height = Height)
        {
            Texture2D texture = new Texture2D(width, height, TextureFormat.RGB24, false);
            texture.SetPixels32(Enumerable.Repeat(colour, width * height).ToArray());
            texture.Apply();
            return texture;
        }

        // A movie of flat-colour frames, their files served under their local-file addresses.
        MovieSave MovieOf(int count)
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            MovieSave movie = movies.SelectedMovie;
            for (int i = 0; i < count; ++i)
            {
                Texture2D picture = Flat(colours[i]);
                Run(movies.InternalCreateFrame(movie, string.Empty, picture, null, false, null));
                Object.DestroyImmediate(picture);
            }
            Serve(movie);
            return movie;
        }

        void Serve(MovieSave movie)
        {
            foreach (int id in movie.FrameIdList)
            {
                string frameFolder = FrameManager.GetFolderPath(movie.Id, id);
                if (!Directory.Exists(frameFolder))
                    continue;
                foreach (string file in Directory.GetFiles(frameFolder))
                    Engine.ServeDownload(AppMovie.MovieFiles.LocalFileUrl(file), File.ReadAllBytes(file));
            }
        }

        void Export(MovieSave movie, EImageDistribution layout)
        {
            creator.Create(movie, layout);
            Until(() => reports.Count > 0 && (reports.Last() >= 1f || reports.Last() < 0f), "the export's last report");
        }

        // The widgets' once-a-frame work reads the time manager's frame: it moves with each frame.
        static void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                Engine.StepTimeFrames(1, 0.1f);
                Engine.RunScriptFrames(1, 0.1f);
            }
        }

        static void Until(Func<bool> condition, string what)
        {
            Assert.IsTrue(Engine.FramesUntil(condition, () => Frames(1)), what);
        }

        static string Read(string path) { return PdfReading.Text(File.ReadAllBytes(path)); }

        void CheckLeftovers(MovieSave movie)
        {
            Assert.IsFalse(File.Exists(creator.WriteImagePath), "the picture file is gone");
            Assert.IsFalse(File.Exists(creator.GetFilePath(true)), "the temporary PDF is gone");
        }

        [Test]
        public void EachValidFrameBecomesAPictureOfItsColourAndTheProgressEndsAtOne()
        {
            MovieSave movie = MovieOf(5);
            // A frame whose record is gone is not in the valid list: its colour must not appear.
            File.Delete(FrameManager.GetFrameFilePath(movie.FrameIdList[2]));
            Color32[] shown = { colours[0], colours[1], colours[3], colours[4] };
            Export(movie, EImageDistribution.TWO_BY_TWO);

            CollectionAssert.AreEqual(new[] { 0.2f, 0.4f, 0.6f, 0.8f, 1f }, reports);
            Assert.AreEqual(4, creator.renderedFrameCount);
            string path = PDFCreator.GetPDFExportPath(movie.Id);
            Assert.AreEqual(path, creator.GetFilePath(false));
            CheckLeftovers(movie);
            Assert.IsTrue(movies.LoadMovieById(movie.Id).IsPDFExported);

            ToolRun check = new ToolRun("qpdf", "--check " + path);
            Assert.AreEqual(0, check.ExitCode, check.Output + check.Errors);
            Assert.AreEqual("", check.Errors, "no warnings");
            ToolRun info = new ToolRun("pdfinfo", path);
            StringAssert.Contains("Pages:", info.Output);
            StringAssert.IsMatch("Pages:\\s+1\\n", info.Output);
            StringAssert.IsMatch("Title:\\s+Film\\n", info.Output);
            StringAssert.IsMatch("Author:\\s+Moi\\n", info.Output);

            List<PdfReading.Placement> cells = PdfReading.Placements(Read(path));
            Assert.AreEqual(4, cells.Count);
            string prefix = Path.Combine(work, "page");
            ToolRun render = new ToolRun("pdftoppm", "-r 36 " + path + " " + prefix);
            Assert.AreEqual(0, render.ExitCode, render.Errors);
            PpmImage page = new PpmImage(Directory.GetFiles(work, "page-*.ppm").Single());
            for (int i = 0; i < cells.Count; ++i)
            {
                // 36 dpi: one pixel is two points; PDF's y grows upwards.
                int x = (cells[i].X + cells[i].Width / 2) / 2, y = page.Height - (cells[i].Y + cells[i].Height / 2) / 2;
                Assert.IsTrue(page.Near(x, y, shown[i].r, shown[i].g, shown[i].b, Tolerance),
                    "cell " + i + " is " + page.Channel(x, y, 0) + " " + page.Channel(x, y, 1) + " " + page.Channel(x, y, 2));
            }
        }

        // Two frames of one colour, the second with its brightness changed: the first goes in as
        // its stored picture, the second is drawn through the adjustment material, captured and
        // shows otherwise on its page.
        [Test]
        public void AFramesAdjustmentsReachItsCapture()
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            MovieSave movie = movies.SelectedMovie;
            for (int i = 0; i < 2; ++i)
            {
                Texture2D picture = Flat(colours[0]);
                Run(movies.InternalCreateFrame(movie, string.Empty, picture, null, false, null));
                Object.DestroyImmediate(picture);
            }
            FrameSave adjusted = frames.LoadFrameById(movie.FrameIdList[1]);
            adjusted.Brightness = 0.5f;
            frames.Save(adjusted);
            Serve(movie);
            List<Color32> captured = new List<Color32>();
            creator.ProgressUpdated += (progress, message) => { if (progress < 1f) captured.Add(creator.captureTexture.GetPixels32()[Width * Height / 2 + Width / 2]); };
            Export(movie, EImageDistribution.TWO_BY_TWO);
            Assert.AreEqual(2, captured.Count);
            Assert.AreEqual(2, creator.renderedFrameCount);
            Color32 dimmed = captured[1];
            Assert.IsFalse(Math.Abs(dimmed.r - colours[0].r) <= Tolerance && Math.Abs(dimmed.g - colours[0].g) <= Tolerance, "the capture is adjusted: " + dimmed);
            List<Color32> cells = CellColours(PDFCreator.GetPDFExportPath(movie.Id));
            Assert.AreEqual(2, cells.Count);
            Assert.IsTrue(Near(cells[0], colours[0]), "the plain page " + cells[0]);
            Assert.IsTrue(Near(cells[1], dimmed), "the adjusted page shows the capture " + cells[1] + ", not " + dimmed);
        }

        static bool Near(Color32 a, Color32 b)
        {
            return Math.Abs(a.r - b.r) <= Tolerance && Math.Abs(a.g - b.g) <= Tolerance && Math.Abs(a.b - b.b) <= Tolerance;
        }

        // The colour at the middle of each picture of a one-page document, as poppler draws it.
        List<Color32> CellColours(string path)
        {
            List<PdfReading.Placement> cells = PdfReading.Placements(Read(path));
            string prefix = Path.Combine(work, "cells");
            ToolRun render = new ToolRun("pdftoppm", "-r 36 " + path + " " + prefix);
            Assert.AreEqual(0, render.ExitCode, render.Errors);
            PpmImage page = new PpmImage(Directory.GetFiles(work, "cells-*.ppm").Single());
            List<Color32> shown = new List<Color32>();
            foreach (PdfReading.Placement cell in cells)
            {
                // 36 dpi: one pixel is two points; PDF's y grows upwards.
                int x = (cell.X + cell.Width / 2) / 2, y = page.Height - (cell.Y + cell.Height / 2) / 2;
                shown.Add(new Color32((byte)page.Channel(x, y, 0), (byte)page.Channel(x, y, 1), (byte)page.Channel(x, y, 2), 255));
            }
            return shown;
        }

        // The JPEG streams of the document in order, as pdfimages takes them out unchanged.
        List<byte[]> Pictures(string path, string name = "picture")
        {
            string prefix = Path.Combine(work, name);
            ToolRun take = new ToolRun("pdfimages", "-j " + path + " " + prefix);
            Assert.AreEqual(0, take.ExitCode, take.Errors);
            return Directory.GetFiles(work, name + "-*.jpg").OrderBy(file => file, StringComparer.Ordinal).Select(File.ReadAllBytes).ToList();
        }

        // One frame of a flat colour added to the movie, dressed as named.
        void AddFrame(MovieSave movie, Color32 colour, string dressing)
        {
            Texture2D picture = Flat(colour);
            Run(movies.InternalCreateFrame(movie, string.Empty, picture, null, false, null));
            Object.DestroyImmediate(picture);
            FrameSave frame = frames.LoadFrameById(movie.FrameIdList.Last());
            if (dressing == "brighter")
                frame.Brightness = 1.6f;
            if (dressing == "darker")
                frame.Brightness = 0.4f;
            if (dressing == "hue turned")
                frame.Hue = 0.3f;
            if (dressing == "grey")
                frame.Saturation = 0f;
            if (dressing == "text card")
                frame.TextList.Add(new TextData { Text = "Hello" });
            frames.Save(frame);
        }

        static readonly string[] dressings = { "plain", "brighter", "hue turned", "grey", "text card", "darker" };

        // Pages whose look changes from one to the next (picture, adjustments, cards), most of
        // them drawn within one displayed frame: each page shows what its frame shows alone in a
        // movie of its own, whose only frame waits its displayed frames.
        [Test]
        public void EachPageOfABatchShowsItsFrameAsItShowsAlone()
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            MovieSave movie = movies.SelectedMovie;
            for (int i = 0; i < dressings.Length; ++i)
                AddFrame(movie, colours[i % colours.Length], dressings[i]);
            Serve(movie);
            List<int> shownIn = new List<int>();
            creator.ProgressUpdated += (progress, message) => shownIn.Add(Time.frameCount);
            creator.pageBudget = float.MaxValue;
            Export(movie, EImageDistribution.TWO_BY_THREE);
            Assert.AreEqual(dressings.Length + 1, reports.Count, string.Join(" ", reports));
            Assert.AreEqual(1f, reports.Last());
            // The first drawn page waits for the scene to start, the card's page and the one
            // after it for the cards; the adjusted pages between come in the first drawn one's.
            Assert.AreEqual(shownIn[1], shownIn[2], "the hue page without a displayed frame of its own");
            Assert.AreEqual(shownIn[1], shownIn[3], "the grey page without a displayed frame of its own");
            List<byte[]> batch = Pictures(PDFCreator.GetPDFExportPath(movie.Id), "batch");
            Assert.AreEqual(dressings.Length, batch.Count);

            for (int i = 0; i < dressings.Length; ++i)
            {
                reports.Clear();
                projects.CreateMovie("Alone " + i, "Moi", 0, 0);
                MovieSave alone = movies.SelectedMovie;
                AddFrame(alone, colours[i % colours.Length], dressings[i]);
                Serve(alone);
                Export(alone, EImageDistribution.ONE_BY_ONE);
                CollectionAssert.AreEqual(new[] { 0.5f, 1f }, reports);
                byte[] single = Pictures(PDFCreator.GetPDFExportPath(alone.Id), "alone" + i).Single();
                Assert.IsTrue(single.SequenceEqual(batch[i]), "page " + i + " (" + dressings[i] + ") as its frame alone: " + Difference(single, batch[i]));
            }
        }

        // What the render screen loads while the layout is picked changes nothing in the PDF,
        // whether the first page shows a packaged poster, goes in as its stored file (read on the
        // read-ahead's thread) or is drawn from its file (into the texture made ahead): each new
        // screen's export after Prepare gives the pages of the export made without it, and one
        // prepared and then reordered before the tap (the first frame now last, its picture's
        // read under way) gives the pages in the new order.
        [TestCase("packaged poster")]
        [TestCase("stored picture")]
        [TestCase("drawn picture")]
        public void APreparedExportMakesThePagesOfAnUnpreparedOne(string firstPage)
        {
            Texture2D poster = Flat(new Color32(250, 140, 20, 255));
            Engine.AddResource("Posters/Sunrise", poster);
            try
            {
                projects.CreateMovie("Film", "Moi", 0, 0);
                MovieSave movie = movies.SelectedMovie;
                if (firstPage == "packaged poster")
                    Run(movies.InternalCreateFrame(movie, "Posters/Sunrise", null, null, true, null));
                else
                    AddFrame(movie, colours[colours.Length - 1], firstPage == "drawn picture" ? "brighter" : "plain");
                for (int i = 0; i < dressings.Length; ++i)
                    AddFrame(movie, colours[i % colours.Length], dressings[i]);
                Serve(movie);
                Export(movie, EImageDistribution.TWO_BY_THREE);
                List<byte[]> unprepared = Pictures(PDFCreator.GetPDFExportPath(movie.Id), "unprepared");
                Assert.AreEqual(dressings.Length + 1, unprepared.Count);
                if (firstPage == "stored picture")
                    Assert.IsTrue(unprepared[0].SequenceEqual(File.ReadAllBytes(FrameManager.GetFilePath(movie.Id, movie.FrameIdList[0], false, false))),
                                  "the first page goes in as its stored file");

                ReplaceCreator();
                reports.Clear();
                creator.Prepare(movie);
                Assert.IsTrue(target.IsCreated(), "the render target is made while the layout is picked");
                Frames(2);
                Export(movie, EImageDistribution.TWO_BY_THREE);
                Assert.AreEqual(1f, reports.Last());
                List<byte[]> prepared = Pictures(PDFCreator.GetPDFExportPath(movie.Id), "prepared");
                Assert.AreEqual(unprepared.Count, prepared.Count);
                for (int i = 0; i < prepared.Count; ++i)
                    Assert.IsTrue(prepared[i].SequenceEqual(unprepared[i]), "page " + i + " after Prepare: " + Difference(prepared[i], unprepared[i]));

                ReplaceCreator();
                reports.Clear();
                creator.Prepare(movie);
                int first = movie.FrameIdList[0];
                movie.FrameIdList.RemoveAt(0);
                movie.FrameIdList.Add(first);
                Export(movie, EImageDistribution.TWO_BY_THREE);
                Assert.AreEqual(1f, reports.Last());
                List<byte[]> reordered = Pictures(PDFCreator.GetPDFExportPath(movie.Id), "reordered");
                Assert.AreEqual(unprepared.Count, reordered.Count);
                for (int i = 0; i < reordered.Count; ++i)
                {
                    byte[] expected = unprepared[(i + 1) % unprepared.Count];
                    Assert.IsTrue(reordered[i].SequenceEqual(expected), "page " + i + " of the new order: " + Difference(reordered[i], expected));
                }
                CheckLeftovers(movie);
            }
            finally
            {
                Engine.ClearResources();
                Object.DestroyImmediate(poster);
            }
        }

        // The largest channel difference of two pictures of one size, for the failure's text.
        static string Difference(byte[] a, byte[] b)
        {
            Texture2D first = new Texture2D(2, 2), second = new Texture2D(2, 2);
            first.LoadImage(a);
            second.LoadImage(b);
            Color32[] p = first.GetPixels32(), q = second.GetPixels32();
            int most = 0;
            for (int i = 0; i < Math.Min(p.Length, q.Length); ++i)
                most = Math.Max(most, Math.Max(Math.Abs(p[i].r - q[i].r), Math.Max(Math.Abs(p[i].g - q[i].g), Math.Abs(p[i].b - q[i].b))));
            string text = first.width + "x" + first.height + " against " + second.width + "x" + second.height + ", at most " + most + " apart";
            Object.DestroyImmediate(first);
            Object.DestroyImmediate(second);
            return text;
        }

        // Only a frame whose page would show its stored picture unchanged goes in as that file's
        // bytes; anything over or on the picture, or a picture the capture would scale, is drawn
        // and encoded once. Each page shows its frame's colour either way.
        [TestCase("plain", true)]
        [TestCase("adjusted", false)]
        [TestCase("text card", false)]
        [TestCase("filtered movie", false)]
        [TestCase("imported, under the movie's filter", true)]
        [TestCase("smaller picture", false)]
        public void OnlyAFrameShowingItsPictureUnchangedGoesInAsItIsStored(string dressing, bool asStored)
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            MovieSave movie = movies.SelectedMovie;
            Texture2D picture = dressing == "smaller picture" ? Flat(colours[2], Width / 2, Height / 2) : Flat(colours[2]);
            Run(movies.InternalCreateFrame(movie, string.Empty, picture, null, false, null));
            Object.DestroyImmediate(picture);
            FrameSave frame = frames.LoadFrameById(movie.FrameIdList[0]);
            if (dressing == "adjusted")
                frame.Hue = 0.25f;
            if (dressing == "text card")
                frame.TextList.Add(new TextData { Text = "Hello" });
            if (dressing.StartsWith("imported"))
                frame.IsImported = true;
            if (dressing == "filtered movie" || dressing.StartsWith("imported"))
                movie.Filter = (int)EFilterType.Sepia;
            frames.Save(frame);
            // A comment in the stored file marks its bytes: a flat colour drawn and encoded again
            // can come out as the same JPEG.
            string stored = FrameManager.GetFilePath(movie.Id, frame.Id, false, false);
            byte[] original = File.ReadAllBytes(stored);
            byte[] comment = { 0xFF, 0xFE, 0x00, 0x08, (byte)'f', (byte)'i', (byte)'l', (byte)'e', (byte)'!', (byte)'!' };
            File.WriteAllBytes(stored, original.Take(2).Concat(comment).Concat(original.Skip(2)).ToArray());
            Serve(movie);
            Export(movie, EImageDistribution.ONE_BY_ONE);

            CollectionAssert.AreEqual(new[] { 0.5f, 1f }, reports);
            Assert.AreEqual(1, creator.renderedFrameCount);
            byte[] file = File.ReadAllBytes(stored);
            List<byte[]> pictures = Pictures(PDFCreator.GetPDFExportPath(movie.Id));
            Assert.AreEqual(1, pictures.Count);
            Assert.AreEqual(asStored, file.SequenceEqual(pictures[0]), "the page's JPEG is the stored file");
            JpegInfo header = ExifReader.ReadJpeg(pictures[0], string.Empty);
            Assert.AreEqual(new[] { Width, Height }, new[] { header.Width, header.Height }, "the picture at the capture's size");
            if (dressing != "adjusted")
            {
                Color32 cell = CellColours(PDFCreator.GetPDFExportPath(movie.Id))[0];
                Assert.IsTrue(Near(cell, colours[2]), "the page shows the frame's colour: " + cell);
            }
            CheckLeftovers(movie);
        }

        // A stored picture whose frame header reads as a plain colour JPEG of the capture's size
        // but whose body does not decode (here its scan names a component the frame does not
        // have) is not embedded as it is: its page is drawn, and shows the placeholder, as the
        // page of a picture that is no JPEG at all does. The first frame is judged on its own,
        // the third after being read ahead.
        [Test]
        public void AStoredPictureThatDoesNotDecodeIsDrawnAsThePlaceholder()
        {
            MovieSave movie = MovieOf(3);
            List<byte[]> files = new List<byte[]>();
            for (int i = 0; i < 3; ++i)
            {
                string stored = FrameManager.GetFilePath(movie.Id, movie.FrameIdList[i], false, false);
                byte[] bytes = File.ReadAllBytes(stored);
                if (i == 1)
                {
                    bytes = System.Text.Encoding.ASCII.GetBytes("not a picture at all, only words");
                }
                else
                {
                    int scan = Enumerable.Range(2, bytes.Length - 8).First(at => bytes[at] == 0xFF && bytes[at + 1] == 0xDA);
                    bytes[scan + 5] = 0x63;
                    JpegInfo header = ExifReader.ReadJpeg(bytes, string.Empty);
                    Assert.IsTrue(header.IsValid && header.IsColor && header.Width == Width && header.Height == Height, "the damaged file's header is whole");
                }
                File.WriteAllBytes(stored, bytes);
                files.Add(bytes);
            }
            Serve(movie);
            Export(movie, EImageDistribution.TWO_BY_TWO);

            Assert.AreEqual(1f, reports.Last());
            Assert.AreEqual(3, creator.renderedFrameCount);
            List<byte[]> pictures = Pictures(PDFCreator.GetPDFExportPath(movie.Id));
            Assert.AreEqual(3, pictures.Count);
            for (int i = 0; i < 3; ++i)
            {
                Assert.IsFalse(files[i].SequenceEqual(pictures[i]), "page " + i + " is drawn, not its stored file");
                JpegInfo header = ExifReader.ReadJpeg(pictures[i], string.Empty);
                Assert.AreEqual(new[] { Width, Height }, new[] { header.Width, header.Height }, "page " + i + " at the capture's size");
            }
            List<Color32> cells = CellColours(PDFCreator.GetPDFExportPath(movie.Id));
            Assert.AreEqual(3, cells.Count);
            Assert.IsTrue(Near(cells[0], cells[1]) && Near(cells[2], cells[1]), "each page shows the placeholder: " + string.Join(" ", cells));
            Assert.IsFalse(Near(cells[0], colours[0]), "the first page does not show the stored colour " + cells[0]);
            CheckLeftovers(movie);
        }

        // A poster is a packaged picture, shared by every screen for the whole run; the frames
        // after it are the movie's own files, put on their pages as stored. Two PDFs in two
        // layouts and then the movie, one after the other as a child makes them: each shows the
        // poster, and the poster still loads as the editor loads it.
        [Test]
        public void APosterSurvivesTwoPdfsAndTheMovieAfterThem()
        {
            Color32 posterColour = new Color32(250, 140, 20, 255);
            Texture2D poster = Flat(posterColour);
            Engine.AddResource("Posters/Sunrise", poster);
            GameObject screen = null;
            try
            {
                projects.CreateMovie("Film", "Moi", 0, 0);
                MovieSave movie = movies.SelectedMovie;
                Run(movies.InternalCreateFrame(movie, "Posters/Sunrise", null, null, true, null));
                for (int i = 0; i < 3; ++i)
                {
                    Texture2D picture = Flat(colours[i]);
                    Run(movies.InternalCreateFrame(movie, string.Empty, picture, null, false, null));
                    Object.DestroyImmediate(picture);
                }
                // One video frame each: the movie holds one picture of each frame.
                foreach (int id in movie.FrameIdList)
                {
                    FrameSave frame = frames.LoadFrameById(id);
                    frame.Duration = 1;
                    frames.Save(frame);
                }
                Serve(movie);
                foreach (EImageDistribution layout in new[] { EImageDistribution.TWO_BY_TWO, EImageDistribution.TWO_BY_THREE })
                {
                    reports.Clear();
                    Export(movie, layout);
                    Assert.AreEqual(1f, reports.Last(), layout + ": the PDF is made");
                    List<Color32> cells = CellColours(PDFCreator.GetPDFExportPath(movie.Id));
                    Assert.AreEqual(4, cells.Count, layout.ToString());
                    Assert.IsTrue(Near(cells[0], posterColour), layout + ": the first page shows the poster, not " + cells[0]);
                    for (int i = 1; i < 4; ++i)
                        Assert.IsTrue(Near(cells[i], colours[i - 1]), layout + ": picture " + i + " is " + cells[i]);
                }
                Assert.IsTrue(poster != null, "the packaged poster is still there");

                // The movie, on the same frame scene, through the recording plug-in.
                Engine.EnsureScriptAsset(typeof(AvFoundationManager));
                Engine.EnsureScriptAsset(typeof(AVFVideoEncodingManager));
                screen = Made("render screen");
                AvFoundationManager encoder = (AvFoundationManager)Engine.AddScriptComponent(screen, typeof(AvFoundationManager));
                RecordingPlugin plugin = new RecordingPlugin();
                encoder.plugin = plugin;
                encoder.isInitialized = true;
                AVFVideoEncodingManager exporter = (AVFVideoEncodingManager)Engine.AddScriptComponent(screen, typeof(AVFVideoEncodingManager));
                exporter.renderTexture = target;
                exporter.renderCamera = creator.renderCamera;
                exporter.pictureTexture = creator.pictureTexture;
                exporter.framePanel = creator.framePanel;
                exporter.textFieldParent = Child(screen, "text fields");
                exporter.movie = movie;
                Frames(1);
                bool encoded = false;
                exporter.StartCoroutine(Then(exporter.EncodeVideoFrame(), () => encoded = true));
                Until(() => encoded, "the movie's pictures are encoded");
                Assert.AreEqual(4, plugin.VideoFrames.Count);
                for (int i = 0; i < 4; ++i)
                    Assert.IsTrue(Near(Middle(plugin.VideoFrames[i]), i == 0 ? posterColour : colours[i - 1]), "the movie's picture " + i + " is " + Middle(plugin.VideoFrames[i]));

                // The editor reads the poster's picture again, as it opens on it.
                Texture2D shown = null;
                Run(frames.LoadFrameTexture(frames.LoadFrameById(movie.FrameIdList[0]), texture => shown = texture, false));
                Assert.AreSame(poster, shown, "the poster loads as the packaged picture");
                Assert.AreEqual(posterColour, shown.GetPixels32()[0]);
            }
            finally
            {
                if (screen != null)
                    Engine.DestroyImmediate(screen.GetInstanceID());
                Engine.ClearResources();
                if (poster != null)
                    Object.DestroyImmediate(poster);
            }
        }

        // The colour in the middle of a packed RGB frame of the capture's size.
        static Color32 Middle(byte[] rgb)
        {
            int at = ((Height / 2) * Width + Width / 2) * 3;
            return new Color32(rgb[at], rgb[at + 1], rgb[at + 2], 255);
        }

        static System.Collections.IEnumerator Then(System.Collections.IEnumerator routine, Action after)
        {
            while (routine.MoveNext())
                yield return routine.Current;
            after();
        }

        [Test]
        public void AMovieWithoutFramesReportsOnlyOneAndWritesNoPage()
        {
            MovieSave movie = MovieOf(0);
            Export(movie, EImageDistribution.ONE_BY_ONE);
            CollectionAssert.AreEqual(new[] { 1f }, reports);
            ToolRun pages = new ToolRun("qpdf", "--show-npages " + PDFCreator.GetPDFExportPath(movie.Id));
            Assert.AreEqual("0", pages.Output.Trim(), pages.Errors);
            CheckLeftovers(movie);
        }

        [Test]
        public void CreditsFramesArePagesOfTheDocumentAndShowTheirLines()
        {
            MovieSave movie = MovieOf(1);
            movie.CreditEntries[1].IsInUse = true;
            movie.CreditEntries[1].Text = "Léa";
            Run(movies.GenerateCreditsFrames(movie.Id, false));
            Assert.AreEqual(2, movie.FrameIdList.Count);
            List<string> headers = new List<string>();
            creator.ProgressUpdated += (progress, message) => headers.Add(creator.creditsHeaderLabel.text + "|" + creator.creditsBodyLabel.text);
            Export(movie, EImageDistribution.ONE_BY_TWO);
            CollectionAssert.AreEqual(new[] { 1f / 3, 2f / 3, 1f }, reports);
            Assert.AreEqual(movie.CreditEntries[0].Text + "|Léa", headers[1]);
            Assert.AreEqual(2, PdfReading.Placements(Read(PDFCreator.GetPDFExportPath(movie.Id))).Count);
        }

        // The temporary PDF cannot be written (a folder holds its name): the export ends with
        // the failure, the older PDF stays as it was and nothing of the new one is left.
        [Test]
        public void AWriteErrorEndsTheExportWithTheFailureAndKeepsTheOlderPdf()
        {
            MovieSave movie = MovieOf(2);
            string path = PDFCreator.GetPDFExportPath(movie.Id);
            File.WriteAllText(path, "older");
            creator.movie = movie;
            Directory.CreateDirectory(creator.GetFilePath(true));
            Export(movie, EImageDistribution.TWO_BY_TWO);
            CollectionAssert.AreEqual(new[] { -1f }, reports);
            Assert.AreEqual(PdfExportTexts.PdfNotWritten, messages.Last());
            Assert.AreEqual("older", File.ReadAllText(path));
            Assert.IsFalse(File.Exists(creator.GetFilePath(true)));
            Assert.IsFalse(File.Exists(creator.WriteImagePath));
            Assert.IsFalse(movies.LoadMovieById(movie.Id).IsPDFExported);
        }

        // An exception while a frame is re-created ends the export with the failure: the screen
        // is not left waiting, the older PDF stays and nothing of the new one is left.
        [Test]
        public void AnExceptionInAFrameEndsTheExportWithTheFailure()
        {
            MovieSave movie = MovieOf(3);
            // Frames with a text card each: they are re-created, through the frame look.
            foreach (int id in movie.FrameIdList)
            {
                FrameSave frame = frames.LoadFrameById(id);
                frame.TextList.Add(new TextData { Text = "Hello" });
                frames.Save(frame);
            }
            string path = PDFCreator.GetPDFExportPath(movie.Id);
            File.WriteAllText(path, "older");
            creator.textFieldParent = Made("text field parent");
            creator.frameLook = new ThrowingFrameLook();
            Export(movie, EImageDistribution.TWO_BY_TWO);
            Assert.AreEqual(-1f, reports.Last());
            Assert.AreEqual(1, reports.Count(r => r < 0f));
            Assert.AreEqual(PdfExportTexts.PdfNotMade, messages.Last());
            Assert.AreEqual("older", File.ReadAllText(path));
            CheckLeftovers(movie);
            Frames(3);
            Assert.AreEqual(1, reports.Count(r => r < 0f), "one report only");
        }

        // The new PDF takes the final name by a rename: a second name of the older file (a
        // reader holding it) still shows the older bytes, which a copy in place would overwrite.
        [Test]
        public void TheNewPdfReplacesTheOlderByRenameNotByCopyingOverIt()
        {
            MovieSave movie = MovieOf(1);
            string path = PDFCreator.GetPDFExportPath(movie.Id);
            File.WriteAllText(path, "older");
            string held = Path.Combine(work, "held.pdf");
            Assert.AreEqual(0, new ToolRun("ln", path + " " + held).ExitCode);
            Export(movie, EImageDistribution.ONE_BY_ONE);
            CollectionAssert.AreEqual(new[] { 0.5f, 1f }, reports);
            Assert.AreEqual("older", File.ReadAllText(held));
            StringAssert.StartsWith("%PDF-1.4", File.ReadAllText(path));
        }

        [DllImport("libc", SetLastError = true)]
        static extern int readlink(string path, byte[] buffer, int size);

        // How many descriptors of this process are open on the file at `path`, removed or not.
        static int DescriptorsOn(string path)
        {
            string full = Path.GetFullPath(path);
            byte[] target = new byte[4096];
            int count = 0;
            foreach (string descriptor in Directory.GetFileSystemEntries("/proc/self/fd"))
            {
                int length = readlink(descriptor, target, target.Length);
                if (length <= 0)
                    continue;
                string opened = System.Text.Encoding.UTF8.GetString(target, 0, length);
                if (opened == full || opened == full + " (deleted)")
                    ++count;
            }
            return count;
        }

        // The temporary PDF is neither left on the disk nor held open by the process.
        [Test]
        public void ACancelledExportKeepsTheOlderPdfAndLeavesNoFile()
        {
            MovieSave movie = MovieOf(3);
            string path = PDFCreator.GetPDFExportPath(movie.Id);
            File.WriteAllText(path, "older");
            // Every page shown: the cancel comes between two pages.
            creator.pageBudget = 0f;
            creator.Create(movie, EImageDistribution.ONE_BY_ONE);
            Until(() => reports.Count == 1, "the first frame");
            string temporary = creator.GetFilePath(true);
            Assert.AreEqual(1, DescriptorsOn(temporary), "the document is open while it is written");
            creator.CancelRender();
            Assert.AreEqual(0, DescriptorsOn(temporary), "the cancelled document is closed");
            Frames(20);
            CollectionAssert.AreEqual(new[] { 0.25f }, reports, "no report after the cancel");
            Assert.AreEqual("older", File.ReadAllText(path));
            CheckLeftovers(movie);
        }

        // The creator's destruction while it renders cancels the export the same way.
        [Test]
        public void DestroyingTheCreatorWhileItRendersCancelsTheExport()
        {
            MovieSave movie = MovieOf(3);
            creator.pageBudget = 0f;
            creator.Create(movie, EImageDistribution.ONE_BY_ONE);
            Until(() => reports.Count == 1, "the first frame");
            string temporary = creator.GetFilePath(true);
            Object.DestroyImmediate(creator);
            Assert.AreEqual(0, DescriptorsOn(temporary), "the cancelled document is closed");
            Frames(20);
            Assert.AreEqual(1, reports.Count);
            Assert.IsFalse(File.Exists(PDFCreator.GetPDFExportPath(movie.Id)));
            CollectionAssert.IsEmpty(Directory.GetFiles(MovieManager.GetOutputFolder(movie.Id)), "no picture file, no temporary PDF");
        }
    }
}
