#pragma once

#include <string>

#include "Runtime/GfxDevice/GraphicsCapsGLES.h"

// The GL driver quirks the device works around. Each is a named flag of the GL capability record
// (read where the quirk is handled), and one record here gives it its one-line reason and the
// condition that sets it. The capability probe sets every flag from its condition once, after the
// GPU families are known; the device lists the flags that are on at start-up. GL thread only.
namespace gles
{
// What the conditions read beyond the GPU family flags of the capability record.
struct WorkaroundContext
{
    bool desktop = false;                  // a desktop (core profile) context
    bool es2CompatibilityExtension = false;  // GL_ARB_ES2_compatibility
    int version = 0;                       // major * 10 + minor of the context
};

struct Workaround
{
    bool GraphicsCapsGLES::*flag;
    const char* name;
    const char* reason;
    bool (*condition)(const GraphicsCapsGLES& g, const WorkaroundContext& context);
};

// Every workaround the device knows, in the order it lists them; `count` receives their number.
const Workaround* GetWorkarounds(int& count);
// Sets every workaround flag of `g` from its condition.
void DetectWorkarounds(GraphicsCapsGLES& g, const WorkaroundContext& context);
// The names of the flags that are on, separated by ", "; "none" when none is.
std::string ActiveWorkaroundNames(const GraphicsCapsGLES& g);
// One console line for the active ones, then one per active workaround with its reason.
void LogActiveWorkarounds(const GraphicsCapsGLES& g);
}
