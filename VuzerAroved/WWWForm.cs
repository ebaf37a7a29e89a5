using System;
using System.Collections.Generic;
using System.IO;
using System.Text;

namespace VuzerAroved
{
    // The fields of a form to post with a WWW: text fields and files. Without files the body is
    // an URL-encoded form; with at least one file, text fields included, a multipart form framed
    // by a boundary drawn once at construction.
    public sealed class WWWForm
    {
        List<byte[]> formData;
        List<string> fieldNames;
        List<string> fileNames;
        List<string> types;
        byte[] boundary;
        bool containsFiles = false;

        static readonly byte[] PngSignature = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };

        public WWWForm()
        {
            formData = new List<byte[]>();
            fieldNames = new List<string>();
            fileNames = new List<string>();
            types = new List<string>();
            boundary = new byte[40];
            for (int i = 0; i < 40; i++)
                boundary[i] = BoundaryByte(Random.Range(48, 110));
        }

        // 48..109 onto '0'-'9', 'A'-'Z', 'a'-'z', one to one.
        internal static byte BoundaryByte(int draw)
        {
            if (draw >= 58)
                draw += 7;
            if (draw >= 91)
                draw += 6;
            return (byte)draw;
        }

        public void AddField(string fieldName, string value)
        {
            AddField(fieldName, value, Encoding.UTF8);
        }

        public void AddField(string fieldName, string value, Encoding e)
        {
            fieldNames.Add(fieldName);
            fileNames.Add(null);
            formData.Add(e.GetBytes(value));
            types.Add("text/plain; charset=\"" + e.WebName + "\"");
        }

        public void AddField(string fieldName, int i)
        {
            AddField(fieldName, i.ToString());
        }

        public void AddBinaryData(string fieldName, byte[] contents)
        {
            AddBinaryData(fieldName, contents, null, null);
        }

        public void AddBinaryData(string fieldName, byte[] contents, string fileName)
        {
            AddBinaryData(fieldName, contents, fileName, null);
        }

        public void AddBinaryData(string fieldName, byte[] contents, string fileName, string mimeType)
        {
            CheckContentType(mimeType);
            containsFiles = true;
            bool isPng = contents.Length > 8 && StartsWith(contents, PngSignature);
            if (fileName == null)
                fileName = fieldName + (isPng ? ".png" : ".dat");
            if (mimeType == null)
                mimeType = isPng ? "image/png" : "application/octet-stream";
            fieldNames.Add(fieldName);
            fileNames.Add(fileName);
            formData.Add(contents);
            types.Add(mimeType);
        }

        static bool StartsWith(byte[] bytes, byte[] prefix)
        {
            for (int i = 0; i < prefix.Length; i++)
            {
                if (bytes[i] != prefix[i])
                    return false;
            }
            return true;
        }

        public Dictionary<string, string> headers
        {
            get
            {
                Dictionary<string, string> result = new Dictionary<string, string>();
                if (containsFiles)
                    result["Content-Type"] = "multipart/form-data; boundary=\"" + Encoding.UTF8.GetString(boundary, 0, boundary.Length) + "\"";
                else
                    result["Content-Type"] = "application/x-www-form-urlencoded";
                return result;
            }
        }

        public byte[] data
        {
            get { return containsFiles ? MultipartBody() : UrlEncodedBody(); }
        }

        byte[] UrlEncodedBody()
        {
            byte[] pairSeparator = WWW.DefaultEncoding.GetBytes("&");
            byte[] valueSeparator = WWW.DefaultEncoding.GetBytes("=");
            using (MemoryStream body = new MemoryStream(1024))
            {
                for (int i = 0; i < formData.Count; i++)
                {
                    byte[] name = WWWTranscoder.URLEncode(Encoding.UTF8.GetBytes(fieldNames[i]));
                    byte[] value = WWWTranscoder.URLEncode(formData[i]);
                    if (i > 0)
                        body.Write(pairSeparator, 0, pairSeparator.Length);
                    body.Write(name, 0, name.Length);
                    body.Write(valueSeparator, 0, valueSeparator.Length);
                    body.Write(value, 0, value.Length);
                }
                return body.ToArray();
            }
        }

        byte[] MultipartBody()
        {
            byte[] dashes = WWW.DefaultEncoding.GetBytes("--");
            byte[] lineBreak = WWW.DefaultEncoding.GetBytes("\r\n");
            byte[] contentType = WWW.DefaultEncoding.GetBytes("Content-Type: ");
            byte[] disposition = WWW.DefaultEncoding.GetBytes("Content-disposition: form-data; name=\"");
            byte[] fileNameParameter = WWW.DefaultEncoding.GetBytes("; filename=\"");
            byte[] quote = WWW.DefaultEncoding.GetBytes("\"");
            using (MemoryStream body = new MemoryStream(1024))
            {
                for (int i = 0; i < formData.Count; i++)
                {
                    Write(body, lineBreak, dashes, boundary, lineBreak);
                    Write(body, contentType, Encoding.UTF8.GetBytes(types[i]), lineBreak);
                    Write(body, disposition, Encoding.UTF8.GetBytes(HeaderWord(fieldNames[i])), quote);
                    if (fileNames[i] != null)
                        Write(body, fileNameParameter, Encoding.UTF8.GetBytes(HeaderWord(fileNames[i])), quote);
                    Write(body, lineBreak, lineBreak, formData[i]);
                }
                Write(body, lineBreak, dashes, boundary, dashes, lineBreak);
                return body.ToArray();
            }
        }

        // A name as it stands, or as a Q-encoded word when it is not 7-bit clean, could be read as
        // one, or holds a quote or a backslash, which would end or escape the quoted parameter it
        // stands in (the Q-encoding writes a quote as "=22").
        static string HeaderWord(string name)
        {
            if (WWWTranscoder.SevenBitClean(name, Encoding.UTF8) && name.IndexOf("=?") < 0 && name.IndexOfAny(s_QuotedSpecials) < 0)
                return name;
            return "=?" + Encoding.UTF8.HeaderName + "?Q?" + WWWTranscoder.QPEncode(name, Encoding.UTF8) + "?=";
        }

        static readonly char[] s_QuotedSpecials = { '"', '\\' };

        // A part's content type is written as its header's value as it stands: a line break in it
        // would end the header and let the rest add headers of its own, or the part's body.
        internal static void CheckContentType(string contentType)
        {
            if (contentType == null)
                return;
            foreach (char c in contentType)
            {
                if ((c < 32 && c != '\t') || c == 127)
                    throw new ArgumentException("Cannot use a content type that contains line breaks or other control characters");
            }
        }

        static void Write(MemoryStream stream, params byte[][] parts)
        {
            foreach (byte[] part in parts)
                stream.Write(part, 0, part.Length);
        }
    }
}
