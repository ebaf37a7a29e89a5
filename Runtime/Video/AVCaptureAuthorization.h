#pragma once

#include "Runtime/PreloadManager/AsyncOperation.h"

// Camera and microphone permission for script code: the combined answer of a mode (bit 0
// camera, bit 1 microphone: 0 not determined, 1 granted, 2 refused) and the one outstanding
// request, which completes on the main thread in the frame after its last answer arrived.
//
// Threads: everything on the main thread except DerudReportAVCapturePermission, which the
// platform calls from its own threads (both answers may come at once).
int GetAVCapturePermissionMultiple(int mode);
void DerudRequestAVCapturePermissionMultiple(int mode);
// A done operation when nothing is undecided, the pending one otherwise, null (logged) while
// another request is pending. The caller owns one reference.
AsyncOperation* RequestUserAuthorization(int mode);
void DerudReportAVCapturePermission();
// The platform-events step: completes the pending request.
void FireAVCaptureAuth();
// The request waiting for answers, or null (tests).
AsyncOperation* GetPendingAVCaptureAuthOperation();
