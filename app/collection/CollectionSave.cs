using System.Collections.Generic;
using System.IO;
using TolvarEngine.Serialization;

namespace AppCollection
{
    // The whole collection: every figure ever merged from the catalogue, keyed by its Uid.
    public class CollectionSave : IVadaSerializable
    {
        public Dictionary<int, MiniFigData> MiniFigByUid { get; set; }

        public int CurVersion { get { return 0; } }

        public CollectionSave() { MiniFigByUid = new Dictionary<int, MiniFigData>(); }

        public object ReadBinary(BinaryReader reader, int version)
        {
            Dictionary<int, MiniFigData> figures;
            VadaSerializerClassValue<Dictionary<int, MiniFigData>, int, MiniFigData>.Read(reader, out figures);
            MiniFigByUid = figures ?? new Dictionary<int, MiniFigData>();
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            VadaSerializerClassValue<Dictionary<int, MiniFigData>, int, MiniFigData>.Write(writer, MiniFigByUid);
        }
    }
}
