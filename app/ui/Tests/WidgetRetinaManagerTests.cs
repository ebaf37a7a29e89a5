using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppUiTests
{
    // The suite registers no settings asset: every manager starts on the default definitions.
    [TestFixture]
    public class WidgetRetinaManagerTests
    {
        GameObject host;
        WidgetRetinaManager manager;
        string[] startWarnings;

        [TestFixtureSetUp]
        public void StartScreen()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
        }

        [SetUp]
        public void MakeManager()
        {
            host = Engine.CreateGameObject("retina");
            startWarnings = Warnings(() => manager = (WidgetRetinaManager)Engine.AddScriptComponent(host, typeof(WidgetRetinaManager)));
        }

        [TearDown]
        public void DestroyManager()
        {
            Engine.DestroyImmediate(host.GetInstanceID());
            Engine.SetScreenSize(1024, 768);
        }

        static string[] Warnings(System.Action body)
        {
            return Engine.LoggedDuring(body).Where(line => line.Contains(" WARN ")).Select(line => line.TrimEnd('\n')).ToArray();
        }

        static WidgetRetinaSettings WithHalfSize()
        {
            WidgetRetinaSettings settings = ScriptableObject.CreateInstance<WidgetRetinaSettings>();
            settings.otherDefinitions.Add(new WidgetRetinaInfo("SD", 1, 768, 400, 799));
            return settings;
        }

        string Choose(int height)
        {
            Engine.SetScreenSize(height * 4 / 3, height);
            manager.GetBestRefDefinition();
            return manager.CurrentDefUsed;
        }

        [Test]
        public void AMissingSettingsAssetWarnsAndGivesTheDefaults()
        {
            StringAssert.EndsWith("No resolution-definition settings under NimbaltConfig/WidgetRetinaSettings: the default definitions are used", startWarnings.Last(), string.Join("|", startWarnings));
            Assert.AreEqual("NimbaltConfig", manager.settingsFolder);
            WidgetRetinaInfo info = manager.definitions.Single();
            Assert.AreEqual(new object[] { "HD", 1, 1536, 800, 2000 },
                            new object[] { info.name, info.factor, info.referenceHeight, info.minSize, info.maxSize });
            Assert.AreEqual("", manager.CurrentDefUsed, "nothing chosen before start");
        }

        [TestCase(1536, "HD")]
        [TestCase(2732, "HD")]
        [TestCase(640, "")]
        public void TheDefaultsServe800To2000AndTheClosestBelowAbove(int height, string chosen)
        {
            Assert.AreEqual(chosen, Choose(height));
        }

        [Test]
        public void AScreenTooSmallForEveryDefinitionWarns()
        {
            string[] warnings = Warnings(() => Choose(640));
            StringAssert.EndsWith("No resolution definition serves a screen of 640 pixels", warnings.Single());
        }

        [Test]
        public void PixelSizesDivideByTheReferenceHeight()
        {
            Choose(1536);
            Assert.AreEqual(1f, manager.GetPixelSize(0, ""));
            Assert.AreEqual(0.5f, manager.GetPixelSize(768, ""));
            Assert.AreEqual(1f, manager.GetPixelSize(768, "Atlases/HD"), "the default definition is never found by name");
        }

        [Test]
        public void TheHalfSizeDefinitionServesTheShellsScreen()
        {
            manager.Use(WithHalfSize());
            Assert.AreEqual("SD", Choose(750));
            Assert.AreEqual(720f / 768f, manager.GetPixelSize(720, ""));
            Assert.AreEqual(1f, manager.GetPixelSize(768, "Widgets/Atlases/SD"), "found by its folder");
            Assert.AreEqual(0.5f, manager.GetPixelSizeFont(384, "Widgets/Fonts/SD"));
        }

        [Test]
        public void OfTwoDefinitionsHoldingTheSizeTheEarlierWins()
        {
            WidgetRetinaSettings settings = WithHalfSize();
            settings.otherDefinitions.Add(new WidgetRetinaInfo("Other", 3, 900, 700, 1000));
            manager.Use(settings);
            Assert.AreEqual("SD", Choose(750));
            Assert.AreEqual("HD", Choose(900), "the default comes first");
        }

        [Test]
        public void FactorsComeFromTheDefinitionFoundInTheName()
        {
            WidgetRetinaSettings settings = WithHalfSize();
            settings.otherDefinitions.Add(new WidgetRetinaInfo("Big", 4, 3072, 2001, 4000));
            manager.Use(settings);
            Choose(750);
            Assert.AreEqual(4f, manager.ResolutionFactor("_", "Font_Big"));
            Assert.AreEqual(1f, manager.ResolutionFactor("_", "Font_HD"), "the default definition is not searched");
            Assert.AreEqual(1f, manager.ResolutionFactor("_", "Font"));
            Assert.AreEqual(1f, manager.ResolutionFactor("_", ""), "the current definition's factor");
            Assert.AreEqual("", manager.FindResolution("_", "Font_HD"));
            Assert.AreEqual("Big", settings.Resolutions.First().name, "the highest factor first");
            Assert.AreEqual(3, settings.Resolutions.Count);
        }

        [Test]
        public void ReferencesMoveToTheChosenDefinitionsFolderWhenItHoldsTheAsset()
        {
            RDataDictionary.AddValue("retina-hd", new RDataValue("Atlases/HD", "Controls", typeof(GameObject)));
            RDataDictionary.AddValue("retina-sd", new RDataValue("Atlases/SD", "Controls", typeof(GameObject)));
            RDataDictionary.AddValue("retina-only-hd", new RDataValue("Atlases/HD", "Lonely", typeof(GameObject)));
            manager.Use(WithHalfSize());
            Choose(750);
            Assert.AreEqual("retina-sd", WidgetRetinaManager.ConvertRDataToCurrenDef(new RData("retina-hd")).GUID);
            Assert.AreEqual("retina-only-hd", WidgetRetinaManager.ConvertRDataToCurrenDef(new RData("retina-only-hd")).GUID,
                            "no variant registered: the reference itself");
            RDataDictionary.AddValue("retina-plain", new RDataValue("Textures", "Plain", typeof(GameObject)));
            RData plain = new RData("retina-plain");
            RData converted = WidgetRetinaManager.ConvertRDataToCurrenDef(plain);
            Assert.AreEqual(plain, converted);
            Assert.AreNotSame(plain, converted, "built anew");
        }
    }
}
