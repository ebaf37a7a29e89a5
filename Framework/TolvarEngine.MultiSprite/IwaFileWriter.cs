using System;
using System.Collections.Generic;
using System.IO;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // Writes an animation model as the Iwa file AnimInfo reads, for the content builder. Key
    // frame numbers are the key times in frames; a fixed-point file (matrixFormat 1) must hold
    // matrices that 16 bits carry, else it is refused before anything is returned.
    public static class IwaFileWriter
    {
        public static byte[] Write(AnimInfo info)
        {
            if (info.version != 7 && info.version != 8)
                throw new ArgumentException(string.Format(MultiSpriteTexts.IwaBadVersion, info.version));
            if (info.frames.Count == 0 || info.frames.Count > AnimInfo.MaxKeyFrames)
                throw new ArgumentException(string.Format(MultiSpriteTexts.IwaTooManyKeyFrames, info.frames.Count));
            MemoryStream stream = new MemoryStream();
            using (EndianBinaryWriter writer = new EndianBinaryWriter(EndianBitConverter.Little, stream))
            {
                writer.Write(AnimInfo.Magic);
                writer.Write(info.version);
                writer.Write(info.matrixFormat);
                writer.Write(info.totalFrames);
                writer.Write(info.fps);
                writer.Write((uint)info.frames.Count);
                for (int k = 0; k < info.frames.Count; k++)
                    WriteKeyFrame(writer, info, k);
                WriteAttachPoints(writer, info);
                if (info.version == 8)
                    writer.Write((ushort)0);
                writer.Write(AnimInfo.Magic);
                writer.Flush();
                return stream.ToArray();
            }
        }

        static void WriteKeyFrame(EndianBinaryWriter writer, AnimInfo info, int k)
        {
            MatrixAnimationFrameArray frame = info.frames[k];
            writer.Write(checked((ushort)Math.Round(info.keyFrames[k].time * info.fps)));
            writer.Write(checked((ushort)frame.parts.Count));
            for (int i = 0; i < 4; i++)
                writer.Write(frame.bounds[i]);
            foreach (MatrixAnimationFrame part in frame.parts)
                WritePart(writer, info.matrixFormat, part);
        }

        static void WritePart(EndianBinaryWriter writer, byte matrixFormat, MatrixAnimationFrame part)
        {
            writer.Write(part.cellIndex.ToStored());
            for (int i = 0; i < 6; i++)
            {
                if (matrixFormat == 1)
                    writer.Write(checked((short)Math.Round(i < 4 ? part.pixelMatrix[i] * 2048f : part.pixelMatrix[i])));
                else
                    writer.Write(part.pixelMatrix[i]);
            }
            writer.Write(part.colorMode);
            if (part.colorMode == 1)
                return;
            writer.Write(part.color.r);
            writer.Write(part.color.g);
            writer.Write(part.color.b);
            writer.Write(part.color.a);
            writer.Write(ColourByte(part.colorOffset.r));
            writer.Write(ColourByte(part.colorOffset.g));
            writer.Write(ColourByte(part.colorOffset.b));
        }

        static byte ColourByte(float value)
        {
            return (byte)Math.Round(Mathf.Clamp01(value) * 255f);
        }

        // In the order the names were added, which is the order of their offsets.
        static void WriteAttachPoints(EndianBinaryWriter writer, AnimInfo info)
        {
            if (info.attachPointIds.Count > 255 || info.attachPointIds.Count != info.attachPointOffsets.Count)
                throw new ArgumentException("attach points: at most 255, each with one offset");
            writer.Write((byte)info.attachPointIds.Count);
            int i = 0;
            foreach (KeyValuePair<string, short> point in info.attachPointIds)
            {
                byte[] name = System.Text.Encoding.UTF8.GetBytes(point.Key);
                if (name.Length > 255)
                    throw new ArgumentException("attach point name longer than 255 bytes: " + point.Key);
                writer.Write((ushort)name.Length);
                writer.Write(name);
                writer.Write(point.Value);
                writer.Write(checked((short)Math.Round(info.attachPointOffsets[i].x)));
                writer.Write(checked((short)Math.Round(info.attachPointOffsets[i].y)));
                i++;
            }
        }
    }
}
