using System;
using System.IO;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppMovieTests
{
    // Stored values that would break playback arithmetic are replaced on reading, with one
    // warning each.
    [TestFixture]
    public class StoredValueTests
    {
        static int Warnings(Action body)
        {
            Engine.BeginLogCapture();
            try
            {
                body();
                int count = 0;
                for (int i = 0; i < Engine.LogEntryCount(); ++i)
                {
                    if (Engine.LogEntryType(i) == (int)LogType.Warning)
                        ++count;
                }
                return count;
            }
            finally
            {
                Engine.EndLogCapture();
            }
        }

        static T RoundTrip<T>(T record) where T : TolvarEngine.Serialization.IVadaSerializable
        {
            return RecordBytes.Read<T>(RecordBytes.Write(record));
        }

        [Test]
        public void MovieValuesOutsideTheirRangeReadAsDefaults()
        {
            var cases = new[]
            {
                new { Framerate = 0, Music = -1, Filter = 0, Read = "15|-1|0", Warned = 1 },
                new { Framerate = -30, Music = 4, Filter = -2, Read = "15|-1|0", Warned = 3 },
                new { Framerate = 1, Music = 3, Filter = 7, Read = "1|3|7", Warned = 0 },
                new { Framerate = 24, Music = -5, Filter = 0, Read = "24|-1|0", Warned = 1 },
            };
            foreach (var c in cases)
            {
                MovieSave read = null;
                int warned = Warnings(() => read = RoundTrip(new MovieSave { Framerate = c.Framerate, MusicType = c.Music, Filter = c.Filter }));
                string what = c.Framerate + " " + c.Music + " " + c.Filter;
                Assert.AreEqual(c.Read, string.Join("|", read.Framerate, read.MusicType, read.Filter), what);
                Assert.AreEqual(c.Warned, warned, what);
            }
        }

        [Test]
        public void FrameValuesOutsideTheirRangeReadAsDefaults()
        {
            var cases = new[]
            {
                new { Duration = 0, Audio = 0, Read = "1|0" },
                new { Duration = int.MinValue, Audio = -2, Read = "1|-1" },
                new { Duration = 3, Audio = 99, Read = "3|-1" },
                new { Duration = 1, Audio = 3, Read = "1|3" },
            };
            foreach (var c in cases)
            {
                FrameSave read = RoundTrip(new FrameSave { Duration = c.Duration, AudioType = c.Audio });
                Assert.AreEqual(c.Read, read.Duration + "|" + read.AudioType, c.Duration + " " + c.Audio);
            }
        }

        // The credits screen and the credits frames stand on a first header and the director.
        [Test]
        public void CreditsNotLedByTheDirectorReadAsTheDefaults()
        {
            MovieSave movie = new MovieSave();
            movie.CreditEntries.RemoveAt(1);
            movie.CreditEntries[0].Text = "Mine";
            MovieSave read = null;
            Assert.AreEqual(1, Warnings(() => read = RoundTrip(movie)));
            Assert.AreEqual(8, read.CreditEntries.Count);
            Assert.IsTrue(read.CreditEntries[1].IsDirector);
            movie.CreditEntries.Clear();
            Assert.AreEqual(8, RoundTrip(movie).CreditEntries.Count);
            MovieSave kept = new MovieSave();
            kept.CreditEntries[0].Text = "Mine";
            Assert.AreEqual("Mine", RoundTrip(kept).CreditEntries[0].Text);
        }

        // A record cut short throws from the serializer: the save service turns that into a
        // read failure of the file.
        [Test]
        public void ARecordCutShortDoesNotReadAsWhole()
        {
            byte[] bytes = RecordBytes.Write(new MovieSave());
            byte[] cut = new byte[bytes.Length - 3];
            Array.Copy(bytes, cut, cut.Length);
            Assert.Throws<EndOfStreamException>(() => RecordBytes.Read<MovieSave>(cut));
        }
    }
}
