using System.Collections.Generic;
using System.IO;
using AppMovie;
using NUnit.Framework;
using VuzerAroved;

namespace AppMovieTests
{
    [TestFixture]
    public class RecordTests
    {
        static FrameSave FullFrame()
        {
            FrameSave frame = new FrameSave
            {
                Id = 7, IsMoviePoster = true, ImagePath = "Frames/sun", ThumbnailPath = "Frames/sun_small", AudioType = 0, AudioPath = "12",
                HoldForSoundLength = true, Duration = 45, Brightness = 1.5f, Contrast = 0.5f, Hue = -0.25f, Saturation = 2, IsImported = true,
            };
            frame.FigureList.AddRange(new[] { 3, 1, 4 });
            frame.TextList.Add(new TextData { PositionX = 0.25f, PositionY = -0.5f, Font = 2, FontColor = 3, InputValidation = 4, Text = "Hé", IsMovieTitle = true });
            frame.TextList.Add(new TextData { Text = "", IsMovieAuthor = true });
            return frame;
        }

        static MovieSave FullMovie()
        {
            MovieSave movie = new MovieSave
            {
                NextFrameId = 9, Id = 4, Title = "Mon film", Author = "Léa", ImagePath = "Posters/3", SelectedMoviePosterId = 3, MusicType = 2,
                MusicPath = "Song", Framerate = 12, Effect = 1, IsRendered = true, IsPDFExported = true, Duration = 2.5f, TotalFrameCount = 30,
                IsShootTextVisible = false, IsFocusTextVisible = false, ShouldScrollSplinePanel = false, Filter = 5,
            };
            movie.FrameIdList.AddRange(new[] { 8, 2, 5 });
            SplineData spline = new SplineData { Color = 2, Speed = 1, Acceleration = 2, Width = new Vector2(3, 0.5f) };
            spline.VertexList.Add(new Vector3(1, 2, 3));
            spline.VertexList.Add(new Vector3(-1, 0.5f, 0));
            movie.SplineList.Add(spline);
            movie.CreditEntries[1].Text = "Léa";
            movie.CreditEntries[3].IsInUse = true;
            movie.CreditEntries[3].Text = "Max";
            return movie;
        }

        static void AreEqualFrames(FrameSave expected, FrameSave actual)
        {
            Assert.AreEqual(Stored(expected), Stored(actual));
        }

        // Every stored field as text: equal texts mean equal stored fields.
        static string Stored(FrameSave f)
        {
            List<string> texts = f.TextList.ConvertAll(t => string.Join(",", t.PositionX, t.PositionY, t.Font, t.FontColor, t.InputValidation, t.Text, t.IsMovieTitle, t.IsMovieAuthor));
            return string.Join("|", f.Id, f.IsMoviePoster, f.ImagePath, f.ThumbnailPath, f.AudioType, f.AudioPath, f.HoldForSoundLength, f.Duration,
                               f.Brightness, f.Contrast, f.Hue, f.Saturation, string.Join(",", f.FigureList), string.Join(";", texts), f.IsImported);
        }

        static string Stored(MovieSave m)
        {
            List<string> splines = m.SplineList.ConvertAll(s => string.Join(",", string.Join(" ", s.VertexList), s.Color, s.Speed, s.Acceleration, s.Width));
            List<string> credits = m.CreditEntries.ConvertAll(c => string.Join(",", c.IsDirector, c.IsHeader, c.IsInUse, c.CanRemove, c.CanAdd, c.Text));
            return string.Join("|", m.NextFrameId, string.Join(",", m.FrameIdList), m.Id, m.Title, m.Author, m.ImagePath, m.SelectedMoviePosterId, m.MusicType,
                               m.MusicPath, m.Framerate, m.Effect, m.IsRendered, m.IsPDFExported, m.Duration, m.TotalFrameCount, m.IsShootTextVisible,
                               m.IsFocusTextVisible, m.ShouldScrollSplinePanel, m.Filter, string.Join(";", splines), string.Join(";", credits));
        }

        [Test]
        public void AFrameRoundTripsAtItsVersion()
        {
            FrameSave frame = FullFrame();
            AreEqualFrames(frame, RecordBytes.Read<FrameSave>(RecordBytes.Write(frame)));
            AreEqualFrames(new FrameSave(), RecordBytes.Read<FrameSave>(RecordBytes.Write(new FrameSave())));
        }

        [Test]
        public void AMovieRoundTripsAndBothCopiesSnapshotTheWrittenOrder()
        {
            MovieSave movie = FullMovie();
            byte[] bytes = RecordBytes.Write(movie);
            MovieSave read = RecordBytes.Read<MovieSave>(bytes);
            Assert.AreEqual(Stored(movie), Stored(read));
            foreach (MovieSave copy in new[] { movie, read })
            {
                CollectionAssert.AreEqual(new[] { 8, 2, 5 }, copy.OriginalFrameIdList);
                Assert.AreEqual(9, copy.LastSavedFrameId);
            }
            read.FrameIdList.Reverse();
            CollectionAssert.AreEqual(new[] { 8, 2, 5 }, read.OriginalFrameIdList, "a copy, not the live list");
            // The director's empty line comes back as the author placeholder.
            MovieSave fresh = new MovieSave();
            MovieSave freshRead = RecordBytes.Read<MovieSave>(RecordBytes.Write(fresh));
            Assert.AreEqual(TextData.DefaultAuthorText, freshRead.CreditEntries[1].Text);
            fresh.CreditEntries[1].Text = TextData.DefaultAuthorText;
            Assert.AreEqual(Stored(fresh), Stored(freshRead));
        }

        [Test]
        public void TheIndexAndTheSettingsRoundTrip()
        {
            ProjectSave project = new ProjectSave { NextMovieId = 6, NextCustomSoundId = 3, OnionSkinOpacity = 0.5f, IsDemoExtracted = true };
            project.MovieInfoList.Add(5, new MovieSummary { Id = 5, Title = "T", Author = "A", ImagePath = "P", IsDraft = false, TitleColor = 2, AuthorColor = 3 });
            project.MovieInfoList.Add(1, new MovieSummary { Id = 1 });
            project.CustomSoundInfoList.Add(2, "Miaou");
            ProjectSave read = RecordBytes.Read<ProjectSave>(RecordBytes.Write(project));
            Assert.AreEqual(new object[] { 6, 3, 0.5f, true }, new object[] { read.NextMovieId, read.NextCustomSoundId, read.OnionSkinOpacity, read.IsDemoExtracted });
            MovieSummary five = read.MovieInfoList[5];
            Assert.AreEqual(new object[] { 5, "T", "A", "P", false, 2, 3 }, new object[] { five.Id, five.Title, five.Author, five.ImagePath, five.IsDraft, five.TitleColor, five.AuthorColor });
            Assert.IsTrue(read.MovieInfoList[1].IsDraft);
            Assert.AreEqual("Miaou", read.CustomSoundInfoList[2]);

            SettingsSave settings = RecordBytes.Read<SettingsSave>(RecordBytes.Write(new SettingsSave { MusicVolume = 0.3f, SoundVolume = 0.7f, OptOutAnalytics = 1 }));
            Assert.AreEqual(new object[] { 0.3f, 0.7f, 1 }, new object[] { settings.MusicVolume, settings.SoundVolume, settings.OptOutAnalytics });
            SettingsSave defaults = new SettingsSave();
            Assert.AreEqual(new object[] { 1f, 1f, -1 }, new object[] { defaults.MusicVolume, defaults.SoundVolume, defaults.OptOutAnalytics });
        }

        static void ListHeader(BinaryWriter w, System.Type element, int count)
        {
            w.Write(element.AssemblyQualifiedName);
            w.Write(count);
        }

        // Version 0 of a movie has no title or author: the picture path follows the id.
        [Test]
        public void VersionZeroMovieBytesReadWithThePicturePathAfterTheId()
        {
            byte[] bytes = RecordBytes.Hand(0, typeof(MovieSave), w =>
            {
                w.Write(3);                               // NextFrameId
                w.Write(2); w.Write(0); w.Write(2);       // FrameIdList 0, 2
                w.Write(11);                              // Id
                w.Write("Posters/1");                     // ImagePath
                w.Write(1); w.Write(-1); w.Write("");     // poster id, music
                w.Write(15); w.Write(0);                  // Framerate, Effect
                w.Write(false); w.Write(false);
                w.Write(0.2f); w.Write(3);
                w.Write(true); w.Write(true); w.Write(true);
                w.Write(0);                               // Filter
                ListHeader(w, typeof(SplineData), 0);
                ListHeader(w, typeof(CreditEntryData), 2);
                w.Write(0); w.Write(true); w.Write(false); w.Write(true); w.Write(false); w.Write(true); w.Write("Heading");
                w.Write(0); w.Write(false); w.Write(true); w.Write(false); w.Write(false); w.Write(false); w.Write("Ana");
            });
            MovieSave movie = RecordBytes.Read<MovieSave>(bytes);
            Assert.AreEqual(new object[] { 11, "", "", "Posters/1", 1, 15, 3 },
                            new object[] { movie.Id, movie.Title, movie.Author, movie.ImagePath, movie.SelectedMoviePosterId, movie.Framerate, movie.NextFrameId });
            CollectionAssert.AreEqual(new[] { 0, 2 }, movie.OriginalFrameIdList);
        }

        [Test]
        public void VersionZeroFrameAndIndexBytesReadWithTheLaterFieldsFalse()
        {
            byte[] frameBytes = RecordBytes.Hand(0, typeof(FrameSave), w =>
            {
                w.Write(4); w.Write(false); w.Write(""); w.Write(""); w.Write(-1); w.Write(""); w.Write(false); w.Write(2);
                w.Write(1f); w.Write(1f); w.Write(0f); w.Write(1f);
                w.Write(0);                               // FigureList
                ListHeader(w, typeof(TextData), 1);
                w.Write(0); w.Write(0.5f); w.Write(0f); w.Write(1); w.Write(2); w.Write(0); w.Write("Bonjour"); w.Write(false); w.Write(false);
            });
            FrameSave frame = RecordBytes.Read<FrameSave>(frameBytes);
            Assert.AreEqual(new object[] { 4, 2, false, "Bonjour", 0.5f }, new object[] { frame.Id, frame.Duration, frame.IsImported, frame.TextList[0].Text, frame.TextList[0].PositionX });

            byte[] projectBytes = RecordBytes.Hand(0, typeof(ProjectSave), w =>
            {
                w.Write(2); w.Write(0);
                ListHeader(w, typeof(MovieSummary), 1);
                w.Write(0); w.Write(1); w.Write(1); w.Write("Titre"); w.Write("Moi"); w.Write(""); w.Write(true); w.Write(0); w.Write(0);
                w.Write(0);                               // no recorded sounds
                w.Write(0.75f);
            });
            ProjectSave project = RecordBytes.Read<ProjectSave>(projectBytes);
            Assert.AreEqual(new object[] { 2, "Titre", 0.75f, false }, new object[] { project.NextMovieId, project.MovieInfoList[1].Title, project.OnionSkinOpacity, project.IsDemoExtracted });
        }

        // After Filter: the guide-line tag and no line, then the credit tag and the eight default
        // entries of version 0.
        [Test]
        public void TheDefaultMovieEndsWithNoGuideLinesAndEightCreditEntries()
        {
            MovieSave movie = new MovieSave();
            byte[] bytes = RecordBytes.Write(movie);
            byte[] tail = RecordBytes.Hand(0, null, w =>
            {
                w.Write(0);                               // Filter
                ListHeader(w, typeof(SplineData), 0);
                ListHeader(w, typeof(CreditEntryData), 8);
                foreach (CreditEntryData entry in movie.CreditEntries)
                {
                    w.Write(0);
                    w.Write(entry.IsDirector); w.Write(entry.IsHeader); w.Write(entry.IsInUse); w.Write(entry.CanRemove); w.Write(entry.CanAdd);
                    w.Write(entry.IsDirector ? TextData.DefaultAuthorText : entry.Text);
                }
            });
            byte[] end = new byte[tail.Length - 4];
            System.Array.Copy(tail, 4, end, 0, end.Length);
            byte[] actual = new byte[end.Length];
            System.Array.Copy(bytes, bytes.Length - end.Length, actual, 0, end.Length);
            CollectionAssert.AreEqual(end, actual);
            bool[] headers = movie.CreditEntries.ConvertAll(e => e.IsHeader).ToArray();
            CollectionAssert.AreEqual(new[] { true, false, true, false, true, false, true, false }, headers);
            Assert.IsTrue(movie.CreditEntries[0].IsInUse);
            Assert.IsTrue(movie.CreditEntries[1].IsDirector);
            Assert.IsFalse(movie.CreditEntries[1].CanAdd || movie.CreditEntries[1].CanRemove);
        }

        [Test]
        public void AnEmptyDirectorLineReadsAsTheAuthorPlaceholderAndOtherLinesAsStored()
        {
            CreditEntryData fresh = new CreditEntryData();
            Assert.AreEqual(new object[] { false, false, false, false, true, "" },
                            new object[] { fresh.IsDirector, fresh.IsHeader, fresh.IsInUse, fresh.CanRemove, fresh.CanAdd, fresh.Text });
            var cases = new[] { new { Director = true, Text = "", Read = TextData.DefaultAuthorText }, new { Director = true, Text = "Zoé", Read = "Zoé" },
                                new { Director = false, Text = "", Read = "" } };
            foreach (var c in cases)
            {
                byte[] bytes = RecordBytes.Hand(0, typeof(CreditEntryData), w =>
                {
                    w.Write(c.Director); w.Write(false); w.Write(true); w.Write(false); w.Write(true); w.Write(c.Text);
                });
                Assert.AreEqual(c.Read, RecordBytes.Read<CreditEntryData>(bytes).Text, c.Director + " '" + c.Text + "'");
            }
        }

        [Test]
        public void TextCardsKeepTheirFieldsInStreamOrder()
        {
            TextData card = new TextData { PositionX = 1, PositionY = 2, Font = 3, FontColor = 4, InputValidation = 5, Text = "x", IsMovieTitle = true, IsMovieAuthor = false };
            byte[] expected = RecordBytes.Hand(0, typeof(TextData), w =>
            {
                w.Write(1f); w.Write(2f); w.Write(3); w.Write(4); w.Write(5); w.Write("x"); w.Write(true); w.Write(false);
            });
            CollectionAssert.AreEqual(expected, RecordBytes.Write(card));
            Assert.IsFalse(card.CanBeRemoved);
            Assert.IsTrue(new TextData().CanBeRemoved);
            SplineData line = new SplineData();
            Assert.AreEqual(new object[] { 0, 0, 0, 0, new Vector2(1, 1) }, new object[] { line.VertexList.Count, line.Color, line.Speed, line.Acceleration, line.Width });
        }

        [Test]
        public void ComputedPropertiesOfFrames()
        {
            var cases = new[]
            {
                new { Frame = new FrameSave(), Adjusted = false, Filterable = true, Movable = true },
                new { Frame = new FrameSave { Hue = 0.0001f }, Adjusted = true, Filterable = true, Movable = true },
                new { Frame = new FrameSave { Contrast = 0.99f }, Adjusted = true, Filterable = true, Movable = true },
                new { Frame = new FrameSave { IsMoviePoster = true }, Adjusted = false, Filterable = false, Movable = false },
                new { Frame = new FrameSave { ImagePath = "Frames/a" }, Adjusted = false, Filterable = false, Movable = true },
                new { Frame = new FrameSave { IsImported = true }, Adjusted = false, Filterable = false, Movable = true },
            };
            foreach (var c in cases)
            {
                string what = Stored(c.Frame);
                Assert.AreEqual(c.Adjusted, c.Frame.HasAdjustments, what);
                Assert.AreEqual(c.Filterable, c.Frame.CanHaveFilterEffect, what);
                Assert.AreEqual(c.Movable, c.Frame.CanBeMoved, what);
                Assert.AreEqual(c.Movable, c.Frame.CanBeDeleted, what);
            }
        }

        [Test]
        public void CopiesAndReadBackFramesHaveNoCreditLines()
        {
            FrameSave credits = FullFrame();
            credits.CreditLines.Add("Réalisation");
            credits.MarkedForReplace = true;
            Assert.IsTrue(credits.HasCredits);
            FrameSave copy = new FrameSave(credits);
            Assert.IsFalse(copy.HasCredits);
            Assert.IsTrue(copy.MarkedForReplace);
            AreEqualFrames(credits, copy);
            Assert.AreNotSame(credits.TextList[0], copy.TextList[0]);
            copy.FigureList.Add(9);
            Assert.AreEqual(3, credits.FigureList.Count);
            Assert.IsFalse(RecordBytes.Read<FrameSave>(RecordBytes.Write(credits)).HasCredits);
        }
    }
}
