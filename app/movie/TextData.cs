using System.IO;
using TolvarEngine.Serialization;

namespace AppMovie
{
    // One text card of a frame: where it sits on the text panel (fractions of the panel from its
    // centre), its font and colour indices and its text.
    public class TextData : IVadaSerializable
    {
        // Looked up once, at the class's first use: a text equal to one of them was never typed.
        public static readonly string DefaultText = Localization.Get(MovieTexts.DefaultTextKey);
        public static readonly string DefaultTitleText = Localization.Get(MovieTexts.DefaultTitleTextKey);
        public static readonly string DefaultAuthorText = Localization.Get(MovieTexts.DefaultAuthorTextKey);

        public float PositionX { get; set; }
        public float PositionY { get; set; }
        public int Font { get; set; }
        public int FontColor { get; set; }
        public int InputValidation { get; set; }
        public string Text { get; set; }
        public bool IsMovieTitle { get; set; }
        public bool IsMovieAuthor { get; set; }

        public bool CanBeRemoved { get { return !IsMovieTitle && !IsMovieAuthor; } }

        public int CurVersion { get { return 0; } }

        public TextData()
        {
            Text = string.Empty;
        }

        public TextData(TextData other)
        {
            PositionX = other.PositionX;
            PositionY = other.PositionY;
            Font = other.Font;
            FontColor = other.FontColor;
            InputValidation = other.InputValidation;
            Text = other.Text;
            IsMovieTitle = other.IsMovieTitle;
            IsMovieAuthor = other.IsMovieAuthor;
        }

        // Only version 0 exists: every field is read whatever the version.
        public object ReadBinary(BinaryReader reader, int version)
        {
            PositionX = reader.ReadSingle();
            PositionY = reader.ReadSingle();
            Font = reader.ReadInt32();
            FontColor = reader.ReadInt32();
            InputValidation = reader.ReadInt32();
            Text = VadaSerializer<string>.Read(reader, out string text);
            IsMovieTitle = reader.ReadBoolean();
            IsMovieAuthor = reader.ReadBoolean();
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            writer.Write(PositionX);
            writer.Write(PositionY);
            writer.Write(Font);
            writer.Write(FontColor);
            writer.Write(InputValidation);
            VadaSerializer<string>.Write(writer, Text ?? string.Empty);
            writer.Write(IsMovieTitle);
            writer.Write(IsMovieAuthor);
        }
    }
}
