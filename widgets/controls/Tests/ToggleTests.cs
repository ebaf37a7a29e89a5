using System;
using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class ToggleTests : ControlFixture
    {
        List<string> heard;

        [SetUp]
        public void ForgetHeard()
        {
            heard = new List<string>();
        }

        UIToggle MakeToggle(string name, int group, bool startsActive)
        {
            GameObject go = Make(name);
            UIToggle toggle = Add<UIToggle>(go);
            toggle.group = group;
            toggle.startsActive = startsActive;
            toggle.activeSprite = MakeWidget(go, "check", 10, 10);
            EventDelegate.Add(toggle.onChange, () => heard.Add(UIToggle.current.name + " " + UIToggle.current.value));
            return toggle;
        }

        [Test]
        public void AGroupKeepsOneCheckedAndReportsTheUncheckFirst()
        {
            UIToggle first = MakeToggle("first", 1, true);
            UIToggle second = MakeToggle("second", 1, false);
            UIToggle third = MakeToggle("third", 1, false);
            Frames(1);
            Assert.AreEqual(new[] { true, false, false }, new[] { first.value, second.value, third.value });
            Assert.AreEqual(new[] { "first True", "second False", "third False" }, heard.ToArray(), "the start is a real change, once each");
            Assert.AreEqual(1f, first.activeSprite.alpha);
            Assert.AreEqual(0f, second.activeSprite.alpha);
            heard.Clear();
            second.SendMessage("OnClick");
            Assert.AreEqual(new[] { "first False", "second True" }, heard.ToArray());
            Assert.AreSame(second, UIToggle.GetActiveToggle(1));
            second.SendMessage("OnClick");
            Assert.IsTrue(second.value, "clicking the checked one of a group does nothing");
        }

        [TestCase(false)]
        [TestCase(true)]
        public void UncheckingTheCheckedToggleOfAGroupNeedsOptionCanBeNone(bool canBeNone)
        {
            UIToggle toggle = MakeToggle("only", 1, true);
            toggle.optionCanBeNone = canBeNone;
            Frames(1);
            toggle.value = false;
            Assert.AreEqual(!canBeNone, toggle.value);
            Assert.AreEqual(canBeNone, UIToggle.GetActiveToggle(1) == null);
        }

        [Test]
        public void AValueBeforeStartOnlyChangesTheStartingState()
        {
            UIToggle toggle = MakeToggle("early", 0, false);
            toggle.value = true;
            Assert.IsTrue(toggle.startsActive);
            Assert.IsEmpty(heard);
            Frames(1);
            Assert.AreEqual(new[] { "early True" }, heard.ToArray());
        }

        [Test]
        public void AToggleInADisabledObjectIsNotUncheckedByItsGroup()
        {
            UIToggle away = MakeToggle("away", 1, true);
            UIToggle here = MakeToggle("here", 1, false);
            Frames(1);
            away.gameObject.SetActive(false);
            here.value = true;
            Assert.IsTrue(away.value);
            Assert.IsFalse(UIToggle.list.Contains(away));
        }

        [Test]
        public void TheCheckMarkFadesUnlessInstant()
        {
            UIToggle toggle = MakeToggle("fading", 0, false);
            Frames(1);
            toggle.value = true;
            Assert.AreEqual(0f, toggle.activeSprite.alpha, "a fade starts");
            Frames(20);
            Assert.AreEqual(1f, toggle.activeSprite.alpha);
            toggle.instantTween = true;
            toggle.value = false;
            Assert.AreEqual(0f, toggle.activeSprite.alpha);
        }

        [Test]
        public void AThrowingChangeHandlerLeavesNoToggleCurrent()
        {
            UIToggle failing = MakeToggle("failing", 0, false);
            UIToggle other = MakeToggle("other", 0, false);
            Frames(1);
            EventDelegate.Add(failing.onChange, () => { throw new InvalidOperationException("handler fails"); });
            Assert.Throws<InvalidOperationException>(() => failing.value = true);
            Assert.IsNull(UIToggle.current);
            heard.Clear();
            other.value = true;
            Assert.AreEqual(new[] { "other True" }, heard.ToArray());
        }

        [Test]
        public void ToggledObjectsAndComponentsFollowTheirToggle()
        {
            UIToggle toggle = MakeToggle("switch", 0, false);
            toggle.gameObject.SetActive(false);
            UIToggledObjects objects = Add<UIToggledObjects>(toggle.gameObject);
            GameObject shown = Make("shown");
            GameObject hidden = Make("hidden");
            objects.activate = new List<GameObject> { shown, null };
            objects.deactivate = new List<GameObject> { hidden };
            UIToggledComponents components = Add<UIToggledComponents>(toggle.gameObject);
            CallLog log = Add<CallLog>(Make("log"));
            // A component destroyed since it was listed is passed over like a missing object.
            CallLog gone = Add<CallLog>(Make("gone"));
            VuzerAroved.Object.DestroyImmediate(gone);
            components.activate = new List<RezuZarozuzer> { gone, log };
            components.deactivate = new List<RezuZarozuzer> { gone };
            toggle.gameObject.SetActive(true);
            Frames(1);
            Assert.AreEqual(new[] { false, true, false }, new[] { shown.activeSelf, hidden.activeSelf, log.enabled });
            toggle.value = true;
            Assert.AreEqual(new[] { true, false, true }, new[] { shown.activeSelf, hidden.activeSelf, log.enabled });
        }

        [Test]
        public void ASavedOptionWithNothingStoredChecksItsToggleAndStoresChanges()
        {
            string key = "controls-test-" + Guid.NewGuid().ToString("N");
            try
            {
                GameObject go = Make("saved");
                go.SetActive(false);
                UIToggle toggle = Add<UIToggle>(go);
                UISavedOption option = Add<UISavedOption>(go);
                option.keyName = key;
                go.SetActive(true);
                Frames(1);
                Assert.IsTrue(toggle.value);
                toggle.value = false;
                Assert.AreEqual(0, PlayerPrefs.GetInt(key, 1));
            }
            finally
            {
                PlayerPrefs.DeleteKey(key);
            }
        }

        [Test]
        public void ASavedGroupChecksTheToggleNamedInItsKey()
        {
            string key = "controls-test-" + Guid.NewGuid().ToString("N");
            try
            {
                PlayerPrefs.SetString(key, "b");
                GameObject go = Make("group");
                go.SetActive(false);
                UISavedOption option = Add<UISavedOption>(go);
                option.keyName = key;
                foreach (string name in new[] { "a", "b", "c" })
                    Add<UIToggle>(Child(go, name)).group = 2;
                go.SetActive(true);
                Frames(1);
                Assert.AreEqual("b", UIToggle.GetActiveToggle(2).name);
                go.transform.Find("c").GetComponent<UIToggle>().value = true;
                go.SetActive(false);
                Assert.AreEqual("c", PlayerPrefs.GetString(key));
            }
            finally
            {
                PlayerPrefs.DeleteKey(key);
            }
        }
    }
}
