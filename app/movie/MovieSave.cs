using System.Collections.Generic;
using System.IO;
using TolvarEngine.Serialization;

namespace AppMovie
{
    // One movie: its frame ids in playing order, title and author, music, frame rate, filter,
    // export flags, guide lines and credits. It also remembers the frame order and the next
    // frame id of its last write or read, so an editing pass can be undone without a file.
    public class MovieSave : IVadaSerializable
    {
        public int NextFrameId { get; set; }
        public List<int> FrameIdList { get; set; }
        public int Id { get; set; }
        public string Title { get; set; }
        public string Author { get; set; }
        public string ImagePath { get; set; }
        public int SelectedMoviePosterId { get; set; }
        public int MusicType { get; set; }
        public string MusicPath { get; set; }
        public int Framerate { get; set; }
        public int Effect { get; set; }
        public bool IsRendered { get; set; }
        public bool IsPDFExported { get; set; }
        public float Duration { get; set; }
        public int TotalFrameCount { get; set; }
        public bool IsShootTextVisible { get; set; }
        public bool IsFocusTextVisible { get; set; }
        public bool ShouldScrollSplinePanel { get; set; }
        public int Filter { get; set; }
        public List<SplineData> SplineList { get; set; }
        public List<CreditEntryData> CreditEntries { get; set; }

        public List<int> OriginalFrameIdList { get; set; }
        public int LastSavedFrameId { get; private set; }

        public int CurVersion { get { return 1; } }

        // The poster id of a movie without a chosen poster.
        public const int NoPoster = -1;

        public MovieSave()
        {
            FrameIdList = new List<int>();
            Id = -1;
            Title = string.Empty;
            Author = string.Empty;
            ImagePath = string.Empty;
            SelectedMoviePosterId = NoPoster;
            MusicType = -1;
            MusicPath = string.Empty;
            Framerate = RecordChecks.DefaultFramerate;
            IsShootTextVisible = true;
            IsFocusTextVisible = true;
            ShouldScrollSplinePanel = true;
            SplineList = new List<SplineData>();
            CreditEntries = DefaultCredits();
            OriginalFrameIdList = new List<int>();
            LastSavedFrameId = -1;
        }

        // A header and one line per section; the second line is the director's.
        public static List<CreditEntryData> DefaultCredits()
        {
            return new List<CreditEntryData>
            {
                new CreditEntryData { IsHeader = true, IsInUse = true, Text = Localization.Get(MovieTexts.CreditHeadingKeys[0]) },
                new CreditEntryData { IsDirector = true, CanAdd = false, CanRemove = false },
                new CreditEntryData { IsHeader = true, Text = Localization.Get(MovieTexts.CreditHeadingKeys[1]) },
                new CreditEntryData(),
                new CreditEntryData { IsHeader = true, Text = Localization.Get(MovieTexts.CreditHeadingKeys[2]) },
                new CreditEntryData(),
                new CreditEntryData { IsHeader = true, Text = Localization.Get(MovieTexts.CreditHeadingKeys[3]) },
                new CreditEntryData(),
            };
        }

        public object ReadBinary(BinaryReader reader, int version)
        {
            NextFrameId = reader.ReadInt32();
            FrameIdList = VadaSerializer<List<int>, int>.Read(reader, out List<int> frames);
            Id = reader.ReadInt32();
            if (version >= 1)
            {
                Title = VadaSerializer<string>.Read(reader, out string title);
                Author = VadaSerializer<string>.Read(reader, out string author);
            }
            ImagePath = VadaSerializer<string>.Read(reader, out string imagePath);
            SelectedMoviePosterId = reader.ReadInt32();
            MusicType = RecordChecks.AudioType(reader.ReadInt32(), Id);
            MusicPath = VadaSerializer<string>.Read(reader, out string musicPath);
            Framerate = RecordChecks.Framerate(reader.ReadInt32(), Id);
            Effect = reader.ReadInt32();
            IsRendered = reader.ReadBoolean();
            IsPDFExported = reader.ReadBoolean();
            Duration = reader.ReadSingle();
            TotalFrameCount = reader.ReadInt32();
            IsShootTextVisible = reader.ReadBoolean();
            IsFocusTextVisible = reader.ReadBoolean();
            ShouldScrollSplinePanel = reader.ReadBoolean();
            Filter = RecordChecks.Filter(reader.ReadInt32(), Id);
            SplineList = VadaSerializerClass<List<SplineData>, SplineData>.Read(reader, out List<SplineData> splines);
            CreditEntries = CheckedCredits(VadaSerializerClass<List<CreditEntryData>, CreditEntryData>.Read(reader, out List<CreditEntryData> credits));
            TakeSnapshot();
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            writer.Write(NextFrameId);
            VadaSerializer<List<int>, int>.Write(writer, FrameIdList);
            writer.Write(Id);
            VadaSerializer<string>.Write(writer, Title ?? string.Empty);
            VadaSerializer<string>.Write(writer, Author ?? string.Empty);
            VadaSerializer<string>.Write(writer, ImagePath ?? string.Empty);
            writer.Write(SelectedMoviePosterId);
            writer.Write(MusicType);
            VadaSerializer<string>.Write(writer, MusicPath ?? string.Empty);
            writer.Write(Framerate);
            writer.Write(Effect);
            writer.Write(IsRendered);
            writer.Write(IsPDFExported);
            writer.Write(Duration);
            writer.Write(TotalFrameCount);
            writer.Write(IsShootTextVisible);
            writer.Write(IsFocusTextVisible);
            writer.Write(ShouldScrollSplinePanel);
            writer.Write(Filter);
            VadaSerializerClass<List<SplineData>, SplineData>.Write(writer, SplineList);
            VadaSerializerClass<List<CreditEntryData>, CreditEntryData>.Write(writer, CreditEntries);
            TakeSnapshot();
        }

        // What an undo of the editing pass goes back to: the order and next id as stored now.
        void TakeSnapshot()
        {
            OriginalFrameIdList = new List<int>(FrameIdList ?? new List<int>());
            LastSavedFrameId = NextFrameId;
        }

        // The credits screen and the credits frames stand on a first header followed by the
        // director's line; a stored list without them is replaced by the default credits.
        List<CreditEntryData> CheckedCredits(List<CreditEntryData> credits)
        {
            if (credits.Count >= 2 && credits[0].IsHeader && credits[1].IsDirector)
                return credits;
            MovieLog.Log.WarnFormat(MovieTexts.BadCredits, Id);
            return DefaultCredits();
        }
    }
}
