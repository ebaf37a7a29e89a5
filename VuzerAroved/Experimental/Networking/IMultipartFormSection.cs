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
}
