using System.Collections.Generic;
using System.Linq;
using AppEdit;
using AppMovie;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppEditTests
{
    [TestFixture]
    public class CreditsTests : ScreenFixture
    {
        int movieId;
        CreditsMenu menu;

        [SetUp]
        public void OpenCredits()
        {
            foreach (System.Type type in new[] { typeof(CreditsMenu), typeof(CreditsListItem), typeof(UIScrollList), typeof(UIInput), typeof(UIButton), typeof(UIDraggableScrollCamera), typeof(UIViewport), typeof(SpringPosition) })
                Engine.EnsureScriptAsset(type);
            projects.CreateMovie("Film", "Moi", 0, 0);
            movieId = movies.SelectedMovieId;
        }

        [TearDown]
        public void ForgetScreen() { CreditsListItem.CreditsScreen = null; }

        RData LinePrefab()
        {
            GameObject prefab = Make("Credits line");
            UIWidget guide = Add<UIWidget>(prefab);
            guide.width = 400;
            guide.height = 40;
            CreditsListItem line = Add<CreditsListItem>(prefab);
            line.SizorGuide = guide;
            line.headerObject = Make("header", prefab);
            line.headerLabel = Add<UILabel>(line.headerObject);
            line.entryObject = Make("entry", prefab);
            line.textInput = Add<UIInput>(line.entryObject);
            line.textInput.label = Add<UILabel>(Make("input label", line.entryObject));
            // As the app's line: the submit writes the name, then the line's state.
            line.textInput.submitCallbacks.Add(new EventDelegate(line, "OnTextSubmit"));
            line.textInput.submitCallbacks.Add(new EventDelegate(line, "SaveChangement"));
            line.removeButton = Button(prefab, "remove");
            line.addButton = Button(prefab, "add");
            return Prefab("Credits line", prefab);
        }

        UIButton Button(GameObject parent, string name)
        {
            UIButton button = Add<UIButton>(Make(name, parent));
            button.gameObject.AddComponent<BoxCollider>();
            return button;
        }

        void Open(float window = 0f)
        {
            GameObject screen = Make("Credits");
            Engine.ActivateGameObject(screen, false);
            menu = Add<CreditsMenu>(screen);
            menu.itemPrefab = LinePrefab();
            GameObject host = Make("list host", screen);
            Camera listCamera = Make("list camera", host).AddComponent<Camera>();
            Add<UIDraggableScrollCamera>(listCamera.gameObject);
            UIViewport viewport = Add<UIViewport>(listCamera.gameObject);
            viewport.sourceCamera = listCamera;
            if (window > 0f)
            {
                viewport.topLeft = Make("window top left", screen).transform;
                viewport.topLeft.localPosition = new Vector3(-300f, window / 2f - 20f, 0f);
                viewport.bottomRight = Make("window bottom right", screen).transform;
                viewport.bottomRight.localPosition = new Vector3(300f, -window / 2f - 20f, 0f);
            }
            menu.creditsList = Add<UIScrollList>(Make("credits list", host));
            menu.creditsList.m_ScrollCamera = listCamera;
            menu.creditsList.m_Vertical = true;
            Engine.ActivateGameObject(screen, true);
            FramesUntil(() => menu.creditsList.IsInited, "the credits list");
            Frames(2);
        }

        List<CreditsListItem> Views() { return menu.creditsList.Children.Where(child => child.Renderer != null).Select(child => (CreditsListItem)child.Renderer).ToList(); }
        List<CreditEntryData> Lines() { return menu.GetEntries(); }
        static bool[] Flags(IEnumerable<CreditEntryData> lines, System.Func<CreditEntryData, bool> flag) { return lines.Select(flag).ToArray(); }

        [Test]
        public void ANewMovieOpensWithFourGroupsTheDirectorsInWhiteWithItsAuthor()
        {
            Open();
            Assert.AreEqual(new[] { true, false, true, false, true, false, true, false }, Flags(Lines(), line => line.IsHeader));
            Assert.AreEqual("Moi", Lines()[1].Text);
            List<CreditsListItem> views = Views();
            Assert.AreEqual(8, views.Count);
            Assert.AreEqual(Color.white, views[0].headerLabel.color);
            foreach (int header in new[] { 2, 4, 6 })
                Assert.AreEqual(CreditsListItem.UnusedHeaderColor, views[header].headerLabel.color, "heading " + header);
            Assert.IsFalse(views[1].removeButton.gameObject.activeSelf || views[1].addButton.gameObject.activeSelf, "the director's line has no buttons");
            Assert.AreEqual("Moi", views[1].textInput.value);
            Assert.AreEqual(1, views[1].textInput.label.maxLineCount, "a name is typed on one line");
            Assert.IsFalse(views[3].removeButton.isEnabled, "an empty only line cannot go");
        }

        // The window's top edge at the first line's: the list opens at its start, never with the
        // first line in the middle of the view. The window is the viewport's between its markers,
        // else the camera's view.
        [TestCase(0f)]
        [TestCase(200f)]
        public void TheCreditsOpenWithTheFirstLineAtTheTopOfTheWindow(float window)
        {
            Open(window);
            UIScrollList list = menu.creditsList;
            ChildData first = list.Children[0];
            float top = first.Position.y + first.Bounds.extents.y;
            Assert.Greater(first.Bounds.extents.y, 0f);
            float height = window > 0f ? window : list.GetSizeView().y;
            Assert.AreEqual(top - height / 2f, list.ScrolledTransform.localPosition.y, 0.01f);
        }

        [Test]
        public void ANameTypedUnderAHeadingTurnsItWhiteAtTheNextRefresh()
        {
            Open();
            CreditsListItem line = Views()[3];
            line.textInput.value = "Léa";
            line.OnTextSubmit();
            line.SaveChangement();
            menu.OnItemChanged();
            Assert.AreEqual(Color.white, Views()[2].headerLabel.color);
            Assert.IsTrue(Views()[3].removeButton.isEnabled, "a filled only line can be removed");
        }

        // The name's own submit refreshes its group at once: no add or remove click is needed.
        // A name typed into another line and not submitted yet stays typed.
        [Test]
        public void ASubmittedNameTurnsItsHeadingWhiteAndLetsItsOnlyLineGoAtOnce()
        {
            Open();
            Views()[5].textInput.value = "Tom";
            CreditsListItem line = Views()[3];
            line.textInput.value = "Léa";
            line.textInput.Submit();
            Assert.AreEqual("Léa", Lines()[3].Text);
            Assert.AreEqual(Color.white, Views()[2].headerLabel.color);
            Assert.IsTrue(Views()[3].removeButton.isEnabled, "a filled only line can be removed");
            Assert.AreEqual("Tom", Views()[5].textInput.value, "the other line keeps its typing");
            Assert.AreEqual(Color.white, Views()[4].headerLabel.color, "and its heading shows it");
        }

        [Test]
        public void RemovingAGroupsFilledOnlyLineEmptiesItAndRemovingOneOfTwoDeletesIt()
        {
            Open();
            Lines()[3].Text = "Léa";
            menu.OnItemChanged();
            menu.OnRemoveClicked(Lines()[3]);
            Assert.AreEqual(8, Lines().Count);
            Assert.AreEqual("", Lines()[3].Text);
            Assert.IsFalse(Views()[3].removeButton.isEnabled);
            menu.OnAddClicked(Lines()[3]);
            Assert.AreEqual(9, Lines().Count);
            Assert.AreEqual(9, menu.creditsList.Children.Count);
            CreditEntryData added = Lines()[4];
            Assert.IsFalse(added.IsHeader);
            menu.OnRemoveClicked(added);
            Assert.AreEqual(8, Lines().Count);
            Assert.AreEqual(8, menu.creditsList.Children.Count);
            Assert.IsFalse(Lines().Contains(added));
        }

        [TestCase(3)]
        [TestCase(7)]
        public void AGroupStopsAtTenNamesInEveryGroupIncludingTheLast(int first)
        {
            Open();
            for (int i = 0; i < 9; ++i)
                menu.OnAddClicked(Lines()[first]);
            int header = Lines().LastIndexOf(Lines().Take(first).Last(line => line.IsHeader));
            List<CreditEntryData> group = Lines().Skip(header + 1).TakeWhile(line => !line.IsHeader).ToList();
            Assert.AreEqual(10, group.Count);
            Assert.IsTrue(group.All(line => !line.CanAdd), "every add button of the full group is off");
            Assert.IsTrue(Lines().Where(line => !line.IsHeader && !group.Contains(line) && !line.IsDirector).All(line => line.CanAdd), "the other groups can grow");
        }

        [Test]
        public void TypingTheAuthorPlaceholderClearsTheLine()
        {
            Open();
            CreditsListItem line = Views()[3];
            line.textInput.value = TextData.DefaultAuthorText.ToLowerInvariant();
            line.OnTextChanged();
            Assert.AreEqual("", line.textInput.value);
        }

        [Test]
        public void RenderingWithAnEmptyDirectorMakesThePlaceholderTheAuthorAndSavesTheLines()
        {
            Open();
            Views()[1].textInput.value = "";
            menu.OnAddClicked(Lines()[5]);
            menu.OnRenderClicked();
            Assert.AreEqual(TextData.DefaultAuthorText, projects.GetMovieAuthor(movieId, false));
            Assert.AreEqual(9, movies.LoadMovieById(movieId).CreditEntries.Count);
        }

        [Test]
        public void LeavingWithoutSavingKeepsTheMoviesListOfLines()
        {
            Open();
            menu.OnAddClicked(Lines()[5]);
            menu.OnBackClicked();
            PopupData question = popups.FirstPopupInQueue;
            Assert.AreEqual(new[] { AppUiTexts.CancelTag, AppUiTexts.DiscardTag, AppUiTexts.ConfirmTag }, question.CommandList.Select(command => command.tag).ToArray());
            question.CommandList[1].action();
            Assert.AreEqual(8, movies.LoadMovieById(movieId).CreditEntries.Count);
        }
    }
}
