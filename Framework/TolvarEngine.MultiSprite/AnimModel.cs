using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    public enum DataType { Matrix = 3 }

    public enum Interpolation { None = 0 }

    public enum CurveUsage { Frames = 1 }

    // One curve of an animation: the chain of its key frames starts at firstKey (-1: none).
    public class AnimCurve
    {
        public DataType dataType = DataType.Matrix;
        public Interpolation interpolation = Interpolation.None;
        public CurveUsage curveUsage = CurveUsage.Frames;
        public short firstKey = -1;
        public bool enabled = true;
    }

    // The multi-sprite frame record of a key: which entry of AnimInfo.frames it shows.
    public class FrameData
    {
        public int frameIndex;
    }

    // A key frame: its time and its neighbours in the curve's chain (-1 at the ends).
    public class KeyFrame
    {
        public float time;
        public short prevKey = -1;
        public short nextKey = -1;
        public ushort curveIndex;
        public bool enabled = true;
        public FrameData frameData = new FrameData();
    }

    // What a part shows: an atlas cell, or the attachment of an attach point.
    public struct CellIndex
    {
        public bool isAttachPoint;
        public ushort index;

        // The file's int16: bit 15 clear is a cell, set is an attach point stored inverted.
        public static CellIndex FromStored(short stored)
        {
            CellIndex cell;
            cell.isAttachPoint = stored < 0;
            cell.index = (ushort)(stored < 0 ? ~stored : stored);
            return cell;
        }

        public short ToStored()
        {
            return isAttachPoint ? (short)~index : (short)index;
        }
    }

    // One part of a key frame, in drawing order.
    public class MatrixAnimationFrame
    {
        public CellIndex cellIndex;
        // a, b, c, d, tx, ty in pixels as stored, and the same in world units (ApplyScale).
        public readonly float[] pixelMatrix = new float[6];
        public readonly float[] matrix = new float[6];
        public Color colorOffset;
        public Color32 color = new Color32(255, 255, 255, 255);
        // The stored colour mode: 1 means no colour bytes.
        public byte colorMode = 1;
    }

    // One key frame's parts and bounds (min x, min y, max x, max y).
    public class MatrixAnimationFrameArray
    {
        public uint count;
        public List<MatrixAnimationFrame> parts = new List<MatrixAnimationFrame>();
        public readonly float[] bounds = new float[4];
    }
}
