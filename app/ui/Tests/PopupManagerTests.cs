using System;
using System.Collections.Generic;
using System.Linq;
using AppUI;
using NUnit.Framework;

namespace AppUiTests
{
    [TestFixture]
    public class PopupManagerTests : UiKitFixture
    {
        readonly List<string> heard = new List<string>();
        readonly List<string> changes = new List<string>();

        void Changed(PopupData current) { changes.Add(current == null ? "none" : current.Title); }

        [SetUp]
        public void Listen()
        {
            heard.Clear();
            changes.Clear();
            popups.PopupChanged += Changed;
        }

        // A popup whose show, hide and finally actions write "<title> show" and so on.
        PopupData Popup(string title, EPopupPriority priority = EPopupPriority.Normal)
        {
            PopupData popup = new PopupData { Title = title, Priority = priority };
            popup.ShowAction = () => heard.Add(title + " show");
            popup.HideAction = () => heard.Add(title + " hide");
            popup.FinallyAction = () => heard.Add(title + " finally");
            return popup;
        }

        string[] QueueTitles() { return popups.Queue.Select(p => p.Title).ToArray(); }

        [Test]
        public void ThreeOfEqualPriorityReadNewestFirstThenTheOthers()
        {
            popups.ShowPopup(Popup("A"));
            popups.ShowPopup(Popup("B"));
            popups.ShowPopup(Popup("C"));
            Assert.AreEqual(new[] { "C", "A", "B" }, QueueTitles());
            Assert.AreEqual("C", popups.CurrentPopup.Title);
            Assert.AreEqual(new[] { "A", "B", "C" }, changes.ToArray());
        }

        [Test]
        public void AHigherPopupPushesTheShownOneBackUntilItCloses()
        {
            popups.ShowPopup(Popup("A"));
            popups.ShowPopup(Popup("B", EPopupPriority.Gate));
            Assert.AreEqual("B", popups.CurrentPopup.Title);
            popups.CloseCurrentPopup();
            Assert.AreEqual("A", popups.CurrentPopup.Title);
            Assert.AreEqual(new[] { "A show", "A hide", "B show", "B finally", "B hide", "A show" }, heard.ToArray());
            Assert.AreEqual(new[] { "A", "B", "A" }, changes.ToArray());
        }

        [Test]
        public void ClosingAllRunsEveryFinallyInQueueOrderAndHidesOnce()
        {
            popups.ShowPopup(Popup("A"));
            popups.ShowPopup(Popup("B"));
            popups.ShowPopup(Popup("C"));
            heard.Clear();
            changes.Clear();
            popups.CloseAllPopup();
            Assert.AreEqual(new[] { "C finally", "A finally", "B finally", "C hide" }, heard.ToArray());
            Assert.AreEqual(new[] { "none" }, changes.ToArray());
            Assert.IsFalse(popups.IsDisplayingPopup);
            Assert.IsNull(popups.FirstPopupInQueue);
        }

        // The default command of the back key: the index when in range, the first command for
        // any index outside the list (a negative one included), a close without commands.
        [TestCase(1, 2, "second")]
        [TestCase(5, 2, "first")]
        [TestCase(-1, 2, "first")]
        [TestCase(0, 0, "closed")]
        public void TheDefaultCommandRunsByItsIndex(int defaultCommand, int commands, string expected)
        {
            PopupData popup = Popup("A");
            popup.DefaultCommand = defaultCommand;
            string[] names = { "first", "second" };
            for (int i = 0; i < commands; i++)
            {
                string name = names[i];
                popup.AddCommand(name, () => heard.Add(name), "tag" + i);
            }
            popups.ShowPopup(popup);
            heard.Clear();
            popups.CloseCurrentPopupWithDefaultCommand();
            Assert.AreEqual(expected == "closed" ? new[] { "A finally", "A hide" } : new[] { expected }, heard.ToArray());
        }

        [Test]
        public void ASecondCommandWithTheSameLabelAndActionIsIgnored()
        {
            PopupData popup = new PopupData();
            Action action = () => heard.Add("ok");
            popup.AddCommand("OK", action, "first tag");
            popup.AddCommand("OK", action, "second tag");
            popup.AddCommand("OK", () => heard.Add("other"), "third tag");
            Assert.AreEqual(new[] { "first tag", "third tag" }, popup.CommandList.Select(c => c.tag).ToArray());
        }

        [Test]
        public void AnEqualPopupIsQueuedOnce()
        {
            popups.ShowPopup(StandardPopups.SaveFailed());
            popups.ShowPopup(StandardPopups.SaveFailed());
            Assert.AreEqual(1, popups.Queue.Count);
        }

        [Test]
        public void ShowingNothingLogsAnErrorAndChangesNothing()
        {
            popups.ShowPopup(Popup("A"));
            string[] errors = Logged("ERROR", () => popups.ShowPopup(null));
            Assert.AreEqual(1, errors.Length);
            StringAssert.EndsWith(AppUiTexts.NullPopup, errors[0]);
            Assert.AreEqual(new[] { "A" }, QueueTitles());
            Assert.AreEqual("A", popups.CurrentPopup.Title);
        }

        [Test]
        public void ClosingAPopupThatIsNotQueuedRunsNothing()
        {
            popups.ShowPopup(Popup("A"));
            heard.Clear();
            popups.ClosePopup(Popup("B"));
            popups.ClosePopup(null);
            CollectionAssert.IsEmpty(heard);
            Assert.AreEqual(new[] { "A" }, QueueTitles());
        }

        [Test]
        public void ATaggedCommandRunsAndNullCommandsClose()
        {
            PopupData popup = Popup("A");
            popup.AddCommand("no", () => heard.Add("no"), AppUiTexts.CancelTag);
            popup.AddCommand("yes", () => heard.Add("yes"), AppUiTexts.ConfirmTag);
            popups.ShowPopup(popup);
            heard.Clear();
            popups.CloseCurrentPopupWithTaggedCommand(AppUiTexts.ConfirmTag);
            Assert.AreEqual(new[] { "yes" }, heard.ToArray());
            popup.CommandList = null;
            popups.CloseCurrentPopupWithTaggedCommand(AppUiTexts.ConfirmTag);
            Assert.IsFalse(popups.IsDisplayingPopup);
        }

        // The popup layer gets the head's screen: one screen at a time, a new one after a change.
        [Test]
        public void TheHeadIsShownOnThePopupLayer()
        {
            popups.ShowPopup(Popup("A"));
            Idle();
            Assert.AreEqual(1, screens.GetLayerScreens(new TolvarEngine.Layer(1)).Count);
            popups.CloseCurrentPopup();
            Idle();
            Assert.AreEqual(0, screens.GetLayerScreens(new TolvarEngine.Layer(1)).Count);
        }
    }
}
