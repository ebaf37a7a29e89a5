using System;
using System.Collections.Generic;
using System.IO;
using DerudBuilding;
using TolvarEngine;
using TolvarEngine.MultiSprites;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The figures of Content/MultiSprite/: each JSON source becomes the kit's binary atlas file
    // and one Iwa file per animation (text assets), with a generated atlas texture, and the
    // kit's configuration. Every written file is read back by the kit's readers and compared
    // with its source, so a writer that drifts from the readers stops the build.
    public class MultiSpriteFigures : IContentBuilder
    {
        const string Folder = "MultiSprite";
        public const string ConfigResource = "NimbaltConfig/MultiSpriteConfig";

        [Serializable]
        public class CellSource
        {
            public int id, x, y, width, height, offsetX, offsetY, rotated;
        }

        [Serializable]
        public class AtlasSource
        {
            public int version = 6;
            public float scale = 1f;
            public int width, height;
            public CellSource[] cells = new CellSource[0];
        }

        [Serializable]
        public class PartSource
        {
            public int cell;
            public int attachPoint = -1;
            public float[] matrix = new float[0];
            public int[] color = new int[0];
            public int[] colorOffset = new int[0];
        }

        [Serializable]
        public class KeySource
        {
            public int frame;
            public float[] bounds = new float[0];
            public PartSource[] parts = new PartSource[0];
        }

        [Serializable]
        public class AttachPointSource
        {
            public string name;
            public int index, x, y;
        }

        [Serializable]
        public class AnimationSource
        {
            public string name;
            public int version = 7, matrixFormat = 1, fps = 10, totalFrames;
            public AttachPointSource[] attachPoints = new AttachPointSource[0];
            public KeySource[] keys = new KeySource[0];
        }

        [Serializable]
        public class FigureSource
        {
            public string name;
            public AtlasSource atlas = new AtlasSource();
            public AnimationSource[] animations = new AnimationSource[0];
        }

        public int Order { get { return 1; } }

        public void Build()
        {
            MultiSpriteConfig config = ScriptableObject.CreateInstance<MultiSpriteConfig>();
            config.name = "MultiSpriteConfig";
            config.defaultShader = Shader.Find(MultiSprite.DefaultShaderName);
            if (config.defaultShader == null)
                throw new ContentBuildException("the shader \"" + MultiSprite.DefaultShaderName + "\" was not built");
            ContentBuild.AddResource(ConfigResource, config);
            string root = Path.Combine(ContentBuild.ContentFolder, Folder);
            string[] files = Directory.GetFiles(root, "*.json");
            Array.Sort(files, StringComparer.Ordinal);
            FigureSource bear = null;
            foreach (string file in files)
            {
                FigureSource figure = JsonUtility.FromJson<FigureSource>(File.ReadAllText(file));
                BuildFigure(file, figure);
                if (figure.name == "Bear")
                    bear = figure;
            }
            if (bear == null)
                throw new ContentBuildException("Content/MultiSprite has no \"Bear\" figure");
            ContentBuild.AddSceneRoot(Scene, Place(bear, new Vector3(-1f, 0.3f, 0), 2f));
        }

        // The 2D animation scene (build.json's scene 21) shows the bear beside the skeletal hero.
        const int Scene = 21;

        // The figure on a game object of its own, playing its first animation from the start, with
        // an animator listing all of its animations at their first, and the scene's probe.
        static GameObject Place(FigureSource figure, Vector3 position, float scale)
        {
            string where = Folder + "/" + figure.name + "/";
            GameObject placed = ContentBuild.CreateRoot(figure.name);
            placed.transform.localPosition = position;
            placed.transform.localScale = new Vector3(scale, scale, 1);
            placed.AddComponent<MeshFilter>();
            placed.AddComponent<MeshRenderer>();
            MultiSpriteBehavior behavior = placed.AddComponent<MultiSpriteBehavior>();
            behavior.AtlasRData = ContentBuild.Reference(where + "Atlas", typeof(TextAsset));
            behavior.AtlasTextureRData = ContentBuild.Reference(where + "Texture", typeof(Texture2D));
            behavior.AnimRData = ContentBuild.Reference(where + figure.animations[0].name, typeof(TextAsset));
            behavior.PlayOnStart = true;
            MultiSpriteAnimator animator = placed.AddComponent<MultiSpriteAnimator>();
            foreach (AnimationSource animation in figure.animations)
                animator.m_Animations.Add(new MultiSpriteAnimation { animRData = ContentBuild.Reference(where + animation.name, typeof(TextAsset)) });
            animator.m_AnimationIndex = 0;
            placed.AddComponent<MultiSpriteDemo>();
            return placed;
        }

        static void BuildFigure(string file, FigureSource figure)
        {
            string where = Folder + "/" + figure.name + "/";
            Cell[] cells = Cells(file, figure.atlas);
            byte[] atlasBytes = AtlasFileWriter.Write((ushort)figure.atlas.version, figure.name, false, 1, figure.atlas.scale, cells);
            TextureAtlas readAtlas = new TextureAtlas();
            readAtlas.Parse(atlasBytes, file);
            for (int i = 0; i < cells.Length; i++)
            {
                if (!cells[i].Equals(readAtlas.cells[i]))
                    throw new ContentBuildException(file + ": atlas cell " + i + " reads back differently");
            }
            ContentBuild.AddResource(where + "Atlas", ContentBuild.CreateTextAsset(figure.name + "Atlas", atlasBytes));
            ContentBuild.AddResource(where + "Texture", Texture(figure, cells));

            foreach (AnimationSource source in figure.animations)
            {
                AnimInfo anim = Animation(file, source);
                byte[] bytes = IwaFileWriter.Write(anim);
                AnimInfo read = new AnimInfo();
                read.LoadIwa(bytes, file);
                Compare(file + " " + source.name, anim, read);
                ContentBuild.AddResource(where + source.name, ContentBuild.CreateTextAsset(figure.name + source.name, bytes));
            }
        }

        static Cell[] Cells(string file, AtlasSource atlas)
        {
            Cell[] cells = new Cell[atlas.cells.Length];
            for (int i = 0; i < cells.Length; i++)
            {
                CellSource c = atlas.cells[i];
                cells[i] = new Cell
                {
                    id = (ushort)c.id, rotated = (byte)c.rotated, x = (ushort)c.x, y = (ushort)c.y,
                    offsetX = (short)c.offsetX, offsetY = (short)c.offsetY, width = (ushort)c.width, height = (ushort)c.height,
                    auxWidth = (ushort)c.width, auxHeight = (ushort)c.height,
                };
                int across = c.rotated == 1 ? c.height : c.width, down = c.rotated == 1 ? c.width : c.height;
                if (c.x + across > atlas.width || c.y + down > atlas.height)
                    throw new ContentBuildException(file + ": cell " + i + " lies outside the " + atlas.width + " x " + atlas.height + " texture");
            }
            return cells;
        }

        // One flat colour per cell inside a rim of half its brightness; y counts from the top.
        static Texture2D Texture(FigureSource figure, Cell[] cells)
        {
            int w = figure.atlas.width, h = figure.atlas.height;
            Texture2D texture = new Texture2D(w, h, TextureFormat.RGBA32, false);
            texture.name = figure.name + "Texture";
            texture.filterMode = FilterMode.Point;
            texture.wrapMode = TextureWrapMode.Clamp;
            Color32[] pixels = new Color32[w * h];
            for (int i = 0; i < cells.Length; i++)
            {
                Color32 fill = Color.HSVToRGB((i * 0.23f) % 1f, 0.6f, 0.95f);
                Color32 rim = new Color32((byte)(fill.r / 2), (byte)(fill.g / 2), (byte)(fill.b / 2), 255);
                int across = cells[i].rotated == 1 ? cells[i].height : cells[i].width;
                int down = cells[i].rotated == 1 ? cells[i].width : cells[i].height;
                for (int dy = 0; dy < down; dy++)
                {
                    for (int dx = 0; dx < across; dx++)
                    {
                        bool edge = dx == 0 || dy == 0 || dx == across - 1 || dy == down - 1;
                        pixels[(h - 1 - (cells[i].y + dy)) * w + cells[i].x + dx] = edge ? rim : fill;
                    }
                }
            }
            texture.SetPixels32(pixels);
            texture.Apply(false);
            return texture;
        }

        static AnimInfo Animation(string file, AnimationSource source)
        {
            AnimInfo anim = new AnimInfo();
            anim.version = (ushort)source.version;
            anim.matrixFormat = (byte)source.matrixFormat;
            anim.fps = (byte)source.fps;
            anim.totalFrames = (uint)source.totalFrames;
            foreach (AttachPointSource point in source.attachPoints)
            {
                anim.attachPointIds.Add(point.name, (short)point.index);
                anim.attachPointNames.Add((short)point.index, point.name);
                anim.attachPointOffsets.Add(new Vector2(point.x, point.y));
            }
            for (int k = 0; k < source.keys.Length; k++)
            {
                KeySource key = source.keys[k];
                if (key.bounds.Length != 4)
                    throw new ContentBuildException(file + " " + source.name + ": key " + k + " needs four bounds");
                MatrixAnimationFrameArray frame = new MatrixAnimationFrameArray();
                Array.Copy(key.bounds, frame.bounds, 4);
                foreach (PartSource part in key.parts)
                    frame.parts.Add(Part(file + " " + source.name + " key " + k, part));
                frame.count = (uint)frame.parts.Count;
                anim.frames.Add(frame);
                anim.keyFrames.Add(new KeyFrame { time = key.frame * (1f / source.fps) });
            }
            return anim;
        }

        static MatrixAnimationFrame Part(string where, PartSource source)
        {
            if (source.matrix.Length != 6)
                throw new ContentBuildException(where + ": a part's matrix has six numbers");
            MatrixAnimationFrame part = new MatrixAnimationFrame();
            part.cellIndex = source.attachPoint >= 0
                ? new CellIndex { isAttachPoint = true, index = (ushort)source.attachPoint }
                : new CellIndex { isAttachPoint = false, index = (ushort)source.cell };
            Array.Copy(source.matrix, part.pixelMatrix, 6);
            if (source.color.Length == 0 && source.colorOffset.Length == 0)
                return part;
            if (source.color.Length != 4 || (source.colorOffset.Length != 3 && source.colorOffset.Length != 0))
                throw new ContentBuildException(where + ": a coloured part has four colour bytes and none or three offset bytes");
            part.colorMode = 0;
            part.color = new Color32((byte)source.color[0], (byte)source.color[1], (byte)source.color[2], (byte)source.color[3]);
            if (source.colorOffset.Length == 3)
                part.colorOffset = new Color(source.colorOffset[0] / 255f, source.colorOffset[1] / 255f, source.colorOffset[2] / 255f, 0f);
            return part;
        }

        // A fixed-point file keeps a, b, c, d to 1/2048 and translations to whole pixels.
        static void Compare(string where, AnimInfo source, AnimInfo read)
        {
            float tolerance = source.matrixFormat == 1 ? 0.5f / 2048f : 0f;
            if (read.frames.Count != source.frames.Count || read.attachPointOffsets.Count != source.attachPointOffsets.Count)
                throw new ContentBuildException(where + ": reads back with another number of keys or attach points");
            for (int k = 0; k < source.frames.Count; k++)
            {
                List<MatrixAnimationFrame> a = source.frames[k].parts, b = read.frames[k].parts;
                if (a.Count != b.Count || Math.Abs(read.keyFrames[k].time - source.keyFrames[k].time) > 1e-5f)
                    throw new ContentBuildException(where + ": key " + k + " reads back differently");
                for (int p = 0; p < a.Count; p++)
                {
                    bool same = a[p].cellIndex.Equals(b[p].cellIndex) && a[p].colorMode == b[p].colorMode && a[p].color.Equals(b[p].color);
                    for (int i = 0; i < 6 && same; i++)
                        same = Math.Abs(a[p].pixelMatrix[i] - b[p].pixelMatrix[i]) <= (i < 4 ? tolerance : 0f);
                    if (!same)
                        throw new ContentBuildException(where + ": key " + k + " part " + p + " reads back differently");
                }
            }
        }
    }
}
