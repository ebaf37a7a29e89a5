using System.Collections.Generic;
using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // A kit on the touch provider over scripted touches, stepped frame by frame on the manual
    // clock: each Frame sends this frame's touches, moves the clock, then runs the scripts.
    // Game objects made by a test are destroyed after it; the density is 326 dpi throughout.
    public abstract class GestureFixture
    {
        // An exact binary fraction, so times add up without rounding.
        protected const float FrameTime = 1f / 64f;

        readonly List<GameObject> made = new List<GameObject>();
        readonly SortedDictionary<int, ScriptedTouch> touches = new SortedDictionary<int, ScriptedTouch>();
        protected GestureKit kit;

        struct ScriptedTouch
        {
            public Vector2 position;
            public TouchPhase phase;
        }

        [SetUp]
        public void StartInput()
        {
            Engine.EnsureApplicationManagers();
            Engine.ClearTouches();
            Engine.EndInputFrame();
            touches.Clear();
            GestureKit.ScreenDPI = 326f;
        }

        [TearDown]
        public void DestroyMade()
        {
            Engine.ClearDelayedCalls();
            Engine.ClearTouches();
            for (int i = made.Count - 1; i >= 0; --i)
            {
                if (made[i] != null)
                    Engine.DestroyImmediate(made[i].GetInstanceID());
            }
            made.Clear();
            kit = null;
            GestureKit.ScreenDPI = 0f;
        }

        protected GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        protected T Add<T>(GameObject gameObject) where T : Component
        {
            return Engine.AddScriptComponent(gameObject, typeof(T)) as T;
        }

        protected FGTouchInputProvider MakeTouchTemplate(int maxTouches, int offset)
        {
            FGTouchInputProvider template = Add<FGTouchInputProvider>(Make("Touch Provider"));
            template.maxTouches = maxTouches;
            template.touchIdOffset = offset;
            return template;
        }

        // The kit wakes once its settings are in, as it does when a scene loads.
        protected GestureKit MakeKit(int maxTouches = 5, int offset = 0)
        {
            GameObject kitObject = Make("Gesture Kit");
            Engine.ActivateGameObject(kitObject, false);
            kit = Add<GestureKit>(kitObject);
            kit.makePersistent = false;
            kit.touchProviderPrefab = MakeTouchTemplate(maxTouches, offset);
            Engine.ActivateGameObject(kitObject, true);
            Assert.AreSame(kit, GestureKit.Instance, "the kit is the active one");
            Assert.IsNotNull(kit.InputProvider, "a provider is installed");
            return kit;
        }

        protected T AddRecognizer<T>(GameObject host) where T : GestureRecognizer
        {
            return Add<T>(host);
        }

        protected void Down(int fingerId, float x, float y) { Set(fingerId, x, y, TouchPhase.Began); }
        protected void Move(int fingerId, float x, float y) { Set(fingerId, x, y, TouchPhase.Moved); }
        protected void Hold(int fingerId) { Set(fingerId, touches[fingerId].position.x, touches[fingerId].position.y, TouchPhase.Stationary); }
        protected void Up(int fingerId) { Set(fingerId, touches[fingerId].position.x, touches[fingerId].position.y, TouchPhase.Ended); }

        void Set(int fingerId, float x, float y, TouchPhase phase)
        {
            ScriptedTouch touch;
            touch.position = new Vector2(x, y);
            touch.phase = phase;
            touches[fingerId] = touch;
        }

        // One frame: the scripted touches as the engine reports them, then the scripts. A touch
        // that began or moved reads stationary next frame unless moved again; an ended one goes.
        protected void Frame(float seconds = FrameTime)
        {
            Engine.ClearTouches();
            foreach (KeyValuePair<int, ScriptedTouch> touch in touches)
                Engine.AddTouch(touch.Key, touch.Value.position.x, touch.Value.position.y, (int)touch.Value.phase, 1);
            Engine.StepTimeFrames(1, seconds);
            Engine.RunScriptFrames(1, seconds);
            List<int> ids = new List<int>(touches.Keys);
            foreach (int id in ids)
            {
                ScriptedTouch touch = touches[id];
                if (touch.phase == TouchPhase.Ended || touch.phase == TouchPhase.Canceled)
                {
                    touches.Remove(id);
                    continue;
                }
                touch.phase = TouchPhase.Stationary;
                touches[id] = touch;
            }
        }

        protected void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
                Frame();
        }
    }
}
