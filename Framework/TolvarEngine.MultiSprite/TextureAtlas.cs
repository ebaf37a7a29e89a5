using System;
using System.IO;
using TolvarTools;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace TolvarEngine.MultiSprites
{
    // The cells of one atlas texture read from an atlas file, with the material that draws the
    // texture and four precomputed texture-coordinate numbers per cell. Owns its material; the
    // texture is shared and unloaded through the engine's resources (TextureAtlasManager counts
    // the users). Main thread only.
    public class TextureAtlas
    {
        public const uint Magic = 0x41545749;  // "IWTA" read little-endian
        public const int CellSize = 20;

        public RData atlasData;
        public RData textureData;
        public Texture2D texture;
        public Material material;
        public AtlasHeader header;
        public bool optionFlag;
        public int optionValue = 1;
        public float scale = 1f;
        public ushort cellCount;
        public Cell[] cells = new Cell[0];
        public float[] uvs = new float[0];

        public TextureAtlas()
        {
            header = new AtlasHeader();
        }

        public void Load(RData atlas, RData textureReference)
        {
            atlasData = atlas;
            textureData = textureReference;
            TextAsset text = TextOf(atlas);
            Texture2D loaded = textureReference == null ? null : textureReference.target as Texture2D;
            if (loaded == null)
                throw new ArgumentException(string.Format(MultiSpriteTexts.NotATexture, textureReference));
            Load(text.bytes, loaded, atlas.ToString());
        }

        public void Load(RData atlas, Texture2D atlasTexture)
        {
            atlasData = atlas;
            Load(TextOf(atlas).bytes, atlasTexture, atlas.ToString());
        }

        static TextAsset TextOf(RData atlas)
        {
            TextAsset text = atlas == null ? null : atlas.target as TextAsset;
            if (text == null)
                throw new ArgumentException(string.Format(MultiSpriteTexts.NotATextAsset, atlas));
            return text;
        }

        public void Load(byte[] bytes, Texture2D atlasTexture)
        {
            Load(bytes, atlasTexture, "multi-sprite atlas");
        }

        public void Load(byte[] bytes, Texture2D atlasTexture, string asset)
        {
            Parse(bytes, asset);
            SetShader(MultiSprite.GetDefaultShader());
            SetTexture(atlasTexture);
        }

        // Reads the file into header and cells; every count is checked against the bytes left.
        public void Parse(byte[] bytes, string asset)
        {
            if (bytes == null || bytes.Length == 0)
                throw new MultiSpriteFormatException(asset, MultiSpriteTexts.NoBytes);
            MemoryStream stream = new MemoryStream(bytes, false);
            using (EndianBinaryReader reader = new EndianBinaryReader(EndianBitConverter.Little, stream))
            {
                try
                {
                    ReadHeader(reader, asset);
                    ReadCells(reader, stream, asset);
                }
                catch (EndOfStreamException e)
                {
                    throw new MultiSpriteFormatException(asset, string.Format(MultiSpriteTexts.Truncated, e.Message), e);
                }
            }
        }

        void ReadHeader(EndianBinaryReader reader, string asset)
        {
            header.magic = reader.ReadUInt32();
            if (header.magic != Magic)
                throw new MultiSpriteFormatException(asset, string.Format(MultiSpriteTexts.AtlasBadMagic, header.magic));
            header.version = reader.ReadUInt16();
            header.nameLength = reader.ReadUInt16();
            header.pageCount = reader.ReadByte();
            if (header.pageCount != 1)
                throw new MultiSpriteFormatException(asset, string.Format(MultiSpriteTexts.AtlasBadPageCount, header.pageCount));
            optionFlag = header.version >= 2 && reader.ReadByte() != 0;
            optionValue = header.version >= 4 ? reader.ReadUInt16() : 1;
            scale = header.version >= 6 ? reader.ReadSingle() : 1f;
            // The name counts characters, not bytes; it is not used.
            for (int i = 0; i < header.nameLength; i++)
            {
                if (reader.Read() < 0)
                    throw new EndOfStreamException(string.Format(MultiSpriteTexts.Truncated, "name"));
            }
        }

        void ReadCells(EndianBinaryReader reader, MemoryStream stream, string asset)
        {
            cellCount = reader.ReadUInt16();
            long needed = (long)cellCount * CellSize;
            long left = stream.Length - stream.Position;
            if (needed > left)
                throw new MultiSpriteFormatException(asset, string.Format(MultiSpriteTexts.AtlasCellsPastEnd, cellCount, needed, left));
            cells = new Cell[cellCount];
            for (int i = 0; i < cellCount; i++)
                cells[i] = ReadCell(reader);
        }

        Cell ReadCell(EndianBinaryReader reader)
        {
            Cell cell;
            cell.id = reader.ReadUInt16();
            cell.rotated = reader.ReadByte();
            cell.flag = reader.ReadByte();
            cell.x = reader.ReadUInt16();
            cell.y = reader.ReadUInt16();
            cell.offsetX = reader.ReadInt16();
            cell.offsetY = reader.ReadInt16();
            cell.width = reader.ReadUInt16();
            cell.auxWidth = reader.ReadUInt16();
            cell.height = reader.ReadUInt16();
            cell.auxHeight = reader.ReadUInt16();
            // Versions up to 4 store a one-pixel border around each image; a size under 2 has
            // no inside left (clamped, where subtracting would wrap to 65,534 or 65,535).
            if (header.version <= 4 && cell.width != 0)
            {
                cell.width = (ushort)Math.Max(cell.width - 2, 0);
                cell.height = (ushort)Math.Max(cell.height - 2, 0);
                cell.x = unchecked((ushort)(cell.x + 1));
                cell.y = unchecked((ushort)(cell.y + 1));
            }
            if (scale != 1f)
            {
                cell.width = Scaled(cell.width);
                cell.x = Scaled(cell.x);
                cell.y = Scaled(cell.y);
                cell.height = Scaled(cell.height);
            }
            return cell;
        }

        ushort Scaled(ushort value)
        {
            return unchecked((ushort)(int)(value * scale));
        }

        public void SetShader(Shader shader)
        {
            if (material != null)
                Object.DestroyImmediate(material);
            material = new Material(shader);
            material.mainTexture = texture;
        }

        public void SetShader(string name)
        {
            SetShader(Shader.Find(name));
        }

        // Keeps the cell layout for a texture of the same pixel size.
        public void SetTexture(Texture2D atlasTexture)
        {
            bool recompute = texture == null || atlasTexture == null || atlasTexture.width != texture.width || atlasTexture.height != texture.height;
            texture = atlasTexture;
            if (material != null)
                material.mainTexture = atlasTexture;
            if (!recompute || atlasTexture == null)
                return;
            uvs = new float[4 * cellCount];
            for (int i = 0; i < cellCount; i++)
                PreCalculateUV(4 * i, texture, cells[i]);
        }

        public void PreCalculateUV(int index, Texture2D atlasTexture, Cell cell)
        {
            float w = atlasTexture.width, h = atlasTexture.height;
            uvs[index] = cell.x / w;
            uvs[index + 1] = (h - cell.y) / h;
            if (cell.rotated == 1)
            {
                uvs[index + 2] = cell.width / h - 0.5f / h;
                uvs[index + 3] = cell.height / w - 0.5f / w;
            }
            else
            {
                uvs[index + 2] = cell.width / w - 0.5f / w;
                uvs[index + 3] = cell.height / h - 0.5f / h;
            }
        }

        public void Unload()
        {
            if (texture != null && !Application.isEditor)
                Resources.UnloadAsset(texture);
            texture = null;
            if (material != null)
                Object.DestroyImmediate(material);
            material = null;
        }
    }
}
