using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarEngineMovieClipTests
{
    // A system of its own per test, shaders made from text (the suite has no shader assets),
    // and a small library: "hero" (4 bones: root, arm, head with a colour, pocket showing the
    // nested "pet" or an image) and "pet" (one bone). Both have "walk" and "jump".
    public abstract class SkeletonFixture
    {
        protected readonly List<Object> made = new List<Object>();
        protected MovieClipSystem system;
        protected Texture2D texture;

        [SetUp]
        public void MakeSystem()
        {
            MovieClipSystem.shaderLookup = Engine.PlaceholderShader;
            texture = Keep(new Texture2D(64, 32, TextureFormat.ARGB32, false));
            system = NewSystem(0);
        }

        protected MovieClipSystem NewSystem(int workers)
        {
            if (system != null)
                Object.DestroyImmediate(system.gameObject);
            MovieClipSystem.workerCountOverride = workers;
            GameObject host = Keep(Engine.CreateGameObject("system"));
            system = (MovieClipSystem)Engine.AddScriptComponent(host, typeof(MovieClipSystem));
            system.Setup();
            return system;
        }

        [TearDown]
        public void DestroyMade()
        {
            Engine.ClearDelayedCalls();
            if (system != null)
                Object.DestroyImmediate(system.gameObject);
            system = null;
            for (int i = made.Count - 1; i >= 0; i--)
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            made.Clear();
            MovieClipSystem.workerCountOverride = -1;
            MovieClipSystem.shaderLookup = Shader.Find;
        }

        protected T Keep<T>(T o) where T : Object
        {
            made.Add(o);
            return o;
        }

        // The messages of one log type written while the body ran.
        protected static string[] Logged(LogType type, System.Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)type).Select(Engine.LogEntryMessage).ToArray();
        }

        protected static Dictionary<string, byte> Names(params string[] names)
        {
            Dictionary<string, byte> table = new Dictionary<string, byte>();
            for (int i = 0; i < names.Length; i++)
                table[names[i]] = (byte)i;
            return table;
        }

        protected static FrameData Frame(int position, int duration, float x, sbyte display = 0, float easing = 0)
        {
            return new FrameData
            {
                position = position, duration = duration, displayIndex = display, tweenEasing = easing,
                transform = new Transform2D(x, 0, 0, 0, 1, 1), colorTransform = ColorTransform.identity,
            };
        }

        protected static VisualData Image(ushort region, float x = 0)
        {
            return new VisualData { isImage = 1, id = region, transform = new Transform2D(x, 0, 0, 0, 1, 1) };
        }

        protected static ArmatureData Armature(BoneData[] bones, SkinData[] skins, AnimData[] anims, params string[] animNames)
        {
            string[] boneNames = new string[bones.Length];
            for (int i = 0; i < bones.Length; i++)
                boneNames[i] = "bone" + i;
            string[] skinNames = new string[skins.Length];
            for (int i = 0; i < skins.Length; i++)
                skinNames[i] = "skin" + i;
            return new ArmatureData
            {
                bones = bones, skins = skins, anims = anims, animIds = Names(animNames), boneIds = Names(boneNames),
                skinIds = Names(skinNames), extraIds = Names(),
            };
        }

        protected static AnimData Anim(int duration, byte playTimes, params TimeData[] timelines)
        {
            return new AnimData
            {
                duration = duration, playTimes = playTimes, timelines = timelines, frameEvents = new AnimFrameData[0],
                fadeInTime = 0, tweenEasing = float.NaN, timeScale = 1,
            };
        }

        protected static TimeData Track(byte bone, params FrameData[] frames)
        {
            return new TimeData { bone = bone, scale = 1, frames = frames };
        }

        static BoneData Root(float x, float y) { return new BoneData { parent = 255, origin = new Transform2D(x, y, 0, 0, 1, 1) }; }

        static BoneData Child(byte parent, float x, float y)
        {
            return new BoneData { parent = parent, origin = new Transform2D(x, y, 0, 0, 1, 1),
                                  flags = BoneDataFlag.InheritRotation | BoneDataFlag.InheritScale };
        }

        // The hero with a nested pet, a coloured head and a frame action from walk to jump.
        protected MovieClipLibrary HeroLibrary(string name = "heroes")
        {
            FrameData colored = Frame(500, 500, 0);
            colored.flags = FrameDataFlag.HasColor;
            colored.colorTransform.multiplier = new Vector4(1, 0.5f, 0.5f, 1);
            colored.colorTransform.offset = new Color(0.2f, 0, 0, 0);
            FrameData toJump = Frame(750, 250, 30);
            toJump.action = "jump";
            AnimData walk = Anim(1000, 0,
                Track(0, Frame(0, 500, 0), Frame(500, 500, 20)),
                Track(1, Frame(0, 250, 0), Frame(250, 500, 10, 0, 1), toJump),
                Track(2, Frame(0, 500, 0), colored),
                Track(3, Frame(0, 400, 0, 0), Frame(400, 600, 5, 1)));
            walk.frameEvents = new[] { new AnimFrameData { position = 500, events = new[] { "step" } } };
            FrameData toWalk = Frame(400, 100, 0);
            toWalk.action = "walk";
            AnimData jump = Anim(500, 0,
                Track(0, Frame(0, 400, 0, 0, -1), toWalk),
                Track(1, Frame(0, 500, 0)),
                Track(3, Frame(0, 500, 0, 1)));
            ArmatureData hero = Armature(
                new[] { Root(0, 0), Child(0, 20, 0), Child(0, 0, -30), Child(0, -20, 10) },
                new[]
                {
                    new SkinData { slots = new[]
                    {
                        new SlotData { bone = 1, zOrder = 2, displays = new[] { Image(0) } },
                        new SlotData { bone = 2, zOrder = 1, shaderVariant = 1, displays = new[] { Image(1) } },
                        new SlotData { bone = 3, zOrder = 0, displays = new[] { new VisualData { isImage = 0, id = 1, transform = Transform2D.identity }, Image(2) } },
                    } },
                    new SkinData { slots = new[] { new SlotData { bone = 1, displays = new[] { Image(3) } } } },
                },
                new[] { walk, jump }, "walk", "jump");
            AnimData petWalk = Anim(600, 0, Track(0, Frame(0, 300, 0, 0), Frame(300, 300, 8, 0)));
            AnimData petJump = Anim(300, 0, Track(0, Frame(0, 300, 0, 0, float.NaN)));
            ArmatureData pet = Armature(new[] { Root(0, 0) },
                new[] { new SkinData { slots = new[] { new SlotData { bone = 0, displays = new[] { Image(3, 2) } } } } },
                new[] { petWalk, petJump }, "walk", "jump");
            return new MovieClipLibrary
            {
                name = name,
                atlas = new MCTextureAtlas
                {
                    texture = texture,
                    regions = new[]
                    {
                        new TextureRegion(0, 0, 0.25f, 0.5f), new TextureRegion(0.25f, 0.5f, 0.75f, 1f),
                        new TextureRegion(0.5f, 0, 1, 0.5f), new TextureRegion(0, 0.5f, 0.25f, 1),
                    },
                },
                skeletonData = new SkeletonData { armatures = new[] { hero, pet }, armatureIds = Names("hero", "pet") },
            };
        }

        // A skeleton on a game object of its own with its own mesh and renderer.
        protected MovieClipSkeleton Create(MovieClipLibrary library, byte armature = 0, byte skin = 0, bool enabled = true)
        {
            GameObject gameObject = Keep(Engine.CreateGameObject("skeleton"));
            MovieClipSkeleton c = (MovieClipSkeleton)Engine.AddScriptComponent(gameObject, typeof(MovieClipSkeleton));
            c.enabled = enabled;
            Mesh mesh = Keep(new Mesh());
            MeshRenderer renderer = RuntimeMovieClip.CreateRenderer(gameObject, mesh);
            system.deleteChildrenAtOnceForTests = true;
            system.CreateSkeleton(c, library, armature, skin, mesh, renderer);
            return c;
        }
    }
}
