using System.Collections.Generic;
using AppScreens;
using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using SwipeGesture = GestureKitScripts.SwipeGesture;

namespace AppScreensTests
{
    // The tutorial's eleven slides (and one more that is never shown), paged by the arrows and by
    // swipes delivered as the gesture kit delivers them, an engine message to the screen's object.
    [TestFixture]
    public class TutorialTests
    {
        GameObject host;
        TutorialMenu menu;
        GameObject previous;
        GameObject next;

        [SetUp]
        public void MakeTutorial()
        {
            Engine.EnsureApplicationManagers();
            Localization.Set("English", new Dictionary<string, string> { { "SLIDE_0", "first" }, { "SLIDE_10", "last" } });
            host = Engine.CreateGameObject("tutorial");
            host.SetActive(false);
            menu = (TutorialMenu)Engine.AddScriptComponent(host, typeof(TutorialMenu));
            for (int i = 0; i < 12; ++i)
                menu.slides.Add(new TutorialData { textKey = "SLIDE_" + i });
            menu.slideLabel = (UILabel)Engine.AddScriptComponent(Engine.CreateGameObject("label"), typeof(UILabel));
            previous = Engine.CreateGameObject("previous");
            next = Engine.CreateGameObject("next");
            menu.previousArrow = previous;
            menu.nextArrow = next;
            host.SetActive(true);
            Engine.RunScriptFrames(1, 0.1f);
        }

        [TearDown]
        public void DestroyTutorial()
        {
            foreach (GameObject made in new[] { host, previous, next, menu.slideLabel.gameObject })
                Engine.DestroyImmediate(made.GetInstanceID());
        }

        void Swipe(SwipeDirection direction)
        {
            host.SendMessage("OnSwipe", new SwipeGesture { Direction = direction });
        }

        [Test]
        public void TheFirstSlideHidesThePreviousArrowAndAllowsNoStepBack()
        {
            Assert.AreEqual(0, menu.slideIndex);
            Assert.AreEqual("first", menu.slideLabel.text);
            Assert.IsFalse(previous.activeSelf);
            Assert.IsTrue(next.activeSelf);
            Swipe(SwipeDirection.Right);
            menu.OnPreviousClicked();
            Assert.AreEqual(0, menu.slideIndex);
        }

        [Test]
        public void LeftSwipesPageForwardToTheEleventhSlideAndNoFurther()
        {
            for (int i = 0; i < 12; ++i)
                Swipe(SwipeDirection.Left);
            Assert.AreEqual(TutorialMenu.LastSlide, menu.slideIndex);
            Assert.AreEqual("last", menu.slideLabel.text);
            Assert.IsTrue(previous.activeSelf);
            Assert.IsFalse(next.activeSelf);
            Swipe(SwipeDirection.Right);
            Assert.AreEqual(9, menu.slideIndex);
            Assert.IsTrue(next.activeSelf);
        }

        [TestCase(SwipeDirection.Up)]
        [TestCase(SwipeDirection.Down)]
        [TestCase(SwipeDirection.UpLeft)]
        public void OtherDirectionsAreIgnored(SwipeDirection direction)
        {
            menu.OnNextClicked();
            Swipe(direction);
            Assert.AreEqual(1, menu.slideIndex);
        }

        [Test]
        public void AnIndexOutOfRangeIsClampedAndTheArrowsStepOne()
        {
            menu.slideIndex = 40;
            menu.UpdateSlide();
            Assert.AreEqual(TutorialMenu.LastSlide, menu.slideIndex);
            menu.OnPreviousClicked();
            menu.OnPreviousClicked();
            Assert.AreEqual(8, menu.slideIndex);
        }
    }
}
