using System.Collections.Generic;
using System.IO;
using TolvarEngine.Serialization;

namespace AppMovie
{
    // One frame of a movie: its picture (own JPEG or a built-in picture), sound, duration in
    // video frames, four adjustments and text cards. The flags below the stored fields live only
    // while the program runs.
    public class FrameSave : IVadaSerializable
    {
        public int Id { get; set; }
        public bool IsMoviePoster { get; set; }
        public string ImagePath { get; set; }
        public string ThumbnailPath { get; set; }
        public int AudioType { get; set; }
        public string AudioPath { get; set; }
        public bool HoldForSoundLength { get; set; }
        public int Duration { get; set; }
        public float Brightness { get; set; }
        public float Contrast { get; set; }
        public float Hue { get; set; }
        public float Saturation { get; set; }
        public List<int> FigureList { get; set; }
        public List<TextData> TextList { get; set; }
        public bool IsImported { get; set; }

        public bool HasUnsavedModifications { get; set; }
        public bool MarkedForSuppression { get; set; }
        public bool MarkedForReplace { get; set; }
        // The lines of a credits frame; never stored, so a credits frame read back has none.
        public List<string> CreditLines = new List<string>();

        public int CurVersion { get { return 1; } }

        public FrameSave()
        {
            Id = -1;
            ImagePath = string.Empty;
            ThumbnailPath = string.Empty;
            AudioType = -1;
            AudioPath = string.Empty;
            Duration = 1;
            Brightness = 1;
            Contrast = 1;
            Saturation = 1;
            FigureList = new List<int>();
            TextList = new List<TextData>();
        }

        public FrameSave(FrameSave other)
        {
            Id = other.Id;
            IsMoviePoster = other.IsMoviePoster;
            ImagePath = other.ImagePath;
            ThumbnailPath = other.ThumbnailPath;
            AudioType = other.AudioType;
            AudioPath = other.AudioPath;
            HoldForSoundLength = other.HoldForSoundLength;
            Duration = other.Duration;
            Brightness = other.Brightness;
            Contrast = other.Contrast;
            Hue = other.Hue;
            Saturation = other.Saturation;
            IsImported = other.IsImported;
            FigureList = new List<int>(other.FigureList);
            TextList = other.TextList.ConvertAll(text => new TextData(text));
            HasUnsavedModifications = other.HasUnsavedModifications;
            MarkedForSuppression = other.MarkedForSuppression;
            MarkedForReplace = other.MarkedForReplace;
        }

        public bool IsLocalImage { get { return string.IsNullOrEmpty(ImagePath); } }
        public bool CanHaveFilterEffect { get { return !IsMoviePoster && IsLocalImage && !IsImported; } }
        public bool CanBeDeleted { get { return !IsMoviePoster; } }
        public bool CanBeMoved { get { return !IsMoviePoster; } }
        // Exact comparisons: the sliders store the neutral values exactly.
        public bool HasAdjustments { get { return Brightness != 1 || Contrast != 1 || Hue != 0 || Saturation != 1; } }
        public bool HasCredits { get { return CreditLines != null && CreditLines.Count > 0; } }

        public object ReadBinary(BinaryReader reader, int version)
        {
            Id = reader.ReadInt32();
            IsMoviePoster = reader.ReadBoolean();
            ImagePath = VadaSerializer<string>.Read(reader, out string imagePath);
            ThumbnailPath = VadaSerializer<string>.Read(reader, out string thumbnailPath);
            AudioType = RecordChecks.AudioType(reader.ReadInt32(), Id);
            AudioPath = VadaSerializer<string>.Read(reader, out string audioPath);
            HoldForSoundLength = reader.ReadBoolean();
            Duration = RecordChecks.FrameDuration(reader.ReadInt32(), Id);
            Brightness = reader.ReadSingle();
            Contrast = reader.ReadSingle();
            Hue = reader.ReadSingle();
            Saturation = reader.ReadSingle();
            FigureList = VadaSerializer<List<int>, int>.Read(reader, out List<int> figures);
            TextList = VadaSerializerClass<List<TextData>, TextData>.Read(reader, out List<TextData> texts);
            if (version >= 1)
                IsImported = reader.ReadBoolean();
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            writer.Write(Id);
            writer.Write(IsMoviePoster);
            VadaSerializer<string>.Write(writer, ImagePath ?? string.Empty);
            VadaSerializer<string>.Write(writer, ThumbnailPath ?? string.Empty);
            writer.Write(AudioType);
            VadaSerializer<string>.Write(writer, AudioPath ?? string.Empty);
            writer.Write(HoldForSoundLength);
            writer.Write(Duration);
            writer.Write(Brightness);
            writer.Write(Contrast);
            writer.Write(Hue);
            writer.Write(Saturation);
            VadaSerializer<List<int>, int>.Write(writer, FigureList);
            VadaSerializerClass<List<TextData>, TextData>.Write(writer, TextList);
            writer.Write(IsImported);
        }
    }
}
