using System;
using System.Collections.Generic;
using System.Text;
using TolvarEngine;

namespace TolvarEngineProfileManagerTests
{
    // A child process of the crash tests: writes save files the way the back end does, from
    // outside the engine. Modes:
    //   loop <file> <first generation>: saves generation after generation for ever, writing
    //     the count of saves done to "<file>.count" after each (the test kills it);
    //   once <file> <generation> <bytes>: one save of a record of that size; exit 0, or 5 when
    //     the write failed (for example over a file-size limit).
    public static class SaveWriterChild
    {
        // The record of a generation: the number, then the same number repeated, so that a
        // mix of two generations can never read as whole.
        public static Dictionary<string, byte[]> Generation(int generation, int size)
        {
            byte[] body = new byte[Math.Max(size, 4)];
            for (int i = 0; i < body.Length; i += 4)
                Array.Copy(BitConverter.GetBytes(generation), 0, body, i, Math.Min(4, body.Length - i));
            return new Dictionary<string, byte[]> { { "gen", body }, { "tag", Encoding.UTF8.GetBytes("generation " + generation) } };
        }

        public static int Main(string[] args)
        {
            string path = args[1];
            int generation = int.Parse(args[2]);
            if (args[0] == "once")
            {
                try
                {
                    ReadWriteData.WriteContainer(path, Generation(generation, int.Parse(args[3])));
                    return 0;
                }
                catch (Exception e)
                {
                    Console.Error.WriteLine(e.Message);
                    return 5;
                }
            }
            for (int saves = 1;; ++generation, ++saves)
            {
                ReadWriteData.WriteContainer(path, Generation(generation, 64 * 1024));
                System.IO.File.WriteAllText(path + ".count", saves.ToString());
            }
        }
    }
}
