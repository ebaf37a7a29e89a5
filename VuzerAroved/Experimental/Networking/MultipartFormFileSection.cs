using System;
using System.Text;

namespace VuzerAroved.Experimental.Networking
{
    // A file part: a name, the file's bytes, its file name and content type.
    public class MultipartFormFileSection : IMultipartFormSection
    {
        string name;
        byte[] data;
        string file;
        string content;

        void Init(string name, byte[] data, string fileName, string contentType)
        {
            this.name = name;
            this.data = data;
            file = fileName;
            content = contentType;
        }

        public MultipartFormFileSection(string name, byte[] data, string fileName, string contentType)
        {
            if (data == null || data.Length < 1)
                throw new ArgumentException("Cannot create a multipart form file section without body data");
            if (string.IsNullOrEmpty(fileName))
                fileName = "file.dat";
            if (string.IsNullOrEmpty(contentType))
                contentType = "application/octet-stream";
            Init(name, data, fileName, contentType);
        }

        public MultipartFormFileSection(byte[] data) : this(null, data, null, null)
        {
        }

        public MultipartFormFileSection(string fileName, byte[] data) : this(null, data, fileName, null)
        {
        }

        public MultipartFormFileSection(string name, string data, Encoding dataEncoding, string fileName)
        {
            if (data == null || data.Length < 1)
                throw new ArgumentException("Cannot create a multipart form file section without body data");
            if (dataEncoding == null)
                dataEncoding = Encoding.UTF8;
            byte[] bytes = dataEncoding.GetBytes(data);
            if (string.IsNullOrEmpty(fileName))
                fileName = "file.txt";
            Init(name, bytes, fileName, "text/plain; charset=" + dataEncoding.WebName);
        }

        public MultipartFormFileSection(string data, Encoding dataEncoding, string fileName) : this(null, data, dataEncoding, fileName)
        {
        }

        public MultipartFormFileSection(string data, string fileName) : this(data, null, fileName)
        {
        }

        public string sectionName
        {
            get { return name; }
        }

        public byte[] sectionData
        {
            get { return data; }
        }

        public string fileName
        {
            get { return file; }
        }

        public string contentType
        {
            get { return content; }
        }
    }
}
