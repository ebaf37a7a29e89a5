using System.Linq;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppUiTests
{
    [TestFixture]
    public class PolicyDocumentTests
    {
        [TestFixtureSetUp]
        public void StartEngine() { Engine.EnsureApplicationManagers(); }

        [TearDown]
        public void Forget() { Engine.ClearResources(); }

        static string[] Errors(System.Action body)
        {
            return Engine.LoggedDuring(body).Where(line => line.Contains(" ERROR ")).ToArray();
        }

        [TestCase(EEntryType.Title, true, 80, 60f, 10f, WidgetText.Alignment.Center)]
        [TestCase(EEntryType.Subtitle, true, 46, 30f, 10f, WidgetText.Alignment.Center)]
        [TestCase(EEntryType.Heading, true, 46, 30f, 10f, WidgetText.Alignment.Left)]
        [TestCase(EEntryType.Subheading, true, 40, 20f, 10f, WidgetText.Alignment.Left)]
        [TestCase(EEntryType.Paragraph, false, 36, 50f, 0f, WidgetText.Alignment.Left)]
        [TestCase(EEntryType.Line, false, 36, 0f, 0f, WidgetText.Alignment.Left)]
        [TestCase((EEntryType)9, false, 0, 0f, 0f, WidgetText.Alignment.Automatic)]
        public void EachTypeHasItsFormatting(EEntryType type, bool bold, int size, float top, float bottom, WidgetText.Alignment alignment)
        {
            TextEntry entry = new TextEntry(type, "x");
            Assert.AreEqual(new object[] { bold, size, top, bottom, alignment }, new object[] { entry.IsBold, entry.FontSize, entry.TopSpacing, entry.BottomSpacing, entry.Alignment });
            Assert.AreEqual((int)type <= 4, entry.IsTitle);
        }

        // Each bad entry is logged with its text and left out; the others follow in order.
        [Test]
        public void BadEntriesAreLeftOutAndTheRestRead()
        {
            string json = "{\"entries\": [{\"type\": \"TITLE\", \"content\": \"Privacy\"}, {\"type\": \"Poem\", \"content\": \"no\"}, {\"content\": \"untyped\"}, 7, {\"type\": \"5\", \"content\": \"a number\"}, {\"type\": \"paragraph\", \"content\": \"Body\"}]}";
            TextEntry[] entries = null;
            string[] errors = Errors(() => entries = PolicyDocuments.RetrieveEntries(json, "Policy_English").ToArray());
            Assert.AreEqual(new[] { "Privacy", "Body" }, entries.Select(e => e.Content).ToArray());
            Assert.AreEqual(new[] { EEntryType.Title, EEntryType.Paragraph }, entries.Select(e => e.EntryType).ToArray());
            Assert.AreEqual(4, errors.Length, string.Join("|", errors));
            StringAssert.Contains("Poem", errors[0], "the entry's text is in its error");
        }

        [TestCase("not json at all")]
        [TestCase("{\"pages\": []}")]
        [TestCase("[1, 2]")]
        [TestCase("")]
        public void ADocumentWithoutAnEntryListGivesNothingAndOneError(string json)
        {
            TextEntry[] entries = null;
            string[] errors = Errors(() => entries = PolicyDocuments.RetrieveEntries(json, "Fonts_English").ToArray());
            CollectionAssert.IsEmpty(entries);
            Assert.AreEqual(1, errors.Length, string.Join("|", errors));
            StringAssert.Contains("Fonts_English", errors[0]);
        }

        // A missing language falls back to English; missing in both is an error naming it.
        [Test]
        public void AMissingLanguageFallsBackAndAMissingDocumentIsNamed()
        {
            Engine.AddResource("Legal/Policy_English", Engine.CreateTextAsset("Policy_English", System.Text.Encoding.UTF8.GetBytes("{\"entries\": []}")));
            Assert.AreEqual("Policy_English", PolicyDocuments.GetPolicyConfig("French").name);
            TextAsset missing = null;
            string[] errors = Errors(() => missing = PolicyDocuments.GetFontsConfig("French"));
            Assert.IsNull(missing);
            Assert.AreEqual(1, errors.Length);
            StringAssert.Contains("Legal/Fonts_French", errors[0]);
            CollectionAssert.IsEmpty(PolicyDocuments.RetrieveEntries((TextAsset)null));
        }

        [TestCase(EEntryType.Paragraph, EEntryType.Title, 10f)]
        [TestCase(EEntryType.Paragraph, EEntryType.Paragraph, 50f)]
        [TestCase(EEntryType.Subheading, EEntryType.Paragraph, 20f)]
        [TestCase(EEntryType.Line, EEntryType.Heading, 10f)]
        public void TheGapFollowsTheTwoTypes(EEntryType type, EEntryType previous, float gap)
        {
            Assert.AreEqual(gap, PolicyPopupScreen.Gap(new TextEntry(type, "a"), new TextEntry(previous, "b")));
        }

        // Two documents shipped: their labels form one column through both, each below the last;
        // the two missing documents are named in errors and the build goes on.
        [Test]
        public void TheLabelsOfAllDocumentsFormOneColumn()
        {
            ShowPolicies(true, (screen, view, errors) =>
            {
                Assert.AreEqual(2, errors.Count(e => e.Contains("Legal/")), string.Join("|", errors));
                Assert.AreEqual(new[] { "Privacy", "We keep nothing.", "Fonts" }, screen.textEntries.Select(e => e.Label.text).ToArray());
                Assert.IsTrue(screen.textEntries.All(e => e.Label.transform.parent == view.transform));
                Assert.AreEqual(80, screen.textEntries[0].Label.fontSize);
                Assert.AreSame(screen.textEntries[1].Label.transform, screen.textEntries[2].Label.topAnchor.target, "the second document continues the column");
                Assert.AreEqual(3, view.transform.childCount, "the column");
            });
        }

        // A label prefab that is no label gives no entry and leaves nothing in the column.
        [Test]
        public void APrefabWithoutALabelLeavesTheColumnEmpty()
        {
            ShowPolicies(false, (screen, view, errors) =>
            {
                CollectionAssert.IsEmpty(screen.textEntries);
                Assert.AreEqual(0, view.transform.childCount, "copies of the prefab left in the column");
            });
        }

        // The popup over two of the four documents, its label prefab a UILabel or a bare object,
        // run until its content is done.
        void ShowPolicies(bool labelled, System.Action<PolicyPopupScreen, UIScrollView, string[]> check)
        {
            foreach (System.Type type in new[] { typeof(PolicyPopupScreen), typeof(UILabel), typeof(UIPanel), typeof(UIScrollView) })
                Engine.EnsureScriptAsset(type);
            Engine.AddResource("Legal/Policy_English", Document("{\"entries\": [{\"type\": \"title\", \"content\": \"Privacy\"}, {\"type\": \"paragraph\", \"content\": \"We keep nothing.\"}]}"));
            Engine.AddResource("Legal/Fonts_English", Document("{\"entries\": [{\"type\": \"heading\", \"content\": \"Fonts\"}]}"));
            GameObject labelPrefab = Engine.CreateGameObject("label prefab");
            if (labelled)
                Engine.AddScriptComponent(labelPrefab, typeof(UILabel));
            Engine.AddResource("Legal/Label", labelPrefab);
            GameObject host = Engine.CreateGameObject("policy");
            try
            {
                Engine.AddScriptComponent(host, typeof(UIPanel));
                GameObject viewObject = Engine.CreateGameObject("scroll view");
                viewObject.transform.parent = host.transform;
                Engine.AddScriptComponent(viewObject, typeof(UIPanel));
                UIScrollView view = (UIScrollView)Engine.AddScriptComponent(viewObject, typeof(UIScrollView));
                Engine.ActivateGameObject(host, false);
                PolicyPopupScreen screen = (PolicyPopupScreen)Engine.AddScriptComponent(host, typeof(PolicyPopupScreen));
                screen.scrollView = view;
                screen.labelPrefab = new TolvarEngine.RData("Legal", "Label", typeof(GameObject));
                screen.labelPrefab.RDataGUID = "policy label";
                string[] errors = Errors(() =>
                {
                    Engine.ActivateGameObject(host, true);
                    for (int i = 0; i < 30 && !screen.ContentDone; i++)
                    {
                        Engine.StepTimeFrames(1, 0.1);
                        Engine.RunScriptFrames(1, 0.1f);
                    }
                });
                Assert.IsTrue(screen.ContentDone);
                check(screen, view, errors);
            }
            finally
            {
                Engine.DestroyImmediate(host.GetInstanceID());
                Engine.DestroyImmediate(labelPrefab.GetInstanceID());
            }
        }

        static TextAsset Document(string json)
        {
            return Engine.CreateTextAsset("document", System.Text.Encoding.UTF8.GetBytes(json));
        }
    }
}
