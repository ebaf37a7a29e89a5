#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Plugins/NativeInteraction/DocumentInteractionController.h"

namespace host
{
class SheetViewController;
class ViewController;
}

// The interaction plug-in's controller: saves a movie to the photo album, places an exported PDF
// in the documents folder as "MovieExport.pdf", sets the audio category (logged only on this
// machine). One process-wide instance, made on first use under a lock. Answers go to the app as
// messages (InteractionMessages.h); the screen position of a request is accepted and unused: no
// menu is shown, the work starts at once.
//
// The share sheet (ShowShareMenu) is drawn by the host over the root view and offers what this
// machine can do with the file (ShareActivities.h); an activity that completes sets
// mIsActivityFinished, which the app's screens poll, and every end of the sheet is answered as
// "AddFileToGalleryCompleted".
//
// It is also the delegate of the document preview it holds (mDocumentController): the preview's
// end drops it, with the process-wide view controller such a preview is presented from
// (mInteractionViewController). Nothing in the library opens a preview or sets that view
// controller yet; both start as none.
//
// Threads: requests on the main thread; the album save finishes on a global-queue worker, which
// only logs and sends the answer. GetInstance from any thread.
class InteractionController : public DocumentInteractionController::Delegate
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

    // The document preview held, or null; setting one makes this controller its delegate and
    // destroys the one held before.
    DocumentInteractionController* GetDocumentController() const { return mDocumentController.get(); }
    void SetDocumentController(std::unique_ptr<DocumentInteractionController> controller);
    // The view controller a document preview is presented from, process-wide; null when none.
    static host::ViewController* GetInteractionViewController();
    // Destroys the document preview held and the view controller it was presented from.
    void OnDocumentControllerClosed();
    void documentInteractionControllerDidEndPreview(DocumentInteractionController& controller) override;

    // The root view's controller of the key window; null without one.
    host::ViewController* GetViewController() const;
    // Presents the share sheet for the file at `path` from GetViewController, without the rows of
    // `excludedActivityTypes`. False, logged and nothing presented, when the path is no regular
    // file (a directory, a missing path), when no controller can present or a sheet is shown.
    // The sheet is answered by a tap, or at once by the headless choice (host::SetHeadlessSheetChoice).
    bool ShowShareMenu(const std::string& path, const std::vector<std::string>& excludedActivityTypes);
    // The sheet on screen, or null.
    host::SheetViewController* GetShareSheet() const { return m_ShareSheet.get(); }

    bool IsActivityFinished() const { return mIsActivityFinished; }
    void ResetIsActivityFinished() { mIsActivityFinished = false; }

    // The copy's destination: the documents folder's "MovieExport.pdf" (empty without one).
    static std::string PDFExportPath();

private:
    InteractionController();
    ~InteractionController();
    void OnShareRowChosen(int row, const std::string& path, const std::vector<std::string>& types);

    // Set when an activity of the share sheet completed; cleared by the app.
    std::atomic<bool> mIsActivityFinished{false};
    std::unique_ptr<DocumentInteractionController> mDocumentController;
    std::unique_ptr<host::SheetViewController> m_ShareSheet;
};
