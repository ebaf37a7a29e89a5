using System;
using System.Diagnostics;
using System.IO;
using System.Text;
using AppExport;
using DerudTesting;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppExportBenchmarks
{
    // A movie's PDF at its largest: 500 frame pictures of 1280 x 720 (JPEG at quality 75) read
    // from their files and laid one per page, beside img2pdf embedding the same files one per
    // page (it, too, copies the JPEG data unchanged).
    public static class PdfBenchmarks
    {
        const int PictureCount = 500;
        const int Width = 1280;
        const int Height = 720;

        // Each picture differs, so no two files are the same bytes.
        static string[] WritePictures(string folder)
        {
            Texture2D texture = new Texture2D(Width, Height, TextureFormat.RGB24, false);
            Color32[] pixels = new Color32[Width * Height];
            string[] paths = new string[PictureCount];
            try
            {
                for (int i = 0; i < PictureCount; ++i)
                {
                    for (int y = 0; y < Height; ++y)
                        for (int x = 0; x < Width; ++x)
                            pixels[y * Width + x] = new Color32((byte)(x + i), (byte)(y + 3 * i), (byte)((x ^ y) + 7 * i), 255);
                    texture.SetPixels32(pixels);
                    paths[i] = Path.Combine(folder, string.Format("frame-{0:000}.jpg", i));
                    File.WriteAllBytes(paths[i], texture.EncodeToJPG(75));
                }
            }
            finally
            {
                Object.DestroyImmediate(texture);
            }
            return paths;
        }

        static void WritePdf(string[] pictures, string output)
        {
            PdfDocument document = new PdfDocument(output);
            document.Initialize("Movie", "Author", EImageDistribution.ONE_BY_ONE);
            foreach (string picture in pictures)
                document.AddImage(File.ReadAllBytes(picture), Width, Height);
            document.FinalizeAndClose();
        }

        static void Img2Pdf(string[] pictures, string output)
        {
            StringBuilder arguments = new StringBuilder("-o ").Append(output);
            foreach (string picture in pictures)
                arguments.Append(' ').Append(picture);
            using (Process process = Process.Start(new ProcessStartInfo("img2pdf", arguments.ToString()) { UseShellExecute = false }))
            {
                process.WaitForExit();
                if (process.ExitCode != 0)
                    throw new InvalidOperationException("img2pdf failed with " + process.ExitCode);
            }
        }

        public static BenchCase[] Cases()
        {
            string folder = BenchScratch.NewFolder("pdf-bench");
            string[] pictures = WritePictures(folder);
            string ours = Path.Combine(folder, "ours.pdf");
            string theirs = Path.Combine(folder, "img2pdf.pdf");
            return new[]
            {
                new BenchCase("PdfDocument, 500 JPEG files of 1280 x 720, one per page", () => WritePdf(pictures, ours),
                              "img2pdf on the same files", () => Img2Pdf(pictures, theirs), 1.0),
            };
        }
    }
}
