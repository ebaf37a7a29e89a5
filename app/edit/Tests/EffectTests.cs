using System.Collections.Generic;
using AppEdit;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppEditTests
{
    [TestFixture]
    public class EffectTests : EditFixture
    {
        static readonly string[] filterShaders = { "Movie Filter Neutral", "Movie Filter Sepia", "Movie Filter Moonlight", "Movie Filter Old Film", "Movie Filter Sunset", "Movie Filter Dream" };

        Texture2D Overlay(string path, int width, int height)
        {
            Texture2D texture = Keep(new Texture2D(width, height, TextureFormat.RGBA32, false));
            Engine.AddResource(path, texture);
            return texture;
        }

        // The table the builder writes: each filter's shader and its overlays under Filters/.
        void FillTable()
        {
            filters.Filters = new List<FilterEffectDefinition>();
            for (int type = 0; type < filterShaders.Length; ++type)
                filters.Filters.Add(new FilterEffectDefinition
                {
                    Type = (EFilterType)type,
                    Shader = Shader.Find(filterShaders[type]),
                    Texture = new RData("Filters", "Overlay" + type, typeof(Texture2D)),
                    ThumbnailTexture = new RData("Filters", "OverlaySmall" + type, typeof(Texture2D)),
                });
        }

        [TestCase(AdjustEffectController.Brightness, 0f, 0.5f)]
        [TestCase(AdjustEffectController.Brightness, 1f, 1.5f)]
        [TestCase(AdjustEffectController.Contrast, 0.5f, 1f)]
        [TestCase(AdjustEffectController.Hue, 0f, -0.5f)]
        [TestCase(AdjustEffectController.Hue, 0.5f, 0f)]
        [TestCase(AdjustEffectController.Hue, 1f, 0.5f)]
        [TestCase(AdjustEffectController.Saturation, 0.25f, 0.75f)]
        public void SliderValuesMapToStoredValuesAndBack(int type, float slider, float stored)
        {
            Assert.AreEqual(stored, AdjustEffectController.ToStored(type, slider), 1e-6f);
            Assert.AreEqual(slider, AdjustEffectController.ToSlider(type, stored), 1e-6f);
            UITexture view = View(PanelRoot("view"), "picture", Ramps(4, 4), null, 0);
            adjust.UpdateTypeInfo(view, type, slider);
            Keep(view.material);
            Assert.AreEqual(stored, view.material.GetFloat(EditTexts.AdjustmentProperties[type]), 1e-6f, "the type's own property");
            Assert.AreEqual(slider, adjust.InitAdjustment(type), 1e-6f, "the slider value is kept");
            Assert.AreEqual(type, adjust.CurrentType);
        }

        [Test]
        public void AnUnknownAdjustmentTypeReadsOneAndStillBecomesCurrentWhileTheOthersKeepTheirValues()
        {
            adjust.BrightnessValue = 0.2f;
            Assert.AreEqual(1f, adjust.InitAdjustment(4));
            Assert.AreEqual(4, adjust.CurrentType);
            UITexture view = View(PanelRoot("view"), "picture", Ramps(4, 4), null, 0);
            adjust.UpdateTypeInfo(view, 4, 0.9f);
            Keep(view.material);
            Assert.AreEqual(new[] { 0.2f, 0.5f, 0.5f, 0.5f }, new[] { adjust.BrightnessValue, adjust.ContrastValue, adjust.HueValue, adjust.SaturationValue });
            Assert.AreEqual(new[] { 0.7f, 1f, 0f, 1f }, Properties(view.material), "the other values reach the new material");
        }

        static float[] Properties(Material material)
        {
            return System.Array.ConvertAll(EditTexts.AdjustmentProperties, name => (float)System.Math.Round(material.GetFloat(name), 5));
        }

        [Test]
        public void AdjustmentsAreReadFromAFrameAndStoredIntoItAsStoredValues()
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            int movieId = movies.SelectedMovieId;
            FrameSave created = null;
            Run(Wait(movies.CreateFrame(movieId, "Frames/0", frame => created = frame, false, null)));
            FrameSave stored = frames.LoadFrameById(created.Id);
            stored.Brightness = 1.25f;
            stored.Contrast = 0.75f;
            stored.Hue = -0.25f;
            stored.Saturation = 1.5f;
            adjust.InitAdjustementValues(created.Id);
            Assert.AreEqual(new[] { 0.75f, 0.25f, 0.25f, 1f }, new[] { adjust.BrightnessValue, adjust.ContrastValue, adjust.HueValue, adjust.SaturationValue });
            adjust.HueValue = 0.5f;
            UITexture view = View(PanelRoot("view"), "picture", Ramps(4, 4), null, 0);
            adjust.Apply(created.Id, view);
            Keep(view.material);
            FrameSave after = frames.LoadFrameById(created.Id);
            Assert.AreEqual(new[] { 1.25f, 0.75f, 0f, 1.5f }, new[] { after.Brightness, after.Contrast, after.Hue, after.Saturation });
            Assert.AreEqual(new[] { 1.25f, 0.75f, 0f, 1.5f }, Properties(view.material), "the view shows what was stored");
        }

        static System.Collections.IEnumerator Wait(Coroutine routine) { yield return routine; }

        [Test]
        public void AFilterIsFoundByItsTypeAndTheDefaultStandsInForAnyOtherAnswer()
        {
            filters.Filters = null;
            Assert.AreSame(FilterEffect.Default, EFilterType.Sepia.Definition(), "without a table");
            FillTable();
            Assert.AreEqual(EFilterType.Sunset, EFilterType.Sunset.Definition().Type);
            Assert.AreEqual("Movie Filter Sunset", EFilterType.Sunset.Definition().Shader.name);
            Assert.AreSame(FilterEffect.Default, ((EFilterType)17).Definition(), "no match");
            Object.DestroyImmediate(filters);
            Assert.AreSame(FilterEffect.Default, EFilterType.Sunset.Definition(), "without a controller");
            Assert.AreEqual(EFilterType.Neutral, FilterEffect.Default.Type);
            Assert.IsNull(FilterEffect.Default.Shader);
            Assert.IsNull(FilterEffect.Default.Texture);
            Assert.IsNull(FilterEffect.Default.ThumbnailTexture);
        }

        // Only an overlay of exactly 356 x 200 takes the thumbnail's texture.
        [TestCase(356, 200, true)]
        [TestCase(357, 200, false)]
        [TestCase(356, 201, false)]
        [TestCase(1280, 720, false)]
        public void AFilterGivesItsShaderToTheMaterialAndTheOverlayTheTextureOfItsSize(int width, int height, bool small)
        {
            FillTable();
            Texture2D full = Overlay("Filters/Overlay3", 8, 8), thumbnail = Overlay("Filters/OverlaySmall3", 4, 4);
            Material material = Keep(AdjustEffectController.NewMaterial());
            UITexture overlay = View(PanelRoot("view"), "overlay", Ramps(4, 4), null, 1);
            overlay.SetDimensions(width, height);
            FilterEffectController.ApplyFilter(EFilterType.OldFilm, material, overlay);
            Assert.AreEqual("Movie Filter Old Film", material.shader.name);
            Assert.AreSame(small ? thumbnail : full, overlay.mainTexture);
        }

        [Test]
        public void AMissingOrForeignOverlayResourceClearsTheTextureAndMissingPiecesAreIgnored()
        {
            UITexture overlay = View(PanelRoot("view"), "overlay", Ramps(4, 4), null, 1);
            FilterEffectController.ApplyTextureOnMaterial(new RData("Filters", "Absent", typeof(Texture2D)), overlay);
            Assert.IsNull(overlay.mainTexture, "a missing resource");
            overlay.mainTexture = Ramps(2, 2);
            Engine.AddResource("Filters/Material", Keep(AdjustEffectController.NewMaterial()));
            FilterEffectController.ApplyTextureOnMaterial(new RData("Filters", "Material", typeof(Texture2D)), overlay);
            Assert.IsNull(overlay.mainTexture, "a resource of another kind");
            overlay.mainTexture = Ramps(2, 2);
            FilterEffectController.ApplyTextureOnMaterial(null, overlay);
            Assert.IsNull(overlay.mainTexture, "no reference");
            FilterEffectController.ApplyTextureOnMaterial(null, null);
            Material material = Keep(AdjustEffectController.NewMaterial());
            FilterEffectController.ApplyShaderOnMaterial(null, material);
            FilterEffectController.ApplyShaderOnMaterial(Shader.Find("Movie Filter Dream"), null);
            Assert.AreEqual(EditTexts.AdjustShader, material.shader.name);
            FilterEffectController.ApplyFilter(EFilterType.Sepia, material, null);
            Assert.AreEqual(EditTexts.AdjustShader, material.shader.name, "the default definition has no shader to give");
        }

        Color32[] Drawn(Material material, Texture2D picture)
        {
            GameObject root = PanelRoot("view");
            View(root, "picture", picture, material, 0);
            return Render(root, picture.width, picture.height);
        }

        [Test]
        public void TheNeutralAdjustmentsLeaveThePictureAsItIs()
        {
            Texture2D picture = Ramps(32, 32);
            foreach (string name in new[] { EditTexts.AdjustShader, "Movie Filter Neutral" })
            {
                Material material = Keep(new Material(Shader.Find(name)));
                AdjustEffectController.SetAdjustments(material, 1, 1, 0, 1);
                Assert.LessOrEqual(LargestDifference(picture.GetPixels32(), Drawn(material, picture)), 1, name);
            }
        }

        // Each filter's tint is its shader's own: the reference reads it from a material.
        [Test]
        public void EachFilterDrawsTheAdjustedPictureUnderItsTint([NUnit.Framework.Range(0, 5)] int type)
        {
            Texture2D picture = Ramps(32, 32);
            Material material = Keep(new Material(Shader.Find(filterShaders[type])));
            AdjustEffectController.SetAdjustments(material, 1.5f, 1.5f, 0.25f, 0.5f);
            bool screen = type >= (int)EFilterType.Sunset;
            Color tint = type == 0 ? Color.white : material.GetColor("_Tint");
            Color32[] drawn = Drawn(material, picture);
            Assert.LessOrEqual(LargestDifference(FrameLook.Expected(picture.GetPixels32(), 1.5f, 1.5f, 0.25f, 0.5f, screen && type != 0, tint), drawn), 2);
            Assert.AreEqual("", CompareWithGolden(drawn, 32, 32, "filter_" + type + ".png"));
        }
    }
}
