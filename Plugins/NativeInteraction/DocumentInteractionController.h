#pragma once

#include <string>
#include <utility>

// A preview of one document, as the platform's document interaction controller shows it: the
// document's file and the delegate told when the preview ends. Main thread only.
class DocumentInteractionController
{
public:
    class Delegate
    {
    public:
        // The preview of `controller` ended; the delegate may destroy it.
        virtual void documentInteractionControllerDidEndPreview(DocumentInteractionController& controller) = 0;

    protected:
        ~Delegate() = default;
    };

    explicit DocumentInteractionController(std::string path) : m_Path(std::move(path)) {}
    virtual ~DocumentInteractionController() = default;

    DocumentInteractionController(const DocumentInteractionController&) = delete;
    DocumentInteractionController& operator=(const DocumentInteractionController&) = delete;

    const std::string& GetPath() const { return m_Path; }
    Delegate* GetDelegate() const { return m_Delegate; }
    void SetDelegate(Delegate* delegate) { m_Delegate = delegate; }

    // Ends the preview and tells the delegate, if any. The delegate may destroy this controller,
    // so nothing of it is touched after the call.
    void EndPreview()
    {
        if (Delegate* told = m_Delegate)
            told->documentInteractionControllerDidEndPreview(*this);
    }

private:
    std::string m_Path;
    Delegate* m_Delegate = nullptr;
};
