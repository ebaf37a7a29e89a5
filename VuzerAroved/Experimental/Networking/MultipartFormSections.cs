using System;
using System.Text;

namespace VuzerAroved.Experimental.Networking
{
    // One part of a multipart form body.
    public interface IMultipartFormSection
    {
        string sectionName { get; }
        byte[] sectionData { get; }
        string fileName { get; }
        string contentType { get; }
    }

    // A data part: a name, its bytes and an optional content type.
    public class MultipartFormDataSection : IMultipartFormSection
    {
        string name;
        byte[] data;
        string content;

        public MultipartFormDataSection(string name, byte[] data, string contentType)
        {
            if (data == null || data.Length < 1)
                throw new ArgumentException("Cannot create a multipart form data section without body data");
            this.name = name;
            this.data = data;
            content = contentType;
        }

        public MultipartFormDataSection(string name, byte[] data) : this(name, data, null)
        {
        }

        public MultipartFormDataSection(byte[] data) : this(null, data)
        {
        }

        public MultipartFormDataSection(string name, string data, Encoding encoding, string contentType)
        {
            if (data == null || data.Length < 1)
                throw new ArgumentException("Cannot create a multipart form data section without body data");
            byte[] bytes = encoding.GetBytes(data);
            this.name = name;
            this.data = bytes;
            if (contentType != null && !contentType.Contains("charset="))
                contentType = contentType.Trim() + "; charset=" + encoding.WebName;
            content = contentType;
        }

        public MultipartFormDataSection(string name, string data, string contentType) : this(name, data, Encoding.UTF8, contentType)
        {
        }

        public MultipartFormDataSection(string name, string data) : this(name, data, "text/plain")
        {
        }

        public MultipartFormDataSection(string data) : this(null, data)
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
            get { return null; }
        }

        public string contentType
        {
            get { return content; }
        }
    }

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
