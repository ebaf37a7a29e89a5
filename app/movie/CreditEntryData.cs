using System.IO;
using TolvarEngine.Serialization;

namespace AppMovie
{
    // One line of a movie's credits: a section header, the director's line or a name.
    public class CreditEntryData : IVadaSerializable
    {
        public bool IsDirector { get; set; }
        public bool IsHeader { get; set; }
        public bool IsInUse { get; set; }
        public bool CanRemove { get; set; }
        public bool CanAdd { get; set; }
        public string Text { get; set; }

        public int CurVersion { get { return 0; } }

        public CreditEntryData()
        {
            CanAdd = true;
            Text = string.Empty;
        }

        // The director's line is never stored or read empty: it then holds the author
        // placeholder, which the credits screen shows as not typed.
        public object ReadBinary(BinaryReader reader, int version)
        {
            IsDirector = reader.ReadBoolean();
            IsHeader = reader.ReadBoolean();
            IsInUse = reader.ReadBoolean();
            CanRemove = reader.ReadBoolean();
            CanAdd = reader.ReadBoolean();
            VadaSerializer<string>.Read(reader, out string text);
            Text = IsDirector && string.IsNullOrEmpty(text) ? TextData.DefaultAuthorText : text;
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            writer.Write(IsDirector);
            writer.Write(IsHeader);
            writer.Write(IsInUse);
            writer.Write(CanRemove);
            writer.Write(CanAdd);
            string text = Text ?? string.Empty;
            VadaSerializer<string>.Write(writer, IsDirector && text.Length == 0 ? TextData.DefaultAuthorText : text);
        }
    }
}
