using System.Collections.Generic;
using System.IO;
using TolvarEngine.Serialization;
using VuzerAroved;

namespace AppMovie
{
    // One guide line over the capture view: its points in the capture camera's world
    // coordinates, colour index, dash speed and acceleration, and its widths at start and end.
    public class SplineData : IVadaSerializable
    {
        public List<Vector3> VertexList { get; set; }
        public int Color { get; set; }
        public int Speed { get; set; }
        public int Acceleration { get; set; }
        public Vector2 Width { get; set; }

        public int CurVersion { get { return 0; } }

        public SplineData()
        {
            VertexList = new List<Vector3>();
            Width = new Vector2(1, 1);
        }

        public object ReadBinary(BinaryReader reader, int version)
        {
            VertexList = VadaSerializer<List<Vector3>, Vector3>.Read(reader, out List<Vector3> vertices);
            Color = reader.ReadInt32();
            Speed = reader.ReadInt32();
            Acceleration = reader.ReadInt32();
            Width = VadaSerializer<Vector2>.Read(reader, out Vector2 width);
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            VadaSerializer<List<Vector3>, Vector3>.Write(writer, VertexList);
            writer.Write(Color);
            writer.Write(Speed);
            writer.Write(Acceleration);
            VadaSerializer<Vector2>.Write(writer, Width);
        }
    }
}
