using System.Collections.Generic;
using System.IO;
using System.Linq;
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
        // Where the demo project's movie and sounds are: unpacking the demo again replaces these
        // and never a movie or sound of the user's. -1 and none when there is no demo.
        public int DemoMovieId { get; set; }
        public List<int> DemoSoundIds { get; set; }

        // The title, author and colours being edited on the poster and credits screens.
        public MovieSummary MovieInfoTemp { get; set; }

        public int CurVersion { get { return 2; } }

        public ProjectSave()
        {
            MovieInfoList = new Dictionary<int, MovieSummary>();
            CustomSoundInfoList = new Dictionary<int, string>();
            OnionSkinOpacity = 0.25f;
            MovieInfoTemp = new MovieSummary();
            DemoMovieId = -1;
            DemoSoundIds = new List<int>();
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
            DemoSoundIds = new List<int>();
            if (version >= 2)
            {
                DemoMovieId = reader.ReadInt32();
                int count = reader.ReadInt32();
                if (count < 0)
                    throw new InvalidDataException("the index lists " + count + " demo sounds");
                for (int i = 0; i < count; ++i)
                    DemoSoundIds.Add(reader.ReadInt32());
                // An index saved part way through removing the demo (each removal writes it) can
                // still name what is gone: it is no longer the demo, and the rest of the index is
                // whole.
                if (!MovieInfoList.ContainsKey(DemoMovieId))
                    DemoMovieId = -1;
                DemoSoundIds = DemoSoundIds.Where(id => CustomSoundInfoList.ContainsKey(id)).Distinct().ToList();
            }
            else
            {
                // Before the index said where the demo was, it was always unpacked over movie 0
                // and sounds 0 and 1, and ids are never given twice: what is there is the demo.
                DemoMovieId = IsDemoExtracted && MovieInfoList.ContainsKey(0) ? 0 : -1;
                if (IsDemoExtracted)
                    DemoSoundIds.AddRange(new[] { 0, 1 }.Where(id => CustomSoundInfoList.ContainsKey(id)));
            }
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
            writer.Write(DemoMovieId);
            writer.Write(DemoSoundIds.Count);
            foreach (int id in DemoSoundIds)
                writer.Write(id);
        }
    }
}
