using System;
using System.IO;

namespace App
{
    public static class StreamUtil
    {
        // Closes a file after a failed write. A disk error while the buffered rest goes out is
        // swallowed: that rest is lost either way, and the file is closed all the same. Null
        // does nothing.
        public static void DisposeQuietly(IDisposable open)
        {
            if (open == null)
                return;
            try
            {
                open.Dispose();
            }
            catch (IOException)
            {
            }
        }
    }
}
