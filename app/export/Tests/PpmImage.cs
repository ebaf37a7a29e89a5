using System;
using System.IO;
using System.Text;
using NUnit.Framework;

namespace AppExportTests
{
    // A binary PPM (P6, maxval 255) as pdftoppm writes it; row 0 is the top.
    public sealed class PpmImage
    {
        public readonly int Width;
        public readonly int Height;
        readonly byte[] pixels;
        readonly int start;

        public PpmImage(string path)
        {
            pixels = File.ReadAllBytes(path);
            int at = 0;
            Assert.AreEqual("P6", Token(ref at), path);
            Width = int.Parse(Token(ref at));
            Height = int.Parse(Token(ref at));
            Assert.AreEqual("255", Token(ref at), path);
            start = at + 1;
            Assert.AreEqual(start + Width * Height * 3, pixels.Length, path);
        }

        string Token(ref int at)
        {
            while (char.IsWhiteSpace((char)pixels[at]))
                ++at;
            StringBuilder token = new StringBuilder();
            while (!char.IsWhiteSpace((char)pixels[at]))
                token.Append((char)pixels[at++]);
            return token.ToString();
        }

        public int Channel(int x, int y, int channel) { return pixels[start + (y * Width + x) * 3 + channel]; }

        public bool Near(int x, int y, byte r, byte g, byte b, int tolerance)
        {
            return Math.Abs(Channel(x, y, 0) - r) <= tolerance && Math.Abs(Channel(x, y, 1) - g) <= tolerance && Math.Abs(Channel(x, y, 2) - b) <= tolerance;
        }
    }
}
