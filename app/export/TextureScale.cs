using System;
using System.Collections.Generic;
using System.Threading;
using VuzerAroved;

namespace AppExport
{
    // Resizes a readable texture in place by nearest-pixel or bilinear sampling of its float
    // colours, optionally splitting the target rows among worker threads. The working state is
    // class-level, so one resize runs at a time. Engine texture calls happen on the calling
    // thread only, before the workers start and after all of them have finished; workers write
    // disjoint rows of targetColors, and finishedCount is the one shared write (under
    // finishLock).
    public static class TextureScale
    {
        static Color[] sourceColors;
        static Color[] targetColors;
        static int sourceWidth;
        static int sourceHeight;
        static int targetWidth;
        static float ratioX;
        static float ratioY;
        static int finishedCount;
        static object finishLock;
        static Exception workerFailure;

        // The processors counted for splitting; tests set it to play a given device.
        public static Func<int> ProcessorCount = () => Environment.ProcessorCount;

        public static void Point(Texture2D texture, int newWidth, int newHeight, bool useThreads) { Resize(texture, newWidth, newHeight, useThreads, false); }

        public static void Bilinear(Texture2D texture, int newWidth, int newHeight, bool useThreads) { Resize(texture, newWidth, newHeight, useThreads, true); }

        // A new RGB24 texture of newWidth x newHeight sampled from an 8-bit `source` exactly as
        // Bilinear would resize a copy of it, the source left as it is. The source is read as
        // its bytes and each sample turned into a float colour when it is taken, so no
        // frame-sized array of float colours is made and no collection is asked for after it.
        // The new pixels are not uploaded: the texture is for encoding (Apply it to draw it).
        public static Texture2D BilinearScaled(Texture2D source, int newWidth, int newHeight)
        {
            if (newWidth < 1 || newHeight < 1)
                throw new ArgumentOutOfRangeException(newWidth < 1 ? "newWidth" : "newHeight", string.Format(TextureScaleTexts.BadSize, newWidth, newHeight));
            Color32[] pixels = source.GetPixels32();
            int width = source.width, height = source.height;
            float stepX = 1.0f / ((float)newWidth / (width - 1));
            float stepY = 1.0f / ((float)newHeight / (height - 1));
            // The columns' samples are the same on every row: found once.
            int[] left = new int[newWidth], right = new int[newWidth];
            float[] across = new float[newWidth];
            for (int x = 0; x < newWidth; ++x)
            {
                int xFloor = (int)Math.Floor(x * stepX);
                left[x] = xFloor;
                right[x] = Math.Min(xFloor + 1, width - 1);
                across[x] = x * stepX - xFloor;
            }
            Color[] scaled = new Color[newWidth * newHeight];
            float[] colours = s_ByteColours;
            for (int y = 0; y < newHeight; ++y)
            {
                int yFloor = (int)Math.Floor(y * stepY);
                int row1 = yFloor * width;
                int row2 = Math.Min(yFloor + 1, height - 1) * width;
                float yLerp = y * stepY - yFloor;
                int rowOut = y * newWidth;
                for (int x = 0; x < newWidth; ++x)
                {
                    // ColorLerpUnclamped's arithmetic on the colours the bytes convert to.
                    Color32 a = pixels[row1 + left[x]], b = pixels[row1 + right[x]];
                    Color32 c = pixels[row2 + left[x]], d = pixels[row2 + right[x]];
                    float t = across[x];
                    // Written out channel by channel: with a call and a colour made per sample
                    // this loop took longer than the picture's encoding and write together.
                    float fa = colours[a.r], fb = colours[b.r], fc = colours[c.r], fd = colours[d.r];
                    float bottom = fa + (fb - fa) * t, top = fc + (fd - fc) * t;
                    float red = bottom + (top - bottom) * yLerp;
                    fa = colours[a.g]; fb = colours[b.g]; fc = colours[c.g]; fd = colours[d.g];
                    bottom = fa + (fb - fa) * t; top = fc + (fd - fc) * t;
                    float green = bottom + (top - bottom) * yLerp;
                    fa = colours[a.b]; fb = colours[b.b]; fc = colours[c.b]; fd = colours[d.b];
                    bottom = fa + (fb - fa) * t; top = fc + (fd - fc) * t;
                    float blue = bottom + (top - bottom) * yLerp;
                    fa = colours[a.a]; fb = colours[b.a]; fc = colours[c.a]; fd = colours[d.a];
                    bottom = fa + (fb - fa) * t; top = fc + (fd - fc) * t;
                    scaled[rowOut + x] = new Color(red, green, blue, bottom + (top - bottom) * yLerp);
                }
            }
            Texture2D texture = new Texture2D(newWidth, newHeight, TextureFormat.RGB24, false);
            texture.SetPixels(scaled);
            return texture;
        }

        // Each byte's float colour, byte / 255 as the colour conversion makes it.
        static readonly float[] s_ByteColours = ByteColours();

        static float[] ByteColours()
        {
            float[] colours = new float[256];
            for (int i = 0; i < colours.Length; ++i)
                colours[i] = (byte)i / 255f;
            return colours;
        }

        // A size below one pixel would divide by zero or make no texture: refused before the
        // texture is touched.
        static void Resize(Texture2D texture, int newWidth, int newHeight, bool useThreads, bool bilinear)
        {
            if (newWidth < 1 || newHeight < 1)
                throw new ArgumentOutOfRangeException(newWidth < 1 ? "newWidth" : "newHeight", string.Format(TextureScaleTexts.BadSize, newWidth, newHeight));
            sourceColors = texture.GetPixels();
            targetColors = new Color[newWidth * newHeight];
            sourceWidth = texture.width;
            sourceHeight = texture.height;
            if (bilinear)
            {
                ratioX = 1.0f / ((float)newWidth / (sourceWidth - 1));
                ratioY = 1.0f / ((float)newHeight / (sourceHeight - 1));
            }
            else
            {
                ratioX = (float)sourceWidth / newWidth;
                ratioY = (float)sourceHeight / newHeight;
            }
            targetWidth = newWidth;
            try { Scale(newHeight, useThreads, bilinear); }
            catch
            {
                targetColors = null;
                throw;
            }
            finally { sourceColors = null; }
            texture.Resize(newWidth, newHeight);
            texture.SetPixels(targetColors);
            targetColors = null;
            GC.Collect();
            texture.Apply();
        }

        static void Scale(int newHeight, bool useThreads, bool bilinear)
        {
            finishedCount = 0;
            workerFailure = null;
            if (!useThreads)
                RunSlice(new ThreadData(0, newHeight), bilinear);
            else
                ScaleOnWorkers(newHeight, bilinear);
            if (workerFailure != null)
                throw new InvalidOperationException(TextureScaleTexts.ScalingFailed, workerFailure);
        }

        static void ScaleOnWorkers(int newHeight, bool bilinear)
        {
            if (finishLock == null)
                finishLock = new object();
            List<ThreadData> slices = Slices(newHeight, ProcessorCount());
            for (int i = 0; i < slices.Count - 1; ++i)
            {
                Thread worker = new Thread(bilinear ? (ParameterizedThreadStart)BilinearScale : PointScale);
                worker.Start(slices[i]);
            }
            RunSlice(slices[slices.Count - 1], bilinear);
            WaitForSlices(slices.Count);
        }

        // cores = min(processors, rows); the last slice takes the rows the division leaves over.
        // Every slice of a threaded resize counts its completion.
        public static List<ThreadData> Slices(int newHeight, int processors)
        {
            int cores = Math.Max(1, Math.Min(processors, newHeight));
            int sliceHeight = newHeight / cores;
            List<ThreadData> slices = new List<ThreadData>();
            for (int i = 0; i < cores - 1; ++i)
                slices.Add(new ThreadData(i * sliceHeight, (i + 1) * sliceHeight) { countsCompletion = true });
            slices.Add(new ThreadData((cores - 1) * sliceHeight, newHeight) { countsCompletion = true });
            return slices;
        }

        // Reads under the lock: a count cached in a register would never reach the total.
        static void WaitForSlices(int total)
        {
            while (true)
            {
                lock (finishLock)
                {
                    if (finishedCount >= total)
                        return;
                }
                Thread.Sleep(1);
            }
        }

        static void RunSlice(ThreadData slice, bool bilinear)
        {
            if (bilinear)
                BilinearScale(slice);
            else
                PointScale(slice);
        }

        public static void BilinearScale(object data)
        {
            ThreadData slice = (ThreadData)data;
            try
            {
                for (int y = slice.start; y < slice.end; ++y)
                    BilinearRow(y);
            }
            catch (Exception failure)
            {
                workerFailure = failure;
            }
            finally { CountCompletion(slice); }
        }

        // The neighbour to the right and above is clamped to the last column and row, so a
        // source one pixel wide or high is read within its bounds.
        static void BilinearRow(int y)
        {
            int yFloor = (int)Math.Floor(y * ratioY);
            int yNext = Math.Min(yFloor + 1, sourceHeight - 1);
            int row1 = yFloor * sourceWidth;
            int row2 = yNext * sourceWidth;
            int rowOut = y * targetWidth;
            float yLerp = y * ratioY - yFloor;
            for (int x = 0; x < targetWidth; ++x)
            {
                int xFloor = (int)Math.Floor(x * ratioX);
                int xNext = Math.Min(xFloor + 1, sourceWidth - 1);
                float xLerp = x * ratioX - xFloor;
                Color bottom = ColorLerpUnclamped(sourceColors[row1 + xFloor], sourceColors[row1 + xNext], xLerp);
                Color top = ColorLerpUnclamped(sourceColors[row2 + xFloor], sourceColors[row2 + xNext], xLerp);
                targetColors[rowOut + x] = ColorLerpUnclamped(bottom, top, yLerp);
            }
        }

        public static void PointScale(object data)
        {
            ThreadData slice = (ThreadData)data;
            try
            {
                for (int y = slice.start; y < slice.end; ++y)
                {
                    int rowIn = (int)(ratioY * y) * sourceWidth;
                    int rowOut = y * targetWidth;
                    // The float sum can round up to the next row's start: kept within the row.
                    for (int x = 0; x < targetWidth; ++x)
                        targetColors[rowOut + x] = sourceColors[Math.Min((int)(rowIn + ratioX * x), rowIn + sourceWidth - 1)];
                }
            }
            catch (Exception failure)
            {
                workerFailure = failure;
            }
            finally { CountCompletion(slice); }
        }

        // Counted in every case, a failure too: the calling thread waits for this count.
        static void CountCompletion(ThreadData slice)
        {
            if (!slice.countsCompletion)
                return;
            lock (finishLock)
                ++finishedCount;
        }

        public static Color ColorLerpUnclamped(Color a, Color b, float t)
        {
            return new Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
        }
    }
}
