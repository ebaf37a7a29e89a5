using System.Collections.Generic;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarDebugMovieClipTests
{
    // A system of its own per test (the singleton instance), shaders made from text, and one
    // skeleton "walker": root, arm (child of root) and head (child of arm), one image slot per
    // bone, an atlas of the sequence controller's four cells and its six animations, 1 s each.
    public abstract class ClipFixture
    {
        protected const int Owner = 9116;
        protected readonly List<Object> made = new List<Object>();
        protected MovieClipSystem system;

        [SetUp]
        public void MakeSystem()
        {
            Engine.EnsureApplicationManagers();
            MovieClipSystem.shaderLookup = Engine.PlaceholderShader;
            MovieClipSystem.workerCountOverride = 0;
            MovieClipSystem.ResetForTests();
            GameObject host = Keep(Engine.CreateGameObject("system"));
            system = (MovieClipSystem)Engine.AddScriptComponent(host, typeof(MovieClipSystem));
            system.Setup();
            MovieClipSystem.instance = system;
        }

        [TearDown]
        public void DestroyMade()
        {
            Engine.ClearDelayedCalls();
            for (int i = made.Count - 1; i >= 0; i--)
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            made.Clear();
            system = null;
            MovieClipSystem.ResetForTests();
            MovieClipSystem.workerCountOverride = -1;
            MovieClipSystem.shaderLookup = Shader.Find;
        }

        protected T Keep<T>(T o) where T : Object
        {
            made.Add(o);
            return o;
        }

        static Dictionary<string, T> Names<T>(System.Func<int, T> id, params string[] names)
        {
            Dictionary<string, T> table = new Dictionary<string, T>();
            for (int i = 0; i < names.Length; i++)
                table[names[i]] = id(i);
            return table;
        }

        protected static Dictionary<string, byte> Names(params string[] names) { return Names(i => (byte)i, names); }

        static FrameData Frame(int position, int duration, float x)
        {
            return new FrameData { position = position, duration = duration, transform = new Transform2D(x, 0, 0, 0, 1, 1),
                                   colorTransform = ColorTransform.identity };
        }

        static BoneData Bone(byte parent, float x, float y)
        {
            return new BoneData { parent = parent, origin = new Transform2D(x, y, 0, 0, 1, 1) };
        }

        protected MovieClipLibrary Library(string name = "walkers", byte playTimes = 0)
        {
            AnimData[] anims = new AnimData[6];
            for (int i = 0; i < anims.Length; i++)
                anims[i] = new AnimData
                {
                    duration = 1000, playTimes = playTimes, frameEvents = new AnimFrameData[0], fadeInTime = 0,
                    tweenEasing = float.NaN, timeScale = 1,
                    timelines = new[] { new TimeData { bone = 0, scale = 1, frames = new[] { Frame(0, 500, 0), Frame(500, 500, 10 * i) } } },
                };
            SlotData[] slots = new SlotData[3];
            for (int i = 0; i < slots.Length; i++)
                slots[i] = new SlotData { bone = (byte)i, zOrder = (byte)i, displays = new[]
                    { new VisualData { isImage = 1, id = (ushort)i, transform = Transform2D.identity } } };
            ArmatureData walker = new ArmatureData
            {
                bones = new[] { Bone(255, 0, 0), Bone(0, 100, 0), Bone(1, 0, -200) },
                skins = new[] { new SkinData { slots = slots } },
                anims = anims,
                animIds = Names(SequenceNames),
                boneIds = Names("root", "arm", "head"),
                skinIds = Names("skin0"),
                extraIds = Names(),
            };
            Texture2D texture = Keep(new Texture2D(16, 16, TextureFormat.ARGB32, false));
            return new MovieClipLibrary
            {
                name = name,
                atlas = new MCTextureAtlas
                {
                    texture = texture,
                    regions = new[] { new TextureRegion(0, 0, 0.5f, 0.5f), new TextureRegion(0.5f, 0, 1, 0.5f),
                                      new TextureRegion(0, 0.5f, 0.5f, 1), new TextureRegion(0.5f, 0.5f, 1, 1) },
                    regionIds = Names(i => (ushort)i, TolvarDebug.SequenceController.CellNames),
                },
                skeletonData = new SkeletonData { armatures = new[] { walker }, armatureIds = Names("walker") },
            };
        }

        protected static readonly string[] SequenceNames = TolvarDebug.SequenceController.AnimationNames;

        // A running clip on a game object of its own, with the components asked for added after it.
        protected RuntimeMovieClip Clip(MovieClipLibrary library, params System.Type[] components)
        {
            GameObject holder = Keep(Engine.CreateGameObject("clip"));
            RuntimeMovieClip clip = (RuntimeMovieClip)Engine.AddScriptComponent(holder, typeof(RuntimeMovieClip));
            foreach (System.Type type in components)
                Engine.AddScriptComponent(holder, type);
            clip.Init(library, 0, 0, 0, false, true, float.NaN, -1, true, 0, system);
            Frames(1);
            return clip;
        }

        protected void Frames(int count, float seconds = 1f / 60f)
        {
            for (int i = 0; i < count; i++)
            {
                Engine.StepTimeFrames(1, seconds);
                Engine.RunScriptFrames(1, seconds);
            }
        }

        protected static void CallOnGUI(Component component, EventType type, Vector2 mouse)
        {
            MethodInfo onGUI = component.GetType().GetMethod("OnGUI", BindingFlags.Instance | BindingFlags.NonPublic);
            Engine.RunGUIPass(Owner, type, mouse, () => onGUI.Invoke(component, null));
        }

        // What a frame of the GUI makes of a mouse at a place: layout, then repaint.
        protected static void Pass(Component component, Vector2 mouse)
        {
            CallOnGUI(component, EventType.Layout, mouse);
            CallOnGUI(component, EventType.Repaint, mouse);
        }
    }
}
