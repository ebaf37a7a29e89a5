using System.Collections.Generic;
using System.Linq;
using AppMovie;
using AppNative;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppUiTests
{
    [TestFixture]
    public class PopupScreenTests : UiKitFixture
    {
        readonly List<string> ran = new List<string>();

        [SetUp]
        public void Prepare()
        {
            foreach (System.Type type in new[] { typeof(PopupScreen), typeof(PopupScreen_ShopGate), typeof(UIButton), typeof(UILabel), typeof(UIGrid), typeof(UIWidget) })
                Engine.EnsureScriptAsset(type);
            Engine.SetScreenSize(1600, 1000);
            ran.Clear();
        }

        [TearDown]
        public void Release()
        {
            Engine.ClearTouches();
            Engine.SetScreenSize(1024, 768);
        }

        // A popup prefab of the given screen type with three button slots in a grid.
        RData PopupPrefab(string name, System.Type type)
        {
            RData data = Prefab(name, type);
            GameObject prefab = (GameObject)loader.Assets[name];
            PopupScreen screen = prefab.GetComponent<PopupScreen>();
            GameObject grid = new GameObject("buttons");
            Engine.SetParentOfGameObject(grid, prefab);
            screen.buttonGrid = Add<UIGrid>(grid);
            for (int i = 0; i < 3; i++)
            {
                GameObject button = new GameObject("button " + i);
                Engine.SetParentOfGameObject(button, grid);
                button.AddComponent<BoxCollider>();
                screen.buttons.Add(Add<UIButton>(button));
                GameObject label = new GameObject("label " + i);
                Engine.SetParentOfGameObject(label, button);
                screen.buttonLabels.Add(Add<UILabel>(label));
            }
            GameObject description = new GameObject("description");
            Engine.SetParentOfGameObject(description, prefab);
            screen.descriptionLabel = Add<UILabel>(description);
            return data;
        }

        T Shown<T>() where T : PopupScreen
        {
            Idle();
            IList<ScreenInfos> list = screens.GetLayerScreens(new Layer(1));
            Assert.AreEqual(1, list.Count, "one popup screen");
            return (T)list[0].m_Screen;
        }

        PopupData WithCommands(int count)
        {
            PopupData popup = new PopupData { Title = "T" + count, PopupPrefab = PopupPrefab("Popup" + count, typeof(PopupScreen)) };
            for (int i = 0; i < count; i++)
            {
                string label = "command " + i;
                popup.AddCommand(label, () => ran.Add(label), "tag" + i);
            }
            return popup;
        }

        [TestCase(1)]
        [TestCase(2)]
        [TestCase(3)]
        [TestCase(4)]
        public void EachCommandUpToThreeGetsAButton(int count)
        {
            popups.ShowPopup(WithCommands(count));
            PopupScreen screen = Shown<PopupScreen>();
            int shown = System.Math.Min(count, 3);
            Assert.AreEqual(shown, screen.buttons.Count(b => b.gameObject.activeSelf));
            Assert.AreEqual(shown, screen.Commands.Count);
            for (int i = 0; i < shown; i++)
                Assert.AreEqual("command " + i, screen.buttonLabels[i].text);
            screen.OnButton1Clicked();
            screen.OnButton2Clicked();
            screen.OnButton3Clicked();
            Assert.AreEqual(Enumerable.Range(0, shown).Select(i => "command " + i).ToArray(), ran.ToArray(), "a hidden slot runs nothing");
        }

        // The gate, asked for one finger to the left: a touch-down, then a move of 0.31 of the
        // screen height.
        PopupScreen_ShopGate ShowGate(PopupData gate)
        {
            popups.ShowPopup(gate);
            PopupScreen_ShopGate screen = Shown<PopupScreen_ShopGate>();
            screen.requiredFingerCount = 1;
            screen.requiredDirection = ESwipeDirection.Left;
            return screen;
        }

        static void Touch(int finger, float x, float y, TouchPhase phase)
        {
            Engine.ClearTouches();
            Engine.AddTouch(finger, x, y, (int)phase, 1);
            Frames(1);
            Engine.ClearTouches();
        }

        PopupData Gate()
        {
            popups.gatePopupPrefab = PopupPrefab("Gate", typeof(PopupScreen_ShopGate));
            return StandardPopups.Gate(AppUiTexts.WebGateTitleKey, () => ran.Add("cancelled"), () => ran.Add("confirmed"));
        }

        [Test]
        public void ASwipeOfMoreThanThreeTenthsConfirmsOneSecondLater()
        {
            PopupScreen_ShopGate gate = ShowGate(Gate());
            Assert.AreEqual(1, gate.Commands.Count, "only the cancel command has a button");
            Assert.AreEqual(AppUiTexts.CancelTag, gate.Commands[0].tag);
            Touch(1, 800f, 500f, TouchPhase.Began);
            Touch(1, 490f, 500f, TouchPhase.Moved);
            Assert.IsTrue(gate.IsDone);
            int frames = FramesUntil(() => ran.Count > 0, "the confirm");
            Assert.That(frames, Is.InRange(9, 11), "one second of 0.1 s frames");
            Assert.AreEqual(new[] { "confirmed" }, ran.ToArray());
            Assert.IsFalse(popups.IsDisplayingPopup, "the confirm closed the gate");
        }

        [Test]
        public void ASecondFingerRunsTheCancelCommand()
        {
            ShowGate(Gate());
            Touch(1, 800f, 500f, TouchPhase.Began);
            Touch(2, 300f, 500f, TouchPhase.Began);
            FramesUntil(() => ran.Count > 0, "the cancel");
            Assert.AreEqual(new[] { "cancelled" }, ran.ToArray());
        }

        // A popup above the gate pushes it back; shown again as a new screen, it still confirms.
        [Test]
        public void AReShownGateStillConfirms()
        {
            PopupData gate = Gate();
            ShowGate(gate);
            PopupData above = new PopupData { Title = "above", Priority = (EPopupPriority)3 };
            popups.ShowPopup(above);
            Idle();
            popups.ClosePopup(above);
            PopupScreen_ShopGate again = Shown<PopupScreen_ShopGate>();
            again.requiredFingerCount = 1;
            again.requiredDirection = ESwipeDirection.Left;
            Assert.AreEqual(2, gate.CommandList.Count, "the popup keeps both commands");
            Touch(1, 800f, 500f, TouchPhase.Began);
            Touch(1, 490f, 500f, TouchPhase.Moved);
            FramesUntil(() => ran.Count > 0, "the confirm");
            Assert.AreEqual(new[] { "confirmed" }, ran.ToArray());
        }

        [Test]
        public void TheInstructionsNameTheDirectionAndTheFingers()
        {
            Localization.Set("English", new Dictionary<string, string> { { AppUiTexts.DirectionKeyPrefix + "Up", "up" } });
            string text = PopupScreen_ShopGate.Instructions("Swipe " + AppUiTexts.DirectionPlaceholder + " with " + AppUiTexts.FingerCountPlaceholder, ESwipeDirection.Up, 3);
            Assert.AreEqual("Swipe up with 3", text);
        }

        // The draws are fixed by the random seed: both stay within their ranges.
        [Test]
        public void TheGateDrawsItsFingersAndDirection()
        {
            Random.seed = 7;
            popups.ShowPopup(Gate());
            PopupScreen_ShopGate gate = Shown<PopupScreen_ShopGate>();
            Assert.That(gate.requiredFingerCount, Is.InRange(1, 3));
            Assert.That((int)gate.requiredDirection, Is.InRange(1, 4));
        }

        // The share flow: the gate stands where the save question was, with only its cancel
        // button; a wrong swipe hands nothing to the album, the right one hands it the selected
        // movie (not rendered here, so the album cannot take it) and listens for its answer once.
        [TestCase(false)]
        [TestCase(true)]
        public void TheShareGateHandsTheMovieToTheAlbumOnlyAfterTheRightSwipe(bool right)
        {
            popups.gatePopupPrefab = PopupPrefab("Gate", typeof(PopupScreen_ShopGate));
            GameObject nativeHost = Engine.CreateGameObject(NativeInteractionManager.ObjectName);
            NativeInteractionManager native = (NativeInteractionManager)Engine.AddScriptComponent(nativeHost, typeof(NativeInteractionManager));
            List<EInteractionResult> asked = new List<EInteractionResult>();
            System.Action<EInteractionResult> hear = asked.Add;
            NativeInteractionManager.ResultPopupRequested += hear;
            try
            {
                Add<MovieManager>(Make("movies"));
                RecordingMenu menu = Add<RecordingMenu>(Make("menu"));
                Frames(2);
                menu.ShowMovieInteraction(10f, 20f);
                PopupScreen_ShopGate gate = Shown<PopupScreen_ShopGate>();
                gate.requiredFingerCount = 1;
                gate.requiredDirection = ESwipeDirection.Left;
                Assert.AreEqual(new[] { AppUiTexts.CancelTag }, gate.Commands.Select(command => command.tag).ToArray(), "only the cancel command has a button");
                Touch(1, 800f, 500f, TouchPhase.Began);
                Touch(1, right ? 490f : 1110f, 500f, TouchPhase.Moved);
                FramesUntil(() => !popups.IsDisplayingPopup, "the gate's outcome");
                Engine.DeliverSendMessages();
                Assert.AreEqual(right ? new[] { EInteractionResult.AlbumCannotSave } : new EInteractionResult[0], asked.ToArray());

                // The album's answers: the one for the handed movie (it cannot take a missing
                // file) is told by its own popup; a success raises the gallery popup.
                native.AddMovieToCameraRollCompleted("success");
                native.AddMovieToCameraRollCompleted("success");
                Idle();
                string gallery = Localization.Get(AppUiTexts.GalleryTitleKey);
                Assert.AreEqual(right ? 1 : 0, popups.Queue.Count(popup => popup.Title == gallery), "the gallery popup only after the movie was handed over");
            }
            finally
            {
                NativeInteractionManager.ResultPopupRequested -= hear;
                Object.DestroyImmediate(nativeHost);
            }
        }
    }
}
