namespace AppExport
{
    // The PDF writer's fixed texts: the format's keywords and the writer's messages.
    public static class PdfTexts
    {
        public const string Header = "%PDF-1.4";
        // Four bytes above 127 after a comment sign on the second line tell file tools that the
        // file holds binary data.
        public static readonly byte[] BinaryMarker = { 0xE2, 0xE3, 0xCF, 0xD3 };
        public const string Comment = "%";

        // {0}: the object number.
        public const string ObjectOpening = "{0} 0 obj";
        public const string ObjectEnd = "endobj";
        public const string DictionaryOpening = "<<";
        public const string DictionaryEnd = ">>";
        public const string StreamOpening = "stream";
        public const string StreamEnd = "endstream";
        // {0}: an object number.
        public const string Reference = "{0} 0 R";

        public const string CatalogType = "/Type /Catalog";
        public const string CatalogPages = "/Pages {0} 0 R";
        public const string InfoTitle = "/Title {0}";
        public const string InfoAuthor = "/Author {0}";
        public const string InfoCreationDate = "/CreationDate {0}";
        // Before the date and time in their ASN.1 form, the date string's prefix.
        public const string DatePrefix = "D:";

        public const string ImageType = "/Type /XObject";
        public const string ImageSubtype = "/Subtype /Image";
        public const string ImageName = "/Name /{0}";
        public const string ImageFilter = "/Filter /DCTDecode";
        public const string ImageWidth = "/Width {0}";
        public const string ImageHeight = "/Height {0}";
        public const string ImageBitsPerComponent = "/BitsPerComponent 8";
        public const string ImageColorSpace = "/ColorSpace /DeviceRGB";
        public const string StreamLength = "/Length {0}";
        // The resource name of a picture: this prefix and its image object's number.
        public const string ImageNamePrefix = "Img";

        // {0}, {1}: the picture's lower-left corner; {2}, {3}: its drawn size; {4}: its name.
        public const string DrawImage = "q\r\n1 0 0 1 {0} {1} cm\r\n{2} 0 0 {3} 0 0 cm\r\n/{4} Do\r\nQ";

        public const string PageType = "/Type /Page";
        public const string PageParent = "/Parent {0} 0 R";
        // {0}, {1}: the page's width and height in points.
        public const string PageMediaBox = "/MediaBox [0 0 {0} {1}]";
        public const string PageResourcesOpening = "/Resources << /XObject <<";
        // {0}: a picture's name; {1}: its image object.
        public const string PageResource = "/{0} {1} 0 R";
        public const string PageResourcesEnd = ">> >>";
        // {0}: the content streams' references.
        public const string PageContents = "/Contents [{0}]";

        public const string PageTreeType = "/Type /Pages";
        // {0}: the page objects' references.
        public const string PageTreeKids = "/Kids [{0}]";
        public const string PageTreeCount = "/Count {0}";

        public const string XRefSection = "xref";
        // {0}: the number of entries.
        public const string XRefSubsection = "0 {0}";
        // {0}: the offset or the next free object; {1}: the generation; {2}: FreeEntry or UsedEntry.
        public const string XRefLine = "{0:D10} {1:D5} {2}";
        public const string FreeEntry = "f";
        public const string UsedEntry = "n";

        public const string Trailer = "trailer";
        public const string TrailerSize = "/Size {0}";
        public const string TrailerRoot = "/Root 1 0 R";
        public const string TrailerInfo = "/Info 2 0 R";
        public const string StartXRef = "startxref";
        public const string EndOfFile = "%%EOF";

        // {0}: the object number.
        public const string ObjectNumberNotAbove = "PdfDocument: object {0} is not above every object already written; it is left out of the cross-reference table.";
        public const string NoImageBytes = "PdfDocument: a picture needs its JPEG bytes.";
        // {0}, {1}: the pixel width and height.
        public const string BadImageSize = "PdfDocument: a picture of {0} x {1} pixels cannot be placed.";
        // {0}: the layout value.
        public const string UnknownLayout = "PdfDocument: {0} is no page layout.";
        public const string NoPosition = "PdfDocument: the output must tell its position (a file, not a pipe or a device).";
        public const string NotInitialized = "PdfDocument: Initialize has not run.";
        public const string AlreadyInitialized = "PdfDocument: Initialize has run already.";
        public const string AlreadyClosed = "PdfDocument: the document is closed.";
    }
}
