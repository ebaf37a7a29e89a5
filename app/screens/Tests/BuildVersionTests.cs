using System;
using System.IO;
using AppScreens;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppScreensTests
{
    [TestFixture]
    public class BuildVersionTests
    {
        [Test]
        public void TheOverlayShowsTheBundleVersionAsTheDeviceGivesIt()
        {
            string bundle = Path.Combine(Path.GetTempPath(), "derud-build-version-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(bundle);
            GameObject host = Engine.CreateGameObject("build version");
            GameObject label = Engine.CreateGameObject("label");
            try
            {
                File.WriteAllText(Path.Combine(bundle, "Info.plist"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                                  "<key>CFBundleVersion</key><string>2.7.1 (140)</string></dict></plist>\n");
                Engine.SetMainBundlePath(bundle);
                host.SetActive(false);
                BuildVersionScreen screen = (BuildVersionScreen)Engine.AddScriptComponent(host, typeof(BuildVersionScreen));
                screen.versionLabel = (UILabel)Engine.AddScriptComponent(label, typeof(UILabel));
                host.SetActive(true);
                Engine.RunScriptFrames(1, 0.1f);
                Assert.AreEqual("2.7.1 (140)", screen.versionLabel.text);
            }
            finally
            {
                Engine.DestroyImmediate(host.GetInstanceID());
                Engine.DestroyImmediate(label.GetInstanceID());
                Engine.SetMainBundlePath("");
                Directory.Delete(bundle, true);
            }
        }
    }
}
