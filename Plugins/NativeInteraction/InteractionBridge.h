#pragma once

// The interaction library's C entry points, which the app reaches by DllImport("__Internal")
// (through NativeInteractionManager). Each fetches its shared controller and forwards. Strings
// are NUL-terminated UTF-8, copied before the call returns; a null one counts as empty. Main
// thread.
extern "C"
{
void ShowMovieInteractionMenu(const char* path, float x, float y);
void ShowPDFInteractionMenu(const char* path, float x, float y);
void ShowImageImportMenu();
// Whether the internet is reached over a non-cellular link.
bool IsWifiEnabled();
// Opens an http, https or mailto address; true only when it was handed to the opener.
bool CanOpenUrl(const char* url);
bool IsActivityCompleted();
void ResetIsActivityCompleted();
bool HasPhotoLibaryPermission();
void SetAudioCategory();
// The share sheet for the file at `path`, without the activity types listed in
// `excludedActivityTypes` (one a line; empty or null: none). True when the sheet is shown; it is
// answered later by "AddFileToGalleryCompleted".
bool ShowShareInteractionMenu(const char* path, const char* excludedActivityTypes);
}

// Whether the system opens `url`: the schemes with a handler on every desktop (http, https,
// mailto), compared without case.
bool CanOpenURLScheme(const char* url);
