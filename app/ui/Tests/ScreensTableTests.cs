using System;
using System.Linq;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngine.Extension;
using VuzerAroved;

namespace AppUiTests
{
    [TestFixture]
    public class ScreensTableTests : UiKitFixture
    {
        [TestCase(EScreen.BUILD_VERSION, 0, "BuildVersion", "Screens/BuildVersionScreen")]
        [TestCase(EScreen.TAKE_PICTURE_MENU, 6, "Main", "Screens/Menus/TakePictureMenu/TakePictureMenu")]
        [TestCase(EScreen.MOVIE_GALLERY_MENU, 7, "Main", "Screens/Menus/Movie Gallery/MovieGalleryMenu")]
        [TestCase(EScreen.OPTIONS_MENU, 8, "Main", "Screens/Menus/OptionsMenu")]
        [TestCase(EScreen.RENDER_PDF_MENU, 23, "Main", "Screens/Menus/RenderPDFMenu")]
        [TestCase(EScreen.POPUP, 24, "Popup", "Screens/Popups/PopupScreen")]
        [TestCase(EScreen.DEMO_EXTRACTION, 25, "Popup", "Screens/DemoExtractionScreen")]
        public void EachScreenNamesItsLayerAndPrefab(EScreen screen, int number, string layer, string resources)
        {
            Assert.AreEqual(number, (int)screen);
            Assert.AreEqual(layer, screen.GetAttributeExt<EScreenLayerAttribute>().m_LayerName);
            RData data = screen.ToRData();
            Assert.AreEqual(resources, data.ResourcesName);
            Assert.AreEqual(typeof(GameObject), data.type);
        }

        [Test]
        public void TwentySixScreensEachWithBothAttributes()
        {
            EScreen[] all = (EScreen[])Enum.GetValues(typeof(EScreen));
            Assert.AreEqual(Enumerable.Range(0, 26).ToArray(), all.Select(s => (int)s).ToArray());
            Assert.IsTrue(all.All(s => s.ToRData() != null && s.GetAttributeExt<EScreenLayerAttribute>() != null));
        }

        [Test]
        public void TheLayerHandleComesFromTheScreenManager()
        {
            Assert.AreEqual(1, EScreen.POPUP.ToScreenLayer().m_LayerId);
            Assert.AreEqual(0, EScreen.MAIN_MENU.ToScreenLayer().m_LayerId);
            Assert.IsNull(EScreen.SAVING_ANIMATION.ToScreenLayer(), "no such layer in this table");
        }

        // The app's screen manager switches the event cameras with a screen's input and leaves a
        // camera without one alone.
        [Test]
        public void ACameraWithoutAnEventCameraIsSkipped()
        {
            RData first = Prefab("First", typeof(UIScreen));
            screens.ChangeScreen(first);
            Idle();
            UIScreen screen = screens.GetScreen(first);
            GameObject plain = new GameObject("plain camera");
            Engine.SetParentOfGameObject(plain, screen.gameObject);
            screen.m_Cameras.Add(plain.AddComponent<Camera>());
            UICamera eventCamera = screen.m_Cameras[0].gameObject.AddComponent<UICamera>();
            ScreenInfos record = screens.GetLayerScreens(new Layer(0))[0];
            screens.ChangeScreenInput(record, false);
            Assert.IsFalse(eventCamera.AllowInputs);
            Assert.IsFalse(record.m_InputEnabled);
            screens.ChangeScreenInput(record, true);
            Assert.IsTrue(eventCamera.AllowInputs);
        }
    }
}
