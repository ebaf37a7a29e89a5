#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The desktop portal's file chooser (org.freedesktop.portal.FileChooser.OpenFile on the session
// bus) asked for one picture: filtered to JPEG and PNG pictures, opened in a given folder,
// parented to the app's window. The portal answers through its Request object's Response signal,
// subscribed to before the call (the handle's path is known from the connection's name and a
// token of ours) and again on the handle the call returns should it differ.
//
// The portal counts as absent when there is no session bus, when the call fails (no portal on
// the bus, or one that refuses) or when it does not answer the call within kPortalAnswerMs; the
// user's own time in the dialog has no limit (the app keeps drawing meanwhile), but a portal that
// leaves the bus mid-request ends it as a cancel.
//
// Main thread: the connection is pumped by the main run loop's refreshes, and `done` runs from a
// pass of the run loop, never inside Open.
namespace host
{
constexpr int kPortalAnswerMs = 5000;

struct FileChooserRequest
{
    // "x11:<hex window id>", or "" for none.
    std::string parentWindow;
    std::string title;
    // The folder the dialog opens in; "" leaves it to the portal.
    std::string folder;
};

enum class FileChooserOutcome
{
    kPicked,
    kCancelled,
    kUnavailable,
};

// The path of the Request object the portal makes for a call from the connection `uniqueName`
// that gave `token` ("/org/freedesktop/portal/desktop/request/1_42/<token>").
std::string PortalRequestPath(const std::string& uniqueName, const std::string& token);
// A "file://" URI's path, percent-decoded; "" for any other URI.
std::string PathOfFileUri(const std::string& uri);

class PortalFileChooser
{
public:
    // `path` is the picked file's (kPicked); `why` says what went wrong (kUnavailable) or how
    // the dialog ended (kCancelled).
    typedef std::function<void(FileChooserOutcome outcome, const std::string& path, const std::string& why)> Done;

    PortalFileChooser();
    ~PortalFileChooser();
    PortalFileChooser(const PortalFileChooser&) = delete;
    PortalFileChooser& operator=(const PortalFileChooser&) = delete;

    // Asks; `done` runs once, later. While one request is open another is refused at once
    // (kUnavailable would be wrong: kCancelled, "a file chooser is already open").
    void Open(const FileChooserRequest& request, Done done);
    bool IsOpen() const;

private:
    struct State;
    std::unique_ptr<State> m_State;
};
}
