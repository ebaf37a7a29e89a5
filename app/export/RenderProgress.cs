using System;
using AppUI;

namespace AppExport
{
    // What an export screen does with one progress report: below 0 the failure with its text,
    // else the bar, and at its end the finish, then the render-finished sound.
    public static class RenderProgress
    {
        public static void Report(float progress, string log, UIProgressBar bar, Action finished, Action<string> failed)
        {
            if (progress < 0f)
            {
                failed(log);
                return;
            }
            if (bar != null)
                bar.value = progress;
            if (progress >= 1f)
            {
                finished();
                SoundCues.Play(PdfExportTexts.CompletionSound);
            }
        }
    }
}
