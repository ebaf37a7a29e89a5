using System;
using System.IO;
using AppMovie;

namespace AppMovieTests
{
    // The child process of the replacement crash test: in a loop, writes the next generation of
    // a frame's temporary picture and thumbnail and renames them over the pictures as the
    // frame manager does, counting the rounds in "<folder>count" until it is killed.
    // Arguments: the frame folder (ending with a separator), the first generation.
    public static class PictureReplaceChild
    {
        public static int Main(string[] args)
        {
            string folder = args[0];
            int generation = int.Parse(args[1]);
            for (int round = 1; ; ++round, ++generation)
            {
                File.WriteAllBytes(folder + FrameFiles.Filename(false, true), PictureGenerations.Content(generation, PictureGenerations.PictureSize));
                File.WriteAllBytes(folder + FrameFiles.Filename(true, true), PictureGenerations.Content(generation, PictureGenerations.ThumbnailSize));
                FrameFiles.MoveTemporaryOver(folder);
                File.WriteAllText(folder + "count", round.ToString());
            }
        }
    }
}
