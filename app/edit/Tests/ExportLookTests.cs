using System.Collections.Generic;
using AppEdit;
using AppExport;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppEditTests
{
    // The export's frame scene dressed by editing's look: the picture under the frame's
    // adjustments, the filter layer drawing that picture under the movie's tint, the overlay, and
    // the frame's text cards under the export's text parent.
    [TestFixture]
    public class ExportLookTests : ScreenFixture
    {
        int movieId;

        [SetUp]
        public void MakeMovie()
        {
            GameObject prefab = Make("TextField");
            TextField field = Add<TextField>(prefab);
            field.label = Add<UILabel>(prefab);
            texts.TextFieldPrefab = Prefab("TextField", prefab);
            texts.Colors = new List<Color> { Color.white, Color.red };
            filters.Filters = new List<FilterEffectDefinition>
            {
                new FilterEffectDefinition { Type = EFilterType.Neutral, Shader = Shader.Find("Movie Filter Neutral") },
                new FilterEffectDefinition { Type = EFilterType.Sepia, Shader = Shader.Find("Movie Filter Sepia"), Texture = new RData("Filters", "Overlay1", typeof(Texture2D)) },
            };
            projects.CreateMovie("Film", "Moi", 0, 0);
            movieId = movies.SelectedMovieId;
        }

        FrameSave FrameWithCard()
        {
            FrameSave created = null;
            Run(Wait(movies.CreateFrame(movieId, "Frames/0", frame => created = frame, false, null)));
            FrameSave stored = frames.LoadFrameById(created.Id);
            stored.TextList.Add(new TextData { Text = "Bonjour", FontColor = 1 });
            stored.Brightness = 1.5f;
            stored.Contrast = 1.5f;
            stored.Hue = 0.25f;
            stored.Saturation = 0.5f;
            return stored;
        }

        static System.Collections.IEnumerator Wait(Coroutine routine) { yield return routine; }

        // A transparent overlay but for one opaque white pixel row at the top.
        Texture2D Overlay(int width, int height)
        {
            Texture2D texture = Keep(new Texture2D(width, height, TextureFormat.RGBA32, false));
            texture.filterMode = FilterMode.Point;
            Color32[] pixels = new Color32[width * height];
            for (int x = 0; x < width; ++x)
                pixels[(height - 1) * width + x] = new Color32(255, 255, 255, 255);
            texture.SetPixels32(pixels);
            texture.Apply();
            Engine.AddResource("Filters/Overlay1", texture);
            return texture;
        }

        [Test]
        public void AFrameWithAFilterAndATextCardIsDressedAsTheFrameViewShowsIt()
        {
            FrameSave frame = FrameWithCard();
            Texture2D picture = Ramps(32, 32);
            Texture2D overlayPicture = Overlay(32, 32);
            GameObject root = PanelRoot("frame scene");
            UITexture pictureWidget = View(root, "picture", picture, null, 0);
            UITexture filterWidget = View(root, "filter", picture, null, 1);
            filterWidget.mainTexture = null;
            UITexture overlay = View(root, "overlay", overlayPicture, null, 2);
            overlay.mainTexture = null;
            GameObject textParent = Make("text fields", root);

            IFrameLook look = EditingFrameLook.For(pictureWidget);
            Assert.IsInstanceOf<EditingFrameLook>(look);
            look.ClearAllTextFields();
            look.LoadFrameTextFields(frame.Id, textParent);
            look.RefreshAll();
            look.ApplyFilter((int)EFilterType.Sepia, filterWidget, overlay);
            look.SetAdjustments(pictureWidget.material, frame.Brightness, frame.Contrast, frame.Hue, frame.Saturation);
            Keep(pictureWidget.material);
            Keep(filterWidget.material);

            Assert.AreEqual(1, texts.TextFields.Count, "the frame's card");
            Assert.AreSame(textParent.transform, texts.TextFields[0].transform.parent);
            Assert.AreEqual("Bonjour", texts.TextFields[0].label.text);
            Assert.AreEqual(Color.red, texts.TextFields[0].label.color);
            Assert.AreEqual("Movie Filter Sepia", filterWidget.material.shader.name);
            Assert.AreSame(picture, filterWidget.mainTexture, "the layer draws the picture");
            Assert.AreSame(overlayPicture, overlay.mainTexture);
            Assert.AreEqual(EditTexts.AdjustShader, pictureWidget.material.shader.name);
            foreach (Material material in new[] { pictureWidget.material, filterWidget.material })
                Assert.AreEqual(0.25f, material.GetFloat(EditTexts.HueProperty), 1e-6f);

            // The card's label has no font here: the rendered frame is the picture's.
            Color32[] drawn = Render(root, 32, 32);
            Color32[] expected = FrameLook.Expected(picture.GetPixels32(), 1.5f, 1.5f, 0.25f, 0.5f, false, filterWidget.material.GetColor("_Tint"));
            for (int x = 0; x < 32; ++x)
                expected[31 * 32 + x] = new Color32(255, 255, 255, 255);
            Assert.LessOrEqual(LargestDifference(expected, drawn), 2);
            Assert.AreEqual("", CompareWithGolden(drawn, 32, 32, "export_look_sepia.png"));
        }

        [Test]
        public void AFilterOutsideTheTableDrawsTheNeutralLookAndResetLeavesNoCards()
        {
            FrameSave frame = FrameWithCard();
            GameObject root = PanelRoot("frame scene");
            UITexture pictureWidget = View(root, "picture", Ramps(4, 4), null, 0);
            UITexture filterWidget = View(root, "filter", Ramps(4, 4), null, 1);
            EditingFrameLook look = new EditingFrameLook(pictureWidget);
            look.LoadFrameTextFields(frame.Id, Make("text fields", root));
            look.ApplyFilter(42, filterWidget, null);
            Keep(pictureWidget.material);
            Keep(filterWidget.material);
            Assert.AreEqual(EditTexts.AdjustShader, filterWidget.material.shader.name, "the default definition has no shader of its own");
            look.Reset();
            Assert.AreEqual(0, texts.TextFields.Count);
        }

        [Test]
        public void TheExportTakesEditingsLookOnlyWhenEditingsManagersRun()
        {
            Assert.IsInstanceOf<EditingFrameLook>(EditingFrameLook.For(null), "filters and texts run");
            Object.DestroyImmediate(texts.gameObject);
            Assert.IsInstanceOf<EditingFrameLook>(EditingFrameLook.For(null), "the filter table alone");
            Object.DestroyImmediate(filters);
            Assert.IsInstanceOf<PlainFrameLook>(EditingFrameLook.For(null), "neither");
        }
    }
}
