using System.Linq;
using App;
using AppUI;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppUiTests
{
    [TestFixture]
    public class NavigationTests : UiKitFixture
    {
        RData Go(string name)
        {
            RData screen = loader.Assets.ContainsKey(name) ? Reference(name) : Prefab(name, typeof(UIScreen));
            screens.ChangeScreen(screen);
            Idle();
            return screen;
        }

        void Back()
        {
            navigation.GoBack();
            Idle();
        }

        [Test]
        public void BackTwiceReachesTheFirstScreenAndAThirdBackOnlyWarns()
        {
            Go("A");
            Go("B");
            Go("C");
            Assert.AreEqual(new[] { "A", "B" }, HistoryNames());
            Back();
            Assert.AreEqual("B", Current());
            Assert.AreEqual(new[] { "A" }, HistoryNames());
            Back();
            Assert.AreEqual("A", Current());
            Assert.IsFalse(navigation.CanGoBack);
            string[] warnings = Logged("WARN", Back);
            Assert.AreEqual(1, warnings.Length, string.Join("|", warnings));
            StringAssert.EndsWith(AppUiTexts.EmptyHistory, warnings[0]);
            Assert.AreEqual("A", Current());
        }

        [Test]
        public void TheScreenLeftByGoingBackIsNotRecorded()
        {
            Go("A");
            Go("B");
            Back();
            CollectionAssert.IsEmpty(HistoryNames());
            Go("D");
            Assert.AreEqual(new[] { "A" }, HistoryNames());
            Assert.AreEqual(Reference("A"), navigation.GetPreviousScreen());
        }

        [Test]
        public void TwoBacksBeforeTheFirstChangeBeginsRecordTheSecondLeftScreen()
        {
            Go("A");
            Go("B");
            Go("C");
            navigation.GoBack();
            navigation.GoBack();
            CollectionAssert.IsEmpty(HistoryNames());
            Idle();
            Assert.AreEqual("A", Current());
            Assert.AreEqual(new[] { "B" }, HistoryNames(), "the first change skipped recording, the second recorded the screen it left");
        }

        // An entry that is neither a screen nor a scene requests no change; the next real change
        // is still recorded.
        [Test]
        public void AnEntryOfAnotherTypeIsDroppedAndTheNextChangeIsRecorded()
        {
            Go("A");
            Prefab("T", typeof(UIScreen));
            screens.ChangeScreen(Reference("T", typeof(Texture2D)));
            Idle();
            Go("B");
            Assert.AreEqual(new[] { "A", "T" }, HistoryNames());
            string[] errors = Logged("ERROR", () => navigation.GoBack());
            Assert.AreEqual(1, errors.Length, string.Join("|", errors));
            Idle();
            Assert.AreEqual("B", Current(), "no change was requested");
            Go("C");
            Assert.AreEqual(new[] { "A", "B" }, HistoryNames(), "the change after the dropped entry is recorded");
        }

        [Test]
        public void EscapeUnderAPopupRunsItsDefaultCommandAndSendsNoBack()
        {
            Go("A");
            int ran = 0;
            PopupData popup = new PopupData { DefaultCommand = 0 };
            popup.AddCommand("OK", () => { ran++; popups.CloseCurrentPopup(); }, AppUiTexts.ConfirmTag);
            popups.ShowPopup(popup);
            ReleaseEscape();
            Assert.AreEqual(1, ran);
            Assert.AreEqual(0, deviceBacks);
            Assert.IsFalse(popups.IsDisplayingPopup);
            ReleaseEscape();
            Assert.AreEqual(1, deviceBacks, "without a popup the key is the app's back message");
        }

        [Test]
        public void EveryNavigationFlagAssignmentIsBroadcast()
        {
            navigating.Clear();
            navigation.IsNavigating = true;
            navigation.IsNavigating = true;
            Assert.AreEqual(new[] { true, true }, navigating.ToArray());
        }

        [Test]
        public void AChangeSaysNavigationAtItsRequestAndItsEnd()
        {
            navigating.Clear();
            Go("A");
            Assert.IsTrue(navigating.Count >= 2, "a request and an end");
            Assert.IsFalse(navigating.Last(), "the end");
            Assert.IsTrue(navigating.Take(navigating.Count - 1).All(value => value), "every request says true");
            CollectionAssert.IsEmpty(HistoryNames(), "the first screen leaves nothing behind");
        }
    }
}
