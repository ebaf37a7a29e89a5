using System;
using System.Collections.Generic;
using VuzerAroved;

namespace DerudBenchmarks.Json
{
    // One saved frame of a movie: the shape of the records a save file holds.
    [Serializable]
    public class SaveRecord
    {
        public int id;
        public string name;
        public float duration;
        public Vector3 position;
        public bool visible;
        public int[] layers;
    }

    [Serializable]
    public class SaveFile
    {
        public int version = 1;
        public List<SaveRecord> records = new List<SaveRecord>();

        // The same values the native anchor builds (JSONSaveBenchmarks.cpp, MakeRecords).
        public static SaveFile Make(int count)
        {
            var file = new SaveFile();
            for (int i = 0; i < count; ++i)
            {
                file.records.Add(new SaveRecord {
                    id = i,
                    name = "frame " + i,
                    duration = i * 0.25f,
                    position = new Vector3(i, i * 2, i * 3),
                    visible = (i % 2) == 0,
                    layers = new[] { i, i + 1, i + 2 },
                });
            }
            return file;
        }
    }
}
