/*
 * Keeps the one table of camera functions the engine calls through. It starts at a do-nothing
 * table and returns to it on null, so the getter has a table to return at any time.
 */
#include "Runtime/Video/CameraCaptureServices.h"

namespace
{
void NoDevices(void*, void (*)(void*, const char*, int)) {}
void* NoCapture(int, int, int, int, void*) { return nullptr; }
void NoCall(void*) {}
void NoExtents(void*, int* width, int* height)
{
    *width = 0;
    *height = 0;
}
void NoRead(void*, void*, int, int) {}
int BackCameraUpright(void*) { return 90; }
int NotMirrored(void*) { return 0; }
int NoAPI() { return 0; }
// A platform that cannot be asked counts as granted.
int Granted(int) { return 1; }
void NoRequest(int) {}
void NoEvent() {}

// Entries are positional and must follow the struct's field order.
const CameraCaptureServices kNoShell = {&NoDevices, &NoCapture,   &NoCall,   &NoCall,    &NoCall,
                                        &NoExtents, &NoRead,      &BackCameraUpright, &NotMirrored,
                                        &NoAPI,     &Granted,     &NoRequest, &NoEvent};
const CameraCaptureServices* s_Services = &kNoShell;
}

// Only the pointer is kept, so the caller's table must outlive its installation.
void SetCameraCaptureServices(const CameraCaptureServices* services) { s_Services = services ? services : &kNoShell; }

const CameraCaptureServices& GetCameraCaptureServices() { return *s_Services; }
