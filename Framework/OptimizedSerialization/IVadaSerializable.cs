using System.IO;

namespace TolvarEngine.Serialization
{
    // A record: writes its fields in one fixed order and reads them back for the layout version
    // they were written with. The containers store CurVersion in front of each record; a field
    // added later is appended and read only for the versions that carry it.
    public interface IVadaSerializable
    {
        object ReadBinary(BinaryReader reader, int version);
        void WriteBinary(BinaryWriter writer);
        int CurVersion { get; }
    }
}
