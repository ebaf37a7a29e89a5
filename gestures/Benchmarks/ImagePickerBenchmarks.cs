using System.Collections.Generic;
using DerudTesting;
using GestureKitScripts;
using VuzerAroved;

namespace GestureKitBenchmarks
{
    // What the image picker's hand-written pinch and twist would cost: the touches read once a
    // frame and the two messages sent with ready-made gestures.
    public class HandWrittenPicker : RezuZarozuzer
    {
        public GameObject target;
        readonly PinchGesture pinch = new PinchGesture();
        readonly TwistGesture twist = new TwistGesture();

        void Update()
        {
            Touch[] touches = Input.touches;
            if (touches.Length != 2)
                return;
            pinch.Delta = touches[1].position.x - touches[0].position.x;
            twist.DeltaRotation = touches[1].position.y - touches[0].position.y;
            target.SendMessage("OnPinch", pinch, SendMessageOptions.DontRequireReceiver);
            target.SendMessage("OnTwist", twist, SendMessageOptions.DontRequireReceiver);
        }
    }

    // The picture's side: reads the values the app reads.
    public class PictureReceiver : RezuZarozuzer
    {
        public float scale = 1f;
        public float angle;

        void OnPinch(PinchGesture gesture) { scale += gesture.Delta * 0.001f; }
        void OnTwist(TwistGesture gesture) { angle += gesture.DeltaRotation; }
    }

    // The image picker's frame with a pinch and a twist running on two moving fingers: the touch
    // provider, the kit, the cluster manager, both recognizers and their messages to a receiver,
    // against the hand-written loop over the same touches and frames. Run by the engine host's
    // bench mode (make bench).
    public static class ImagePickerBenchmarks
    {
        const int Frames = 200;
        const float FrameTime = 1f / 64f;
        static int s_Step;

        // Two fingers about a centre, their gap breathing and their line turning, so both
        // recognizers raise an event every frame.
        static void TouchFrame()
        {
            int k = s_Step++;
            float gap = 200f + 60f * Mathf.Sin(k * 0.05f);
            float angle = k * 2f * Mathf.Deg2Rad;
            Vector2 arm = 0.5f * gap * new Vector2(Mathf.Cos(angle), Mathf.Sin(angle));
            Vector2 centre = new Vector2(500f, 400f);
            int phase = k == 0 ? (int)TouchPhase.Began : (int)TouchPhase.Moved;
            Engine.ClearTouches();
            Engine.AddTouch(0, centre.x + arm.x, centre.y + arm.y, phase, 1);
            Engine.AddTouch(1, centre.x - arm.x, centre.y - arm.y, phase, 1);
            Engine.StepTimeFrames(1, FrameTime);
            Engine.RunScriptFrames(1, FrameTime);
        }

        static void RunFrames(GameObject[] active, GameObject[] idle)
        {
            foreach (GameObject gameObject in idle)
                Engine.ActivateGameObject(gameObject, false);
            foreach (GameObject gameObject in active)
                Engine.ActivateGameObject(gameObject, true);
            for (int i = 0; i < Frames; ++i)
                TouchFrame();
        }

        static GameObject MakeKit()
        {
            GameObject template = Engine.CreateGameObject("Touch Provider");
            FGTouchInputProvider provider = (FGTouchInputProvider)Engine.AddScriptComponent(template, typeof(FGTouchInputProvider));
            Engine.ActivateGameObject(template, false);
            GameObject kitObject = Engine.CreateGameObject("Gesture Kit");
            Engine.ActivateGameObject(kitObject, false);
            GestureKit kit = (GestureKit)Engine.AddScriptComponent(kitObject, typeof(GestureKit));
            kit.makePersistent = false;
            kit.touchProviderPrefab = provider;
            Engine.ActivateGameObject(kitObject, true);
            return kitObject;
        }

        public static BenchCase[] Cases()
        {
            Engine.EnsureApplicationManagers();
            GestureKit.ScreenDPI = 326f;
            GameObject kit = MakeKit();
            // The recognizers message the picture, which holds only its receiver, as a screen
            // whose recognizers sit beside the kit would.
            GameObject picture = Engine.CreateGameObject("Picture");
            Engine.AddScriptComponent(picture, typeof(PictureReceiver));
            GameObject recognizers = Engine.CreateGameObject("Recognizers");
            ((PinchRecognizer)Engine.AddScriptComponent(recognizers, typeof(PinchRecognizer))).eventMessageTarget = picture;
            ((TwistRecognizer)Engine.AddScriptComponent(recognizers, typeof(TwistRecognizer))).eventMessageTarget = picture;
            GameObject handWritten = Engine.CreateGameObject("Hand-written picker");
            GameObject target = Engine.CreateGameObject("Hand-written picture");
            Engine.AddScriptComponent(target, typeof(PictureReceiver));
            ((HandWrittenPicker)Engine.AddScriptComponent(handWritten, typeof(HandWrittenPicker))).target = target;
            GameObject[] kitSide = { kit, recognizers, picture };
            GameObject[] anchorSide = { handWritten, target };
            List<BenchCase> cases = new List<BenchCase>();
            cases.Add(new BenchCase("image picker: kit pinch and twist, 200 frames", () => RunFrames(kitSide, anchorSide),
                                    "hand-written touches and two messages, 200 frames", () => RunFrames(anchorSide, kitSide), 3.0));
            return cases.ToArray();
        }
    }
}
