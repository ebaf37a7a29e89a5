using System;
using System.IO;
using System.Text;

namespace TolvarTools
{
    // The argument checks the byte-order reader and writer make alike when they are made.
    static class StreamArguments
    {
        public static void CheckNotNull(EndianBitConverter bitConverter, Stream stream, Encoding encoding)
        {
            NotNull(bitConverter, "bitConverter");
            NotNull(stream, "stream");
            NotNull(encoding, "encoding");
        }

        static void NotNull(object value, string name)
        {
            if (value == null)
                throw new ArgumentNullException(name);
        }
    }
}
