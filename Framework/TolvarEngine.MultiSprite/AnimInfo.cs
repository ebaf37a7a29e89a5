using System;
using System.Collections.Generic;
using System.IO;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // An Iwa animation read into memory: key frames of parts (atlas cells or attach points with
    // a 2D matrix and colours), one curve chaining the keys, and the attach point tables. Read
    // on the main thread; shared read-only by the figures that play it (AnimInfoManager).
    public class AnimInfo
    {
        public const uint Magic = 0x41574954;  // "TIWA" read little-endian
        public const int HeaderSize = 16;
        public const int KeyFrameHeaderSize = 20;
        public const int FixedPartSize = 15;
        public const int FloatPartSize = 27;
        public const int ColourBytes = 7;
        // Key links are int16: a key index above this would wrap negative.
        public const int MaxKeyFrames = short.MaxValue;
        const float FixedPointOne = 2048f;

        static DefaultLogWrapper s_Logger;

        public float duration;
        public uint frameCount;
        public List<MatrixAnimationFrameArray> frames = new List<MatrixAnimationFrameArray>();
        public List<KeyFrame> keyFrames = new List<KeyFrame>();
        public float[] bounds = new float[4];
        public byte lastColorMode;
        public List<AnimCurve> curves = new List<AnimCurve>();
        public byte matrixFormat;
        public uint totalFrames;
        public byte fps;
        public ushort version;
        public Dictionary<string, short> attachPointIds = new Dictionary<string, short>();
        public Dictionary<short, string> attachPointNames = new Dictionary<short, string>();
        public List<Vector2> attachPointOffsets = new List<Vector2>();

        public AnimInfo()
        {
            if (s_Logger == null)
                s_Logger = Debug.GetInternalLogger(typeof(AnimInfo));
        }

        public void Load(RData data)
        {
            TextAsset text = data == null ? null : data.target as TextAsset;
            if (text == null)
                throw new ArgumentException(string.Format(MultiSpriteTexts.NotATextAsset, data));
            Load(text.bytes, data.ToString());
        }

        public void Load(byte[] bytes)
        {
            Load(bytes, "Iwa animation");
        }

        public void Load(byte[] bytes, string asset)
        {
            if (bytes == null || bytes.Length == 0)
                throw new MultiSpriteFormatException(asset, MultiSpriteTexts.NoBytes);
            LoadIwa(bytes, asset);
            ApplyScale();
        }

        public void LoadIwa(byte[] bytes)
        {
            LoadIwa(bytes, "Iwa animation");
        }

        // Every count read is checked against the bytes left before anything is sized by it.
        public void LoadIwa(byte[] bytes, string asset)
        {
            if (bytes == null)
                throw new MultiSpriteFormatException(asset, MultiSpriteTexts.NoBytes);
            MemoryStream stream = new MemoryStream(bytes, false);
            using (EndianBinaryReader reader = new EndianBinaryReader(EndianBitConverter.Little, stream))
            {
                try
                {
                    Parse(reader, stream, asset);
                }
                catch (EndOfStreamException e)
                {
                    throw new MultiSpriteFormatException(asset, string.Format(MultiSpriteTexts.Truncated, e.Message), e);
                }
            }
        }

        static long Left(MemoryStream stream)
        {
            return stream.Length - stream.Position;
        }

        void Parse(EndianBinaryReader reader, MemoryStream stream, string asset)
        {
            curves.Clear();
            curves.Add(new AnimCurve());
            uint magic = reader.ReadUInt32();
            if (magic != Magic)
                throw new MultiSpriteFormatException(asset, string.Format(MultiSpriteTexts.IwaBadMagic, magic));
            version = reader.ReadUInt16();
            if (version != 7 && version != 8)
                throw new MultiSpriteFormatException(asset, string.Format(MultiSpriteTexts.IwaBadVersion, version));
            matrixFormat = reader.ReadByte();
            totalFrames = reader.ReadUInt32();
            fps = reader.ReadByte();
            float frameTime = 1f / fps;
            duration = frameTime * totalFrames;

            frameCount = reader.ReadUInt32();
            if (frameCount == 0)
                throw new MultiSpriteFormatException(asset, MultiSpriteTexts.IwaNoKeyFrames);
            if (frameCount > MaxKeyFrames)
                throw new MultiSpriteFormatException(asset, string.Format(MultiSpriteTexts.IwaTooManyKeyFrames, frameCount));
            long needed = (long)frameCount * KeyFrameHeaderSize;
            if (needed > Left(stream))
                throw new MultiSpriteFormatException(asset, string.Format(MultiSpriteTexts.IwaKeyFramesPastEnd, frameCount, needed, Left(stream)));
            frames = new List<MatrixAnimationFrameArray>((int)frameCount);
            keyFrames = new List<KeyFrame>((int)frameCount);
            int partSize = matrixFormat == 1 ? FixedPartSize : FloatPartSize;
            for (int k = 0; k < frameCount; k++)
                ReadKeyFrame(reader, stream, asset, k, partSize, frameTime);

            ReadAttachPoints(reader, asset);
            if (version == 8)
            {
                ushort extra = reader.ReadUInt16();
                for (int i = 0; i < extra; i++)
                {
                    reader.ReadString();
                    reader.ReadUInt16();
                }
            }
            uint trailer = reader.ReadUInt32();
            if (trailer != Magic)
                s_Logger.WarnFormat(MultiSpriteTexts.IwaTrailerMismatch, asset, trailer);
        }

        void ReadKeyFrame(EndianBinaryReader reader, MemoryStream stream, string asset, int k, int partSize, float frameTime)
        {
            ushort frameNumber = reader.ReadUInt16();
            ushort partCount = reader.ReadUInt16();
            MatrixAnimationFrameArray frame = new MatrixAnimationFrameArray();
            frame.count = partCount;
            for (int i = 0; i < 4; i++)
                frame.bounds[i] = reader.ReadSingle();
            bounds[0] = Math.Min(bounds[0], frame.bounds[0]);
            bounds[1] = Math.Min(bounds[1], frame.bounds[1]);
            bounds[2] = Math.Max(bounds[2], frame.bounds[2]);
            bounds[3] = Math.Max(bounds[3], frame.bounds[3]);
            long needed = (long)partCount * partSize;
            if (needed > Left(stream))
                throw new MultiSpriteFormatException(asset, string.Format(MultiSpriteTexts.IwaPartsPastEnd, k, partCount, needed, Left(stream)));
            frames.Add(frame);

            KeyFrame key = new KeyFrame();
            key.time = frameTime * frameNumber;
            key.curveIndex = 0;
            keyFrames.Add(key);
            frame.parts = new List<MatrixAnimationFrame>(partCount);
            for (int p = 0; p < partCount; p++)
                frame.parts.Add(ReadPart(reader));

            key.frameData.frameIndex = k;
            if (k == 0)
                curves[0].firstKey = 0;
            key.prevKey = (short)(k - 1);
            if (k > 0)
                keyFrames[k - 1].nextKey = (short)k;
        }

        MatrixAnimationFrame ReadPart(EndianBinaryReader reader)
        {
            MatrixAnimationFrame part = new MatrixAnimationFrame();
            part.cellIndex = CellIndex.FromStored(reader.ReadInt16());
            if (matrixFormat == 1)
            {
                for (int i = 0; i < 4; i++)
                    part.pixelMatrix[i] = reader.ReadInt16() / FixedPointOne;
                part.pixelMatrix[4] = reader.ReadInt16();
                part.pixelMatrix[5] = reader.ReadInt16();
            }
            else
            {
                for (int i = 0; i < 6; i++)
                    part.pixelMatrix[i] = reader.ReadSingle();
            }
            part.colorMode = reader.ReadByte();
            lastColorMode = part.colorMode;
            if (part.colorMode != 1)
            {
                byte r = reader.ReadByte(), g = reader.ReadByte(), b = reader.ReadByte(), a = reader.ReadByte();
                part.color = new Color32(r, g, b, a);
                float offsetR = reader.ReadByte() / 255f, offsetG = reader.ReadByte() / 255f, offsetB = reader.ReadByte() / 255f;
                part.colorOffset = new Color(offsetR, offsetG, offsetB, 0f);
            }
            return part;
        }

        void ReadAttachPoints(EndianBinaryReader reader, string asset)
        {
            attachPointIds.Clear();
            attachPointNames.Clear();
            attachPointOffsets.Clear();
            int count = reader.ReadByte();
            for (int i = 0; i < count; i++)
            {
                int length = Math.Min((int)reader.ReadUInt16(), 255);
                string name = new string(reader.ReadChars(length));
                short index = reader.ReadInt16();
                if (attachPointIds.ContainsKey(name) || attachPointNames.ContainsKey(index))
                    throw new MultiSpriteFormatException(asset, string.Format(MultiSpriteTexts.IwaDuplicateAttachPoint, index, name));
                attachPointIds.Add(name, index);
                attachPointNames.Add(index, name);
                float x = reader.ReadInt16();
                float y = reader.ReadInt16();
                attachPointOffsets.Add(new Vector2(x, y));
            }
        }

        // World-unit matrices: pixel values divided by the configured pixels per unit.
        public void ApplyScale()
        {
            float s = MultiSprite.GetScale();
            if (s <= 0f)
                s = 0.001f;
            float inverse = 1f / s;
            foreach (MatrixAnimationFrameArray frame in frames)
            {
                foreach (MatrixAnimationFrame part in frame.parts)
                {
                    for (int i = 0; i < 6; i++)
                        part.matrix[i] = part.pixelMatrix[i] * inverse;
                }
            }
        }

        public void Unload()
        {
            frames = null;
            bounds = null;
            curves = null;
            attachPointIds = null;
            attachPointNames = null;
            attachPointOffsets = null;
        }

        public short GetAttachPointIndex(string name)
        {
            short index;
            return name != null && attachPointIds != null && attachPointIds.TryGetValue(name, out index) ? index : (short)-1;
        }

        public string GetAttachPointName(short index)
        {
            string name;
            return attachPointNames != null && attachPointNames.TryGetValue(index, out name) ? name : null;
        }
    }
}
