#pragma once

#include <atomic>
#include <string>

// The interaction plug-in's controller: saves a movie to the photo album, places an exported PDF
// in the documents folder as "MovieExport.pdf", sets the audio category (logged only on this
// machine). One process-wide instance, made on first use under a lock. Answers go to the app as
// messages (InteractionMessages.h); the screen position of a request is accepted and unused: no
// menu is shown, the work starts at once.
//
// Threads: requests on the main thread; the album save finishes on a global-queue worker, which
// only logs and sends the answer. GetInstance from any thread.
class InteractionController
{
public:
    static InteractionController& GetInstance();

    void PresentMovieInteractionMenu(const std::string& path, float x, float y) { ShowDocumentMenu(path, x, y); }
    void PresentPDFInteractionMenu(const std::string& path, float x, float y) { ShowPDFDocumentMenu(path, x, y); }

    // A movie the album cannot take is answered "can't save" at once; otherwise it is copied
    // into the album and answered "success" or "failure" when the copy ends.
    void ShowDocumentMenu(const std::string& path, float x, float y);
    // Copies the PDF beside the destination and renames it over: a failed copy keeps the older
    // "MovieExport.pdf" whole. Answered "success" or "failure".
    void ShowPDFDocumentMenu(const std::string& path, float x, float y);
    void SetAudioCategory();

    bool IsActivityFinished() const { return mIsActivityFinished; }
    void ResetIsActivityFinished() { mIsActivityFinished = false; }

    // The copy's destination: the documents folder's "MovieExport.pdf" (empty without one).
    static std::string PDFExportPath();

private:
    InteractionController() = default;
    // Nothing of this machine's library sets it: no share sheet is offered.
    std::atomic<bool> mIsActivityFinished{false};
};
