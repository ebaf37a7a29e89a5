using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.EventSystems;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    [TestFixture]
    public class EventSystemTests : UIFixture
    {
        EventSystem MakeSystem(string name)
        {
            return MakeObject(name).AddComponent<EventSystem>();
        }

        [TearDown]
        public void NoSystemLeft()
        {
            EventSystem.current = null;
        }

        [Test]
        public void TheFirstEnabledSystemRunsAndASecondStaysIdle()
        {
            EventSystem first = MakeSystem("first");
            EventSystem second = MakeSystem("second");
            NAssert.AreSame(first, EventSystem.current);
            first.enabled = false;
            NAssert.IsNull(EventSystem.current, "the second one does not take over by itself");
            second.enabled = false;
            second.enabled = true;
            NAssert.AreSame(second, EventSystem.current);
        }

        [Test]
        public void ALaterModuleThatWantsToActivateProcessesFromTheNextFrame()
        {
            EventSystem system = MakeSystem("system");
            TestModule idle = system.gameObject.AddComponent<TestModule>();
            TestModule eager = system.gameObject.AddComponent<TestModule>();
            eager.wantsToActivate = true;
            Frame(0.1f);
            NAssert.AreSame(eager, system.currentInputModule);
            NAssert.AreEqual(1, eager.activated);
            NAssert.AreEqual(0, eager.processed, "not in the frame it became current");
            Frame(0.1f);
            NAssert.AreEqual(1, eager.processed);
            NAssert.AreEqual(0, idle.processed + idle.activated);
        }

        [Test]
        public void WithNoModuleWantingToActivateTheFirstSupportedOneIsTaken()
        {
            EventSystem system = MakeSystem("system");
            TestModule unsupported = system.gameObject.AddComponent<TestModule>();
            unsupported.supported = false;
            TestModule fallback = system.gameObject.AddComponent<TestModule>();
            Frame(0.1f);
            NAssert.AreSame(fallback, system.currentInputModule);
            Frame(0.1f);
            NAssert.AreEqual(1, fallback.processed);
            system.enabled = false;
            NAssert.AreEqual(1, fallback.deactivated);
            NAssert.IsNull(system.currentInputModule);
        }

        [Test]
        public void DisabledModulesDropOutOfTheList()
        {
            EventSystem system = MakeSystem("system");
            TestModule first = system.gameObject.AddComponent<TestModule>();
            TestModule second = system.gameObject.AddComponent<TestModule>();
            first.enabled = false;
            Frame(0.1f);
            NAssert.AreSame(second, system.currentInputModule);
        }

        [Test]
        public void SelectionSendsDeselectThenSelectAndNothingForTheSameObject()
        {
            EventSystem system = MakeSystem("system");
            EventLog log = new EventLog();
            RecordingHandler a = MakeObject("a").AddComponent<RecordingHandler>();
            RecordingHandler b = MakeObject("b").AddComponent<RecordingHandler>();
            a.log = b.log = log;
            system.SetSelectedGameObject(a.gameObject);
            system.SetSelectedGameObject(a.gameObject);
            system.SetSelectedGameObject(b.gameObject);
            NAssert.AreEqual("a:select a:deselect b:select", log.Joined());
            NAssert.AreSame(b.gameObject, system.currentSelectedGameObject);
        }

        [Test]
        public void ANestedSelectionIsRefusedWithAnError()
        {
            EventSystem system = MakeSystem("system");
            RecordingHandler a = MakeObject("a").AddComponent<RecordingHandler>();
            GameObject other = MakeObject("other");
            bool guarded = false;
            a.onEvent = data => { guarded = system.alreadySelecting; system.SetSelectedGameObject(other); };
            string[] logged = Logged(() => system.SetSelectedGameObject(a.gameObject));
            NAssert.IsTrue(guarded);
            NAssert.IsTrue(AnyContains(logged, "while already selecting"), string.Join("|", logged));
            NAssert.AreSame(a.gameObject, system.currentSelectedGameObject);
            NAssert.IsFalse(system.alreadySelecting);
        }

        static RaycastResult Hit(GameObject go, float distance, float index, int depth = 0, int order = 0)
        {
            return new RaycastResult { gameObject = go, distance = distance, index = index, depth = depth, sortingOrder = order };
        }

        List<string> SortedNames(EventSystem system)
        {
            List<RaycastResult> results = new List<RaycastResult>();
            system.RaycastAll(new PointerEventData(system), results);
            List<string> names = new List<string>();
            foreach (RaycastResult result in results)
                names.Add(result.gameObject.name);
            return names;
        }

        [Test]
        public void EqualKeysSortByDistanceThenIndexAndTheOtherKeysComeFirst()
        {
            EventSystem system = MakeSystem("system");
            TestRaycaster caster = MakeObject("caster").AddComponent<TestRaycaster>();
            caster.hits.Add(Hit(MakeObject("far"), 2, 0));
            caster.hits.Add(Hit(MakeObject("later"), 1, 2));
            caster.hits.Add(Hit(MakeObject("near"), 1, 1));
            caster.hits.Add(Hit(MakeObject("deep"), 9, 3, depth: 5));
            caster.hits.Add(Hit(MakeObject("ordered"), 9, 4, depth: 0, order: 1));
            NAssert.AreEqual(new[] { "ordered", "deep", "near", "later", "far" }, SortedNames(system).ToArray());
        }

        // Two sorting layer ids of one layer value (an id that names no layer counts as the
        // default layer) do not order the hits: the later keys do. Each pair is listed in the
        // wrong order.
        [Test]
        public void LayerIdsOfEqualValueLeaveTheOrderToTheLaterKeys()
        {
            const int unlisted = 12345;
            var rows = new[]
            {
                new { key = "sorting order", second = new RaycastResult { distance = 0, index = 1, sortingLayer = 0, sortingOrder = 5 },
                      first = new RaycastResult { distance = 0, index = 0, sortingLayer = unlisted, sortingOrder = 0 } },
                new { key = "depth", second = new RaycastResult { distance = 0, index = 1, sortingLayer = unlisted, depth = 3 },
                      first = new RaycastResult { distance = 0, index = 0, sortingLayer = 0, depth = 1 } },
                new { key = "distance", second = new RaycastResult { distance = 1, index = 1, sortingLayer = 0 },
                      first = new RaycastResult { distance = 2, index = 0, sortingLayer = unlisted } },
            };
            EventSystem system = MakeSystem("system");
            TestRaycaster caster = MakeObject("caster").AddComponent<TestRaycaster>();
            foreach (var row in rows)
            {
                RaycastResult winner = row.second, loser = row.first;
                winner.gameObject = MakeObject("winner");
                loser.gameObject = MakeObject("loser");
                caster.hits.Clear();
                caster.hits.Add(loser);
                caster.hits.Add(winner);
                NAssert.AreEqual(new[] { "winner", "loser" }, SortedNames(system).ToArray(), row.key);
            }
        }

        [Test]
        public void EveryHitOfTheDeeperCameraComesFirst()
        {
            EventSystem system = MakeSystem("system");
            Camera back = MakeObject("back camera").AddComponent<Camera>();
            Camera front = MakeObject("front camera").AddComponent<Camera>();
            back.depth = 0;
            front.depth = 1;
            TestRaycaster backCaster = MakeObject("back caster").AddComponent<TestRaycaster>();
            TestRaycaster frontCaster = MakeObject("front caster").AddComponent<TestRaycaster>();
            backCaster.camera = back;
            frontCaster.camera = front;
            backCaster.hits.Add(Hit(MakeObject("back"), 0, 0, depth: 100, order: 100));
            frontCaster.hits.Add(Hit(MakeObject("front"), 50, 1));
            NAssert.AreEqual(new[] { "front", "back" }, SortedNames(system).ToArray());
        }

        [Test]
        public void AnInactiveRaycasterIsSkippedAndEnablingTwiceRegistersOnce()
        {
            EventSystem system = MakeSystem("system");
            TestRaycaster caster = MakeObject("caster").AddComponent<TestRaycaster>();
            caster.hits.Add(Hit(MakeObject("hit"), 0, 0));
            RaycasterManager.AddRaycaster(caster);
            NAssert.AreEqual(1, SortedNames(system).Count);
            caster.gameObject.SetActive(false);
            NAssert.AreEqual(0, SortedNames(system).Count);
        }

        [Test]
        public void AClearedResultPointsUp()
        {
            RaycastResult result = Hit(MakeObject("hit"), 3, 2, 1);
            result.Clear();
            NAssert.AreEqual(Vector3.up, result.worldNormal);
            NAssert.IsNull(result.gameObject);
            NAssert.IsFalse(result.isValid);
            NAssert.AreEqual(0f, result.distance);
        }

        [Test]
        public void EventDataGoesThroughItsSystem()
        {
            EventSystem system = MakeSystem("system");
            GameObject target = MakeObject("target");
            PointerEventData data = new PointerEventData(system);
            data.selectedObject = target;
            NAssert.AreSame(target, system.currentSelectedGameObject);
            data.pointerPress = target;
            data.pointerPress = null;
            NAssert.AreSame(target, data.lastPress, "the old press moves to lastPress");
            NAssert.AreEqual(-1, data.pointerId);
            NAssert.IsTrue(data.useDragThreshold);
            data.Use();
            NAssert.IsTrue(data.used);
            data.Reset();
            NAssert.IsFalse(data.used);
            NAssert.IsFalse(system.IsPointerOverGameObject(), "no module");
        }

        // An input module of a script's own keeps the press history itself.
        [Test]
        public void LastPressIsWrittenByScripts()
        {
            EventSystem system = MakeSystem("system");
            GameObject earlier = MakeObject("earlier");
            GameObject pressed = MakeObject("pressed");
            PointerEventData data = new PointerEventData(system);
            data.lastPress = earlier;
            NAssert.AreSame(earlier, data.lastPress);
            data.pointerPress = pressed;
            NAssert.AreSame(null, data.lastPress, "the press before was none");
            data.lastPress = null;
            NAssert.IsNull(data.lastPress);
            NAssert.AreSame(pressed, data.pointerPress);
        }
    }
}
