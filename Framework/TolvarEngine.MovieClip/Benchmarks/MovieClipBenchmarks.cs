using System;
using System.Collections.Generic;
using DerudTesting;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarMovieClipBenchmarks
{
    // A frame of 200 skeletons of 32 bones on every worker (animation, meshes, upload, drawing)
    // against a hand-written loop making the same Mesh calls with the same arrays and drawing
    // the same meshes. Run by the engine host's bench mode (make bench).
    public static class MovieClipBenchmarks
    {
        const int Skeletons = 200;
        const int Bones = 32;
        const float FrameTime = 1f / 60f;

        static void Fail(string message) { throw new InvalidOperationException(message); }

        static Dictionary<string, byte> Names(string prefix, int count)
        {
            Dictionary<string, byte> names = new Dictionary<string, byte>();
            for (int i = 0; i < count; i++)
                names[prefix + i] = (byte)i;
            return names;
        }

        static FrameData Key(int position, int duration, float x, float skew)
        {
            return new FrameData
            {
                position = position, duration = duration, tweenEasing = 0, displayIndex = 0, zOrder = float.NaN,
                transform = new Transform2D(x, 0, skew, skew, 1, 1), colorTransform = ColorTransform.identity,
            };
        }

        // A fan of 32 bones, each with an image slot and a three-key timeline.
        static MovieClipLibrary Library(Texture texture)
        {
            BoneData[] bones = new BoneData[Bones];
            SlotData[] slots = new SlotData[Bones];
            TimeData[] tracks = new TimeData[Bones];
            for (int i = 0; i < Bones; i++)
            {
                bones[i] = new BoneData
                {
                    parent = i == 0 ? (byte)255 : (byte)((i - 1) / 2),
                    origin = new Transform2D(6, 2 * (i % 3), 0.1f * i, 0.1f * i, 1, 1),
                    flags = BoneDataFlag.InheritRotation | BoneDataFlag.InheritScale,
                };
                slots[i] = new SlotData { bone = (byte)i, zOrder = (byte)(i % 7), displays = new[] { new VisualData { isImage = 1, id = (ushort)(i % 4), transform = Transform2D.identity } } };
                tracks[i] = new TimeData { bone = (byte)i, scale = 1, frames = new[] { Key(0, 400, 0, 0), Key(400, 400, 3, 0.4f), Key(800, 200, -2, -0.2f) } };
            }
            ArmatureData armature = new ArmatureData
            {
                bones = bones, skins = new[] { new SkinData { slots = slots } },
                anims = new[] { new AnimData { duration = 1000, timelines = tracks, frameEvents = new AnimFrameData[0], tweenEasing = float.NaN, timeScale = 1, fadeInTime = 0 } },
                animIds = Names("anim", 1), boneIds = Names("bone", Bones), skinIds = Names("skin", 1), extraIds = new Dictionary<string, byte>(),
            };
            return new MovieClipLibrary
            {
                name = "bench",
                atlas = new MCTextureAtlas
                {
                    texture = texture,
                    regions = new[] { new TextureRegion(0, 0, 0.5f, 0.5f), new TextureRegion(0.5f, 0, 1, 0.5f), new TextureRegion(0, 0.5f, 0.5f, 1), new TextureRegion(0.5f, 0.5f, 1, 1) },
                },
                skeletonData = new SkeletonData { armatures = new[] { armature }, armatureIds = Names("fan", 1) },
            };
        }

        public static BenchCase[] Cases()
        {
            foreach (Type type in new[] { typeof(MovieClipSystem), typeof(MovieClipSkeleton) })
                Engine.EnsureScriptAsset(type);
            if (!Engine.StartGraphics(256, 256))
                Fail("the EGL surfaceless platform (Mesa llvmpipe) is required");
            string refused = Engine.LoadShaders(Engine.ContentShadersFolder());
            if (refused != "")
                Fail(refused);
            MovieClipSystem.shaderLookup = Engine.LoadedShader;
            MovieClipSystem.workerCountOverride = Math.Max(0, Math.Min(7, SystemInfo.processorCount - 1));
            MovieClipSystem system = (MovieClipSystem)Engine.AddScriptComponent(Engine.CreateGameObject("bench system"), typeof(MovieClipSystem));
            system.Setup();

            Texture2D texture = new Texture2D(64, 64, TextureFormat.ARGB32, false);
            texture.Apply();
            MovieClipLibrary library = Library(texture);
            RenderTexture target = new RenderTexture(256, 256, 24);
            Camera camera = Engine.CreateGameObject("bench camera").AddComponent<Camera>();
            camera.transform.position = new Vector3(0, 0, -10);
            camera.orthographic = true;
            camera.orthographicSize = 8;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.targetTexture = target;

            Mesh[] meshes = new Mesh[Skeletons];
            ushort[] ids = new ushort[Skeletons];
            for (int i = 0; i < Skeletons; i++)
            {
                GameObject gameObject = Engine.CreateGameObject("bench skeleton " + i);
                gameObject.transform.position = new Vector3(-7 + (i % 15), -7 + (i / 15), 0);
                MovieClipSkeleton c = (MovieClipSkeleton)Engine.AddScriptComponent(gameObject, typeof(MovieClipSkeleton));
                meshes[i] = new Mesh();
                meshes[i].MarkDynamic();
                MeshRenderer renderer = RuntimeMovieClip.CreateRenderer(gameObject, meshes[i]);
                ids[i] = system.CreateSkeleton(c, library, 0, 0, meshes[i], renderer);
                c.GotoAndPlay(0, 0, -1, 0);
                c.timeScale = 0.5f + 0.01f * i;
            }
            // Settle: buffers, sub-meshes and materials are built once.
            for (int f = 0; f < 3; f++)
                system.FrameUpdate(FrameTime);
            Vector3[][] vertices = new Vector3[Skeletons][];
            for (int i = 0; i < Skeletons; i++)
                vertices[i] = system.GetVisual(ids[i]).vertices;

            return new[]
            {
                new BenchCase(string.Format("MovieClipSystem frame: {0} skeletons x {1} bones, {2} workers, drawn", Skeletons, Bones, system.WorkerCount),
                              () => { system.FrameUpdate(FrameTime); camera.Render(); },
                              "the same Mesh.vertices uploads and bounds, drawn",
                              () =>
                              {
                                  for (int i = 0; i < Skeletons; i++)
                                  {
                                      meshes[i].vertices = vertices[i];
                                      meshes[i].RecalculateBounds();
                                  }
                                  camera.Render();
                              }, 3.0),
            };
        }
    }
}
