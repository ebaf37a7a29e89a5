using System.Collections.Generic;
using DerudTesting;
using TolvarEngine.MultiSprites;
using VuzerAroved;
using PlayMode = TolvarEngine.MultiSprites.PlayMode;

namespace TolvarMultiSpriteBenchmarks
{
    // A frame of 50 dirty figures of 200 parts (playback, Draw into the mesh, the camera's
    // drawing), against a bare loop making the same Mesh calls with the same arrays, taken from
    // the figures beforehand, and drawing the same meshes. Headless GLES, 256 x 256. Run by
    // make bench.
    public static class MultiSpriteBenchmarks
    {
        const int Figures = 50;
        const int Parts = 200;
        const float FrameTime = 1f / 60f;

        static void Fail(string message) { throw new System.InvalidOperationException(message); }

        // Two keys a frame apart whose parts differ, so every update changes the frame shown.
        static AnimInfo Animation()
        {
            AnimInfo info = new AnimInfo();
            info.fps = 60;
            info.duration = 2f * FrameTime;
            info.curves.Add(new AnimCurve { firstKey = 0 });
            for (int k = 0; k < 2; k++)
            {
                MatrixAnimationFrameArray frame = new MatrixAnimationFrameArray();
                for (int p = 0; p < Parts; p++)
                {
                    MatrixAnimationFrame part = new MatrixAnimationFrame();
                    part.cellIndex = new CellIndex { index = (ushort)(p % 16) };
                    float[] m = { 1, 0.1f * k, -0.1f * k, 1, (p % 20) * 12 - 120 + k, (p / 20) * 12 - 60 };
                    System.Array.Copy(m, part.pixelMatrix, 6);
                    part.color = new Color32(255, (byte)(128 + p % 100), 255, 255);
                    frame.parts.Add(part);
                }
                frame.count = Parts;
                info.frames.Add(frame);
                KeyFrame key = new KeyFrame { time = k * FrameTime, prevKey = (short)(k - 1), nextKey = (short)(k == 0 ? 1 : -1) };
                key.frameData.frameIndex = k;
                info.keyFrames.Add(key);
            }
            info.frameCount = 2;
            info.ApplyScale();
            return info;
        }

        // 16 cells of 8 x 8 in a 32 x 32 texture.
        static byte[] AtlasFile()
        {
            Cell[] cells = new Cell[16];
            for (int i = 0; i < 16; i++)
                cells[i] = new Cell { x = (ushort)((i % 4) * 8), y = (ushort)((i / 4) * 8), width = 8, height = 8, offsetX = -4, offsetY = -4 };
            return AtlasFileWriter.Write(6, "bench", false, 1, 1f, cells);
        }

        class Upload
        {
            public Vector3[] vertices;
            public Vector2[] uvs;
            public Color32[] colors;
            public Vector4[] tangents;
            public int[][] triangles;
            public Material[] materials;
        }

        static Upload Copy(Mesh mesh, Renderer renderer)
        {
            Upload upload = new Upload
            {
                vertices = mesh.vertices, uvs = mesh.uv, colors = mesh.colors32, tangents = mesh.tangents,
                materials = renderer.sharedMaterials, triangles = new int[mesh.subMeshCount][],
            };
            for (int i = 0; i < upload.triangles.Length; i++)
                upload.triangles[i] = mesh.GetTriangles(i);
            return upload;
        }

        public static BenchCase[] Cases()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            if (!Engine.StartGraphics(256, 256))
                Fail("the EGL surfaceless platform (Mesa llvmpipe) is required");
            string refused = Engine.LoadShaders(Engine.ContentShadersFolder());
            if (refused != "")
                Fail(refused);
            MultiSpriteConfig config = ScriptableObject.CreateInstance<MultiSpriteConfig>();
            config.defaultShader = Engine.LoadedShader(MultiSprite.DefaultShaderName);
            Engine.AddResource("NimbaltConfig/MultiSpriteConfig", config);
            Texture2D texture = new Texture2D(32, 32, TextureFormat.ARGB32, false);
            TextureAtlas atlas = new TextureAtlas();
            atlas.Load(AtlasFile(), texture);
            AnimInfo info = Animation();

            GameObject cameraHolder = new GameObject("bench camera");
            cameraHolder.transform.position = new Vector3(0, 0, -10);
            Camera camera = cameraHolder.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 1.5f;
            camera.targetTexture = new RenderTexture(256, 256, 24);

            MultiSprite[] sprites = new MultiSprite[Figures];
            Mesh[] meshes = new Mesh[Figures];
            MeshRenderer[] renderers = new MeshRenderer[Figures];
            for (int i = 0; i < Figures; i++)
            {
                GameObject holder = new GameObject("bench figure " + i);
                holder.transform.position = new Vector3((i % 10) * 0.2f - 1f, (i / 10) * 0.2f - 0.5f, 0);
                meshes[i] = new Mesh();
                meshes[i].MarkDynamic();
                holder.AddComponent<MeshFilter>().mesh = meshes[i];
                renderers[i] = holder.AddComponent<MeshRenderer>();
                sprites[i] = new MultiSprite();
                sprites[i].InitInternal(renderers[i], meshes[i], atlas, string.Empty, info);
                sprites[i].Play(PlayMode.Loop);
            }

            // What the figures upload for each of the two frames, for the bare loop.
            List<Upload[]> uploads = new List<Upload[]>();
            for (int k = 0; k < 2; k++)
            {
                Upload[] frame = new Upload[Figures];
                for (int i = 0; i < Figures; i++)
                {
                    sprites[i].SetFrame((ushort)k);
                    sprites[i].Draw();
                    frame[i] = Copy(meshes[i], renderers[i]);
                }
                uploads.Add(frame);
            }
            if (uploads[0][0].vertices.Length != 4 * Parts || uploads[1][0].triangles.Length != 1)
                Fail("the figures do not draw 200 parts in one run");

            System.Action figures = () =>
            {
                Engine.StepTimeFrames(1, FrameTime);
                for (int i = 0; i < Figures; i++)
                {
                    sprites[i].UpdateAnim();
                    sprites[i].Draw();
                }
                camera.Render();
            };
            int round = 0;
            System.Action bare = () =>
            {
                Upload[] frame = uploads[round++ & 1];
                for (int i = 0; i < Figures; i++)
                {
                    Mesh mesh = meshes[i];
                    Upload upload = frame[i];
                    mesh.Clear();
                    mesh.subMeshCount = upload.triangles.Length;
                    mesh.vertices = upload.vertices;
                    mesh.uv = upload.uvs;
                    mesh.colors32 = upload.colors;
                    mesh.tangents = upload.tangents;
                    renderers[i].sharedMaterials = upload.materials;
                    for (int s = 0; s < upload.triangles.Length; s++)
                        mesh.SetTriangles(upload.triangles[s], s);
                }
                camera.Render();
            };
            return new[]
            {
                new BenchCase("a frame of 50 dirty 200-part figures (playback, Draw, drawing)", figures,
                              "the same Mesh calls with the same arrays, drawn", bare, 3.0),
            };
        }
    }
}
