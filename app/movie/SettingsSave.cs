using System.IO;
using TolvarEngine.Serialization;

namespace AppMovie
{
    // The app's settings: the two volumes (0..1) and the analytics choice (-1: not chosen yet).
    public class SettingsSave : IVadaSerializable
    {
        public float MusicVolume { get; set; }
        public float SoundVolume { get; set; }
        public int OptOutAnalytics { get; set; }

        public int CurVersion { get { return 0; } }

        public SettingsSave()
        {
            MusicVolume = 1;
            SoundVolume = 1;
            OptOutAnalytics = -1;
        }

        public object ReadBinary(BinaryReader reader, int version)
        {
            MusicVolume = reader.ReadSingle();
            SoundVolume = reader.ReadSingle();
            OptOutAnalytics = reader.ReadInt32();
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            writer.Write(MusicVolume);
            writer.Write(SoundVolume);
            writer.Write(OptOutAnalytics);
        }
    }
}
