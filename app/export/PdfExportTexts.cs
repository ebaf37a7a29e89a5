namespace AppExport
{
    // The PDF export's fixed names and texts: its files in the movie's output folder, its log
    // lines and failures, and the render screen's popups and sounds.
    public static class PdfExportTexts
    {
        // {0}: the output folder; {1}: a file name.
        public const string PathFormat = "{0}{1}";
        public const string PictureFileName = "PdfFrame.jpg";
        // {0}: the movie, {1}: the picture's place in the PDF, {2}: its frame.
        public const string PictureAddedFormat = "PDF: movie {0} picture {1} (id {2}).";
        // {0}: the movie's title for file names.
        public const string TemporaryNameFormat = "{0}.pdf.part";
        public const string FinalNameFormat = "{0}.pdf";

        public const string ProgressPrefix = "PDFCreator: progress ";
        // The movie filters' shaders ("Movie Filter Sepia", ...), which keep the picture's alpha.
        public const string MovieFilterShaderPrefix = "Movie Filter ";
        public const string PictureNotDeleted = "The picture file of the PDF export could not be deleted.";
        public const string PdfNotMoved = "The PDF could not be moved into place.";
        // A picture or the document that could not be written (a full disk) ends the export.
        public const string PdfNotWritten = "The PDF could not be written.";
        // {0}: the temporary PDF; {1}: the final one; {2}: the error.
        public const string MoveFailedFormat = "PDFCreator: {0} not moved over {1}: {2}";
        // {0}: what failed; {1}: the error.
        public const string WriteFailedFormat = "PDFCreator: {0}: {1}";
        // {0}: the exception.
        public const string CrashedFormat = "PDFCreator: the export stopped on an error: {0}";
        public const string PdfNotMade = "The PDF could not be made.";

        public const int JpegQuality = 75;

        // The render screen.
        public const string RenderTimeFormat = "RenderPDFMenu: rendered in {0}";
        public const string RenderDone = "RenderPDFMenu: offering the PDF";
        public const string RenderFailedPrefix = "RenderPDFMenu: export failed: ";
        // In debug builds the failure popup names the failure: {0} the description, {1} the message.
        public const string DebugDescriptionFormat = "{0}\n({1})";
        public const string CompletionSound = "RenderComplete";
        // Above this density the popup's anchor is given in points, half the pixels.
        public const float PointDensity = 250f;

        public const string OfferTextKey = "PDF_EXPORT_OFFER_TEXT";
        public const string CancelTitleKey = "PDF_CANCEL_TITLE";
        public const string CancelTextKey = "PDF_CANCEL_TEXT";
        public const string CancelKeepGoingKey = "PDF_CANCEL_KEEP_GOING";
        public const string CancelStopKey = "PDF_CANCEL_STOP";
        public const string FailedTitleKey = "PDF_FAILED_TITLE";
        public const string FailedTextKey = "PDF_FAILED_TEXT";
        public const string FailedButtonKey = "PDF_FAILED_OK";
    }
}
