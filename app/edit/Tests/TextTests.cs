using System.Collections.Generic;
using System.Linq;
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
    public class TextTests : ScreenFixture
    {
        int movieId;
        GameObject panelObject;
        UIPanel panel;

        [SetUp]
        public void MakeMovieAndPanel()
        {
            texts.TextFieldPrefab = FieldPrefab("TextField");
            texts.TitleFieldPrefab = FieldPrefab("TitleField");
            texts.AuthorFieldPrefab = FieldPrefab("AuthorField");
            texts.Colors = new List<Color> { Color.white, Color.red, Color.blue };
            projects.CreateMovie("Film", "Moi", 0, 0);
            movieId = movies.SelectedMovieId;
            panelObject = Make("text panel");
            panel = Add<UIPanel>(panelObject);
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = new Vector4(0f, 0f, 1280f, 720f);
        }

        RData FieldPrefab(string name)
        {
            GameObject prefab = Make(name);
            TextField field = Add<TextField>(prefab);
            field.label = Add<UILabel>(prefab);
            return Prefab(name, prefab);
        }

        FrameSave Frame(params TextData[] cards)
        {
            FrameSave created = null;
            Run(Wait(movies.CreateFrame(movieId, "Frames/0", frame => created = frame, false, null)));
            FrameSave stored = frames.LoadFrameById(created.Id);
            stored.TextList.AddRange(cards);
            frames.SelectFrame(created.Id);
            return stored;
        }

        static System.Collections.IEnumerator Wait(Coroutine routine) { yield return routine; }

        static TextData Card(string text, float x = 0f, float y = 0f) { return new TextData { Text = text, PositionX = x, PositionY = y }; }

        [Test]
        public void AFramesTextsBecomeFieldsInOrderAndAFrameWithoutTextsLeavesNone()
        {
            FrameSave three = Frame(Card("un"), Card("deux"), Card("trois")), none = Frame();
            texts.LoadFrameTextFields(three.Id, panelObject.transform);
            Assert.AreEqual(new[] { "un", "deux", "trois" }, texts.TextFields.Select(field => field.label.text).ToArray());
            Assert.IsTrue(texts.TextFields.All(field => field.container == panel && field.transform.parent == panelObject.transform));
            texts.ClearAllTextFields();
            texts.LoadFrameTextFields(none.Id, panelObject.transform);
            Assert.AreEqual(0, texts.TextFields.Count);
            Frames(1);
            Assert.AreEqual(0, panelObject.GetComponentsInChildren<TextField>(true).Length, "the old fields are gone");
        }

        [TestCase(640f, 360f, 0.5f, 0.5f)]
        [TestCase(-320f, 180f, -0.25f, 0.25f)]
        public void AFieldDraggedInItsPanelStoresItsPlaceRelativeToTheCentre(float x, float y, float expectedX, float expectedY)
        {
            TextData card = Card("glissé");
            FrameSave frame = Frame(card);
            TextField field = texts.InstantiateTextField(card, panelObject.transform);
            texts.CurrentTextData = card;
            field.transform.localPosition = new Vector3(x, y, 0f);
            field.UpdatePosition();
            Assert.AreEqual(expectedX, frame.TextList[0].PositionX, 1e-5f);
            Assert.AreEqual(expectedY, frame.TextList[0].PositionY, 1e-5f);
            Assert.IsNull(texts.CurrentTextData, "written back");
        }

        [Test]
        public void ATitleWrittenBackRenamesTheWorkingCopyWhileAFreeTextChangesOnlyItsFrame()
        {
            TextData title = new TextData { Text = "Nouveau", IsMovieTitle = true, FontColor = 2 };
            FrameSave frame = Frame();
            texts.CurrentTextData = title;
            texts.UpdateCurrentTextField();
            Assert.AreEqual("Nouveau", projects.Project.MovieInfoTemp.Title);
            Assert.AreEqual(2, projects.Project.MovieInfoTemp.TitleColor);
            Assert.Contains(title, frame.TextList);
            texts.CurrentTextData = Card("libre");
            texts.UpdateCurrentTextField();
            Assert.AreEqual("Nouveau", projects.Project.MovieInfoTemp.Title);
            Assert.AreEqual(new[] { "Nouveau", "libre" }, frame.TextList.Select(card => card.Text).ToArray());
        }

        [Test]
        public void WithoutFreeSpaceTheFrameKeepsTheTextButTheTitleStaysAndTheTextStaysCurrent()
        {
            TextData title = new TextData { Text = "Nouveau", IsMovieTitle = true };
            FrameSave frame = Frame();
            string before = projects.Project.MovieInfoTemp.Title;
            Engine.SetFreeDiskSpace(1024);
            texts.CurrentTextData = title;
            texts.UpdateCurrentTextField();
            Assert.AreEqual(before, projects.Project.MovieInfoTemp.Title);
            Assert.Contains(title, frame.TextList);
            Assert.AreSame(title, texts.CurrentTextData);
        }

        [Test]
        public void TheAuthorFieldShowsTheWorkingAuthorWhateverItsFrameStored()
        {
            projects.Project.MovieInfoTemp.Author = "Auteur du moment";
            TextData author = new TextData { Text = "ancien", IsMovieAuthor = true };
            FrameSave frame = Frame(author);
            texts.LoadFrameTextFields(frame.Id, panelObject.transform);
            Assert.AreEqual("Auteur du moment", texts.TextFields[0].label.text);
        }

        [Test]
        public void WithNoMovieSelectedWritingBackChangesNoFrame()
        {
            FrameSave frame = Frame();
            movies.ResetSelectedMovie();
            TextData card = Card("perdu");
            texts.CurrentTextData = card;
            texts.UpdateCurrentTextField();
            Assert.AreEqual(0, frame.TextList.Count);
            Assert.AreSame(card, texts.CurrentTextData);
        }

        // Stored indexes come from a frame file: one outside the table reads its first entry.
        [TestCase(1, 1)]
        [TestCase(3, 0)]
        [TestCase(-1, 0)]
        [TestCase(int.MaxValue, 0)]
        public void AColourIndexOutsideTheTableReadsItsFirstEntry(int stored, int shown)
        {
            TextData card = Card("couleur");
            card.FontColor = stored;
            FrameSave frame = Frame(card);
            string[] warnings = Engine.LoggedDuring(() => texts.LoadFrameTextFields(frame.Id, panelObject.transform)).Where(line => line.Contains(" WARN ")).ToArray();
            Assert.AreEqual(texts.Colors[shown], texts.TextFields[0].label.color);
            Assert.AreEqual(stored == shown ? 0 : 1, warnings.Length);
            Assert.IsNull(texts.GetFont(5), "an empty font table has nothing to give");
        }

        // The export dresses its frames in a scene on a layer of its own, with the screens' prefabs.
        [Test]
        public void FieldsMadeUnderAPanelOnAnotherLayerTakeItsLayerWithoutAWarning()
        {
            const int frameLayer = 27;
            panelObject.layer = frameLayer;
            FrameSave frame = Frame(Card("titre"), Card("auteur"));
            string[] warnings = Engine.LoggedDuring(() =>
            {
                texts.LoadFrameTextFields(frame.Id, panelObject.transform);
                Frames(2);
            }).Where(line => line.Contains(" WARN ")).ToArray();
            Assert.AreEqual(2, texts.TextFields.Count);
            Assert.IsTrue(texts.TextFields.All(field => field.gameObject.layer == frameLayer && field.label.gameObject.layer == frameLayer));
            CollectionAssert.IsEmpty(warnings);
        }

        [TestCase(float.NaN, 0.25f)]
        [TestCase(0.25f, float.PositiveInfinity)]
        [TestCase(float.NegativeInfinity, float.NaN)]
        public void AStoredCardWithAPositionThatIsNotANumberIsPlacedAtTheCentreWithAWarningNamingTheFrame(float x, float y)
        {
            FrameSave frame = Frame(Card("ailleurs", x, y));
            string[] warnings = Engine.LoggedDuring(() => texts.LoadFrameTextFields(frame.Id, panelObject.transform)).Where(line => line.Contains(" WARN ")).ToArray();
            Assert.AreEqual(Vector2.zero, texts.TextFields[0].Position);
            Assert.AreEqual(1, warnings.Length);
            StringAssert.Contains("Frame " + frame.Id + ":", warnings[0]);
        }

        [Test]
        public void EachNewFieldLiesNearerTheCameraThanTheOnesBefore()
        {
            float first = texts.GetMouseWorldPosition().z;
            FrameSave frame = Frame(Card("a"), Card("b"));
            texts.LoadFrameTextFields(frame.Id, panelObject.transform);
            Assert.AreEqual(first - 0.02f, texts.GetMouseWorldPosition().z, 1e-5f);
        }

        [Test]
        public void ResetLeavesNoFieldListedAndNothingEditable()
        {
            FrameSave frame = Frame(Card("a"));
            texts.CanEdit = true;
            texts.CanAdd = true;
            texts.LoadFrameTextFields(frame.Id, panelObject.transform);
            texts.Reset();
            Assert.IsFalse(texts.CanEdit || texts.CanAdd);
            Assert.AreEqual(0, texts.TextFields.Count);
        }

        [Test]
        public void EditingAFieldMakesItCurrentTellsTheListenersAndChangesTheScreen()
        {
            int told = 0;
            texts.EditingTextField += () => told++;
            TextData card = Card("à modifier");
            texts.EditTextField(card);
            Assert.AreSame(card, texts.CurrentTextData);
            Assert.AreEqual(1, told);
            Assert.IsTrue(screens.IsChanging || screens.PendingRequestCount > 0, "a screen change is under way");
        }
        // The card fonts' typefaces, as the system's font files draw them (the content makes its
        // bitmap fonts from the same files), and the eight card colours.
        static readonly string[] s_Faces = { "DejaVu Sans", "DejaVu Serif", "Liberation Sans Bold", "FreeSans" };
        static readonly Color[] s_CardColours =
        {
            Color.white, Color.black, new Color(0.9f, 0.2f, 0.2f, 1f), new Color(1f, 0.6f, 0.1f, 1f),
            new Color(1f, 0.9f, 0.2f, 1f), new Color(0.3f, 0.8f, 0.3f, 1f), new Color(0.2f, 0.5f, 1f, 1f), new Color(0.7f, 0.3f, 0.9f, 1f),
        };

        // A card as the content's: the label and the anchor that places it from the panel's centre.
        RData AnchoredFieldPrefab()
        {
            GameObject prefab = Make("AnchoredField");
            TextField field = Add<TextField>(prefab);
            field.label = Add<UILabel>(prefab);
            field.label.SetDimensions(560, 64);
            field.label.fontSize = 40;
            field.anchor = Add<UIAnchor>(prefab);
            field.anchor.enabled = false;
            return Prefab("AnchoredField", prefab);
        }

        // Eight cards over a grey panel, each colour once and each font twice, in two columns.
        [Test]
        public void CardsShowTheirTextsInTheirColoursAndFontsAtTheirPlaces()
        {
            Engine.EnsureScriptAsset(typeof(UIAnchor));
            texts.TextFieldPrefab = AnchoredFieldPrefab();
            texts.Colors = new List<Color>(s_CardColours);
            texts.Fonts = new List<UIFont>();
            for (int i = 0; i < s_Faces.Length; ++i)
            {
                UIFont font = Add<UIFont>(Make(s_Faces[i]));
                Font face = Keep(Font.CreateDynamicFontFromOSFont(s_Faces[i], 40));
                face.material.shader = Engine.LoadedShader("GUI/Text Shader");
                font.dynamicFont = face;
                texts.Fonts.Add(font);
            }
            // As the screens' text panels: the view's size without a clipping shader.
            panel.clipping = UIPanel.Clipping.ConstrainOnly;
            UITexture backdrop = View(panelObject, "backdrop", Grey(4, 4), null, -1);
            backdrop.SetDimensions(1280, 720);
            TextData[] cards = new TextData[8];
            for (int i = 0; i < cards.Length; ++i)
                cards[i] = new TextData { Text = s_Faces[i % 4] + " " + i, FontColor = i, Font = i % 4, PositionX = i < 4 ? -0.25f : 0.25f, PositionY = 0.36f - 0.24f * (i % 4) };
            FrameSave frame = Frame(cards);
            texts.LoadFrameTextFields(frame.Id, panelObject.transform);
            // The content's field prefabs are saved active: their copies wake where they are put.
            foreach (TextField made in texts.TextFields)
                Engine.ActivateGameObject(made.gameObject, true);
            Frames(3);
            texts.RefreshAll();
            for (int i = 0; i < cards.Length; ++i)
            {
                TextField field = texts.TextFields[i];
                Assert.AreEqual(s_CardColours[i], field.label.color, "card " + i);
                Assert.AreSame(texts.Fonts[i % 4], field.label.bitmapFont, "card " + i);
                // The anchor puts the card on whole units.
                Assert.AreEqual(cards[i].PositionX * 1280f, field.transform.localPosition.x, 1f, "card " + i);
                Assert.AreEqual(cards[i].PositionY * 720f, field.transform.localPosition.y, 1f, "card " + i);
            }
            Color32[] drawn = Render(panelObject, 1280, 720);
            Assert.AreEqual("", CompareWithGolden(drawn, 1280, 720, "text_cards.png"));
        }

        Texture2D Grey(int width, int height)
        {
            Texture2D texture = Keep(new Texture2D(width, height, TextureFormat.RGBA32, false));
            Color32[] pixels = new Color32[width * height];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = new Color32(110, 110, 120, 255);
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }
    }
}
