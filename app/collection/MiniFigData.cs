using System.IO;
using TolvarEngine.Serialization;

namespace AppCollection
{
    // One toy figure of the collection. Its Uid is the Id of its catalogue entry; the name, image
    // and series are copied from that entry at every start-up merge.
    public class MiniFigData : IVadaSerializable
    {
        public const int MaxQuantity = 99;

        public int Uid { get; set; }
        public string Name { get; set; }
        public string ImagePath { get; set; }
        public int Quantity { get; set; }
        public bool IsInWishlist { get; set; }
        public string Series { get; set; }

        public int CurVersion { get { return 0; } }

        public MiniFigData()
        {
            Name = string.Empty;
            ImagePath = string.Empty;
            Series = string.Empty;
        }

        // A damaged file may hold any count: it is brought back into 0..99 here, so every
        // stored quantity the screen and the metrics see is one the buttons could have made.
        public object ReadBinary(BinaryReader reader, int version)
        {
            Uid = reader.ReadInt32();
            Name = VadaSerializer<string>.Read(reader, out string name) ?? string.Empty;
            ImagePath = VadaSerializer<string>.Read(reader, out string image) ?? string.Empty;
            Quantity = ClampQuantity(reader.ReadInt32());
            IsInWishlist = VadaSerializer<bool>.Read(reader, out bool wished);
            Series = VadaSerializer<string>.Read(reader, out string series) ?? string.Empty;
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            writer.Write(Uid);
            VadaSerializer<string>.Write(writer, Name ?? string.Empty);
            VadaSerializer<string>.Write(writer, ImagePath ?? string.Empty);
            writer.Write(Quantity);
            VadaSerializer<bool>.Write(writer, IsInWishlist);
            VadaSerializer<string>.Write(writer, Series ?? string.Empty);
        }

        public static int ClampQuantity(int quantity)
        {
            return quantity < 0 ? 0 : quantity > MaxQuantity ? MaxQuantity : quantity;
        }
    }
}
