/*
 * Answers the app's microphone permission query through the mapping the camera also uses.
 */
#include "Libraries/Plugins/iOS/Device/NativeMicrophone.h"

#include "Host/Camera/CapturePermissions.h"
#include "Libraries/Plugins/iOS/Device/CaptureAuthorization.h"

extern "C" int MicrophoneStatus() { return CaptureAuthorizationStatus(host::kCaptureMediaAudio); }
