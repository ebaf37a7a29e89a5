using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngine.MultiSprites;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace TolvarEngineMultiSpriteTests
{
    // Per test: a configuration (scale 100) installed as the kit's resource, fresh caches, and
    // the objects a test made destroyed afterwards.
    public abstract class MultiSpriteFixture
    {
        protected readonly List<Object> made = new List<Object>();
        protected MultiSpriteConfig config;

        static Shader s_Shader;

        // The content's "MultiSprite/Default", loaded once over the host's headless device.
        public static Shader DefaultShader
        {
            get
            {
                if (s_Shader != null)
                    return s_Shader;
                if (!Engine.GraphicsStarted())
                    Assert.IsTrue(Engine.StartGraphics(64, 64), "the EGL surfaceless platform (Mesa llvmpipe) is required");
                Assert.AreEqual("", Engine.LoadShaders(Engine.ContentShadersFolder()));
                s_Shader = Engine.LoadedShader(MultiSprite.DefaultShaderName);
                Assert.IsNotNull(s_Shader);
                return s_Shader;
            }
        }

        [SetUp]
        public void InstallConfig()
        {
            config = Keep(ScriptableObject.CreateInstance<MultiSpriteConfig>());
            config.defaultShader = DefaultShader;
            Engine.AddResource("NimbaltConfig/MultiSpriteConfig", config);
            MultiSprite.ForgetConfig();
            AnimInfoManager.Forget();
            TextureAtlasManager.Forget();
        }

        [TearDown]
        public void DestroyMade()
        {
            AnimInfoManager.Forget();
            TextureAtlasManager.Forget();
            MultiSprite.ForgetConfig();
            for (int i = made.Count - 1; i >= 0; i--)
            {
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            }
            made.Clear();
        }

        protected T Keep<T>(T value) where T : Object
        {
            made.Add(value);
            return value;
        }

        // The messages of one type logged while body ran.
        protected static string[] Logged(LogType type, Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)type).Select(Engine.LogEntryMessage).ToArray();
        }

        protected static Texture2D MakeTexture(int width, int height)
        {
            Texture2D texture = new Texture2D(width, height, TextureFormat.ARGB32, false);
            texture.filterMode = FilterMode.Point;
            texture.wrapMode = TextureWrapMode.Clamp;
            Color32[] pixels = new Color32[width * height];
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++)
                    pixels[y * width + x] = new Color32((byte)(x * 255 / Math.Max(1, width - 1)), (byte)(y * 255 / Math.Max(1, height - 1)), 128, 255);
            texture.SetPixels32(pixels);
            texture.Apply(false);
            return texture;
        }

        // An atlas of the given cells parsed from a hand-made version 6 file (scale 1) over a
        // texture of the given size.
        protected TextureAtlas MakeAtlas(int width, int height, params int[][] cells)
        {
            TextureAtlas atlas = new TextureAtlas();
            atlas.Load(Fixtures.Atlas(6, 1f, cells).ToArray(), Keep(MakeTexture(width, height)));
            made.Add(atlas.material);
            return atlas;
        }

        // One key frame of the given parts; attach points named by attachNames with offsets.
        protected static AnimInfo MakeAnim(MatrixAnimationFrame[][] frames, string[] attachNames = null, Vector2[] offsets = null)
        {
            AnimInfo info = new AnimInfo();
            info.fps = 10;
            info.curves.Add(new AnimCurve { firstKey = 0 });
            for (int k = 0; k < frames.Length; k++)
            {
                MatrixAnimationFrameArray frame = new MatrixAnimationFrameArray();
                frame.parts.AddRange(frames[k]);
                frame.count = (uint)frames[k].Length;
                info.frames.Add(frame);
                KeyFrame key = new KeyFrame { time = k, prevKey = (short)(k - 1), nextKey = (short)(k + 1 < frames.Length ? k + 1 : -1) };
                key.frameData.frameIndex = k;
                info.keyFrames.Add(key);
            }
            info.frameCount = (uint)frames.Length;
            info.duration = frames.Length;
            for (int i = 0; attachNames != null && i < attachNames.Length; i++)
            {
                info.attachPointIds.Add(attachNames[i], (short)i);
                info.attachPointNames.Add((short)i, attachNames[i]);
                info.attachPointOffsets.Add(offsets == null ? Vector2.zero : offsets[i]);
            }
            info.ApplyScale();
            return info;
        }

        protected static MatrixAnimationFrame Cell(int index, float a, float b, float c, float d, float tx, float ty)
        {
            MatrixAnimationFrame part = new MatrixAnimationFrame();
            part.cellIndex = new CellIndex { isAttachPoint = false, index = (ushort)index };
            float[] m = { a, b, c, d, tx, ty };
            Array.Copy(m, part.pixelMatrix, 6);
            return part;
        }

        protected static MatrixAnimationFrame Attach(int index, float tx, float ty)
        {
            MatrixAnimationFrame part = Cell(0, 1, 0, 0, 1, tx, ty);
            part.cellIndex = new CellIndex { isAttachPoint = true, index = (ushort)index };
            return part;
        }
    }
}
