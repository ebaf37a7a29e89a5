#pragma once

// The answers of the interaction library to the app: messages to the scene object
// "NativeInteractionManager" (DerudSendMessage, queued for the main thread), each with one word
// or path. Any thread.
extern const char* const kInteractionManagerObject;

// "AddMovieToCameraRollCompleted" with "success", "failure" or "can't save".
void SendAlbumSaveAnswer(const char* word);
// "PDFExportCompleted" with "success" or "failure".
void SendPDFExportAnswer(const char* word);
// "ImagePickerCompleted" with the picked file's path, or the empty text.
void SendImagePickerAnswer(const char* path);
// "AddFileToGalleryCompleted" with the completed activity's type, "failure" when it failed, or
// "cancel" when the share sheet was cancelled.
void SendShareAnswer(const char* word);
