using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTests.Json
{
    static class JsonTestSupport
    {
        // The messages the engine logged while `body` ran.
        public static List<string> Logged(Action body)
        {
            var lines = new List<string>();
            Engine.BeginLogCapture();
            try
            {
                body();
            }
            finally
            {
                Engine.EndLogCapture();
                for (int i = 0; i < Engine.LogEntryCount(); ++i)
                    lines.Add(Engine.LogEntryMessage(i));
            }
            return lines;
        }

        public static int Count(List<string> lines, string fragment)
        {
            int count = 0;
            foreach (string line in lines)
            {
                if (line.Contains(fragment))
                    ++count;
            }
            return count;
        }

        public static string ArgumentError(Action body)
        {
            try
            {
                body();
            }
            catch (ArgumentException e)
            {
                return e.Message;
            }
            Assert.Fail("no ArgumentException");
            return null;
        }

        // The JSON object text of one member.
        public static string Member(string name, string value)
        {
            return "{\"" + name + "\":" + value + "}";
        }
    }
}
