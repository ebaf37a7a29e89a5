/*
 * Each sender is one DerudSendMessage call that fixes the scene object and the method name and
 * passes the caller's text on unchanged, so these spellings must match what the app listens for.
 */
#include "Plugins/NativeInteraction/InteractionMessages.h"

#include "PlatformDependent/CommonWebPlugin/WebScripting.h"

const char* const kInteractionManagerObject = "NativeInteractionManager";

void SendAlbumSaveAnswer(const char* word) { DerudSendMessage(kInteractionManagerObject, "AddMovieToCameraRollCompleted", word); }

void SendPDFExportAnswer(const char* word) { DerudSendMessage(kInteractionManagerObject, "PDFExportCompleted", word); }

void SendImagePickerAnswer(const char* path) { DerudSendMessage(kInteractionManagerObject, "ImagePickerCompleted", path); }

void SendShareAnswer(const char* word) { DerudSendMessage(kInteractionManagerObject, "AddFileToGalleryCompleted", word); }
