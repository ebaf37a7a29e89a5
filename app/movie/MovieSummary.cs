using System.IO;
using TolvarEngine.Serialization;

namespace AppMovie
{
    // A movie's entry in the project index: enough for the gallery without loading the movie.
    public class MovieSummary : IVadaSerializable
    {
        public int Id { get; set; }
        public string Title { get; set; }
        public string Author { get; set; }
        public string ImagePath { get; set; }
        public bool IsDraft { get; set; }
        public int TitleColor { get; set; }
        public int AuthorColor { get; set; }

        public int CurVersion { get { return 0; } }

        public MovieSummary()
        {
            Id = -1;
            Title = string.Empty;
            Author = string.Empty;
            ImagePath = string.Empty;
            IsDraft = true;
        }

        public object ReadBinary(BinaryReader reader, int version)
        {
            Id = reader.ReadInt32();
            Title = VadaSerializer<string>.Read(reader, out string title);
            Author = VadaSerializer<string>.Read(reader, out string author);
            ImagePath = VadaSerializer<string>.Read(reader, out string imagePath);
            IsDraft = reader.ReadBoolean();
            TitleColor = reader.ReadInt32();
            AuthorColor = reader.ReadInt32();
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            writer.Write(Id);
            VadaSerializer<string>.Write(writer, Title ?? string.Empty);
            VadaSerializer<string>.Write(writer, Author ?? string.Empty);
            VadaSerializer<string>.Write(writer, ImagePath ?? string.Empty);
            writer.Write(IsDraft);
            writer.Write(TitleColor);
            writer.Write(AuthorColor);
        }
    }
}
