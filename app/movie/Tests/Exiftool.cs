using System.Collections.Generic;
using System.Globalization;
using System.Text.RegularExpressions;
using DerudTesting;
using NUnit.Framework;

namespace AppMovieTests
{
    // The EXIF oracle: exiftool's numeric JSON of one file ("-n -j"), or a tag written into a
    // file. A run that does not end within the child deadline fails the test with its command line.
    public static class Exiftool
    {
        public static string Run(string arguments)
        {
            ChildProcess run = ChildProcess.Run("exiftool", arguments);
            Assert.AreEqual(0, run.ExitCode, "exiftool " + arguments + ": " + run.Errors);
            return run.Output;
        }

        // The numeric and text values of the JSON object, by tag name.
        public static Dictionary<string, string> Read(string path)
        {
            string json = Run("-n -j \"" + path + "\"");
            Dictionary<string, string> values = new Dictionary<string, string>();
            foreach (Match m in Regex.Matches(json, "\"(\\w+)\": (\"((?:[^\"\\\\]|\\\\.)*)\"|[-0-9.eE+]+)"))
                values[m.Groups[1].Value] = m.Groups[3].Success ? m.Groups[3].Value : m.Groups[2].Value;
            return values;
        }

        public static double Number(Dictionary<string, string> values, string tag)
        {
            Assert.IsTrue(values.ContainsKey(tag), "exiftool reports " + tag);
            return double.Parse(values[tag], CultureInfo.InvariantCulture);
        }
    }
}
