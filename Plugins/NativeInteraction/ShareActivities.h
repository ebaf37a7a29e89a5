#pragma once

#include <functional>
#include <string>
#include <vector>

// What the share sheet offers for a file on this machine, each row an activity named by its
// activity type, as the platform names its own ("<domain>.activity.<Name>"):
// - open it with the desktop's default application (the URL opener, "xdg-open", handed the
//   file's URL; the opener has kShareOpenDeadlineSeconds to hand it on, then it is ended);
// - save it to the photo album when it is a movie the album takes or a PNG or JPEG picture
//   (movies into the Videos album, pictures into "<Pictures>/<CFBundleName>/", under a free name);
// - save a copy in the documents folder, under a free name ("take.mov", "take (2).mov" ...).
// Every copy is written whole or not at all; the file itself is never changed.
//
// Threads: main thread; the work of an activity runs on a worker and its end comes back on the
// main queue.
extern const char* const kActivityTypeOpenInDefaultApplication;   // "com.derud.activity.OpenInDefaultApplication"
extern const char* const kActivityTypeSaveToCameraRoll;            // "com.derud.activity.SaveToCameraRoll"
extern const char* const kActivityTypeSaveToDocuments;             // "com.derud.activity.SaveToDocuments"
// The headless choice that cancels the sheet (the choice is the host's: host::SetHeadlessSheetChoice).
extern const char* const kShareChoiceCancel;                       // "cancel"

constexpr double kShareOpenDeadlineSeconds = 30.0;

struct ShareActivity
{
    std::string type;
    std::string title;   // the row's label
};

// The activities offered for the regular file at `path`, in the sheet's order, without those
// whose type `excluded` names.
std::vector<ShareActivity> ShareActivitiesForFile(const std::string& path, const std::vector<std::string>& excluded);

// Runs the activity of `type` on the file; `done` comes on the main queue, once, with whether it
// completed. An unknown type fails.
void PerformShareActivity(const std::string& type, const std::string& path, std::function<void(bool completed)> done);

// The file URL of an absolute path: "file://" and the path with every byte outside the unreserved
// characters and "/" percent-encoded.
std::string FileURLForPath(const std::string& path);

// Where the copies go, and how long the opener may take; tests point them at their own.
// Empty folder: the shell's documents folder (DerudDocumentsDir()).
void SetShareDocumentsFolder(const std::string& folder);
void SetShareOpenDeadline(double seconds);
