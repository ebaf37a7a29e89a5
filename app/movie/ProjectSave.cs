using System.Collections.Generic;
using System.IO;
using TolvarEngine.Serialization;

namespace AppMovie
{
    // The project index: the next free ids, one summary per movie, the recorded sounds' titles,
    // the onion-skin opacity and whether the demo project was unpacked.
    public class ProjectSave : IVadaSerializable
    {
        public int NextMovieId { get; set; }
        public int NextCustomSoundId { get; set; }
        public Dictionary<int, MovieSummary> MovieInfoList { get; set; }
        public Dictionary<int, string> CustomSoundInfoList { get; set; }
        public float OnionSkinOpacity { get; set; }
        public bool IsDemoExtracted { get; set; }

        // The title, author and colours being edited on the poster and credits screens.
        public MovieSummary MovieInfoTemp { get; set; }

        public int CurVersion { get { return 1; } }

        public ProjectSave()
        {
            MovieInfoList = new Dictionary<int, MovieSummary>();
            CustomSoundInfoList = new Dictionary<int, string>();
            OnionSkinOpacity = 0.25f;
            MovieInfoTemp = new MovieSummary();
        }

        public object ReadBinary(BinaryReader reader, int version)
        {
            NextMovieId = reader.ReadInt32();
            NextCustomSoundId = reader.ReadInt32();
            MovieInfoList = VadaSerializerClassValue<Dictionary<int, MovieSummary>, int, MovieSummary>.Read(reader, out Dictionary<int, MovieSummary> movies);
            CustomSoundInfoList = VadaSerializer<Dictionary<int, string>, int, string>.Read(reader, out Dictionary<int, string> sounds);
            OnionSkinOpacity = reader.ReadSingle();
            if (version >= 1)
                IsDemoExtracted = reader.ReadBoolean();
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            writer.Write(NextMovieId);
            writer.Write(NextCustomSoundId);
            VadaSerializerClassValue<Dictionary<int, MovieSummary>, int, MovieSummary>.Write(writer, MovieInfoList);
            VadaSerializer<Dictionary<int, string>, int, string>.Write(writer, CustomSoundInfoList);
            writer.Write(OnionSkinOpacity);
            writer.Write(IsDemoExtracted);
        }
    }
}
