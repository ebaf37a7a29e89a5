/*
 * Connects text rendering to the engine. A registration object at the end of the file passes on a
 * function that hooks start-up and clean-up into the ModuleManager. Start-up publishes one
 * TextRenderingModule as the ITextRendering interface and installs callbacks for garbage
 * collection, flushing and font loading; clean-up takes them out again. In between, calls through
 * the interface cast its generator and font pointers to this module's own types and forward to
 * TextMeshGenerator and Font.
 */
#include "Runtime/TextRendering/TextRenderingModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace TextRenderingPrivate
{
namespace
{
void GarbageCollectTextMeshes()
{
    TextMeshGenerator::GarbageCollect();
}

void FlushTextMeshes()
{
    TextMeshGenerator::Flush();
}

void ReloadFonts()
{
    Font::LoadAllFonts();
}

// The cast is unchecked, so the pointer must be one that TMGenGet returned; another
// implementation's generator would be misread.
TextMeshGenerator* Private(TextRendering::TextMeshGenerator* generator)
{
    return static_cast<TextMeshGenerator*>(generator);
}
}

TextRendering::TextMeshGenerator* TextRenderingModule::TMGenGet(const UTF16String& text, TextRendering::Font* font, int anchor,
                                                                int alignment, float wrapWidth, float tabSize,
                                                                float lineSpacing, bool richText, bool pixelCorrect,
                                                                ColorRGBA32 color, float pixelsPerUnit, int fontSize,
                                                                int fontStyle)
{
    return TextMeshGenerator::Get(text, static_cast<Font*>(font), anchor, alignment, wrapWidth, tabSize, lineSpacing,
                                  richText, pixelCorrect, color, pixelsPerUnit, fontSize, fontStyle);
}

Vector2f TextRenderingModule::TMGenGetCursorPosition(TextRendering::TextMeshGenerator* generator, const RectT<float>& rect,
                                                     int index)
{
    return Private(generator)->GetCursorPosition(rect, index);
}

int TextRenderingModule::TMGenGetCursorIndexAtPosition(TextRendering::TextMeshGenerator* generator, const RectT<float>& rect,
                                                       const Vector2f& point)
{
    return Private(generator)->GetCursorIndexAtPosition(rect, point);
}

void TextRenderingModule::TMGenFlush()
{
    TextMeshGenerator::Flush();
}

int TextRenderingModule::FontGetNumCharactersThatFitWithinWidth(TextRendering::Font* font, const UTF16String& text,
                                                                float width, int size, unsigned style)
{
    return static_cast<Font*>(font)->GetNumCharactersThatFitWithinWidth(text, width, size, style);
}

void InitializeTextRenderingModule()
{
    TextRendering::SetITextRendering(DERUD_NEW(TextRenderingModule, kMemFont)());
    // This slot holds a single function pointer, so the assignment replaces any earlier one; the
    // clean-up therefore compares before it clears.
    gPlayerLoopCallbacks.TextRenderingGarbageCollect = &GarbageCollectTextMeshes;
    GlobalCallbacks::Get().cleanupAfterLoad.Register(&FlushTextMeshes);
    GfxDevice::InitializeGfxDeviceResourcesCallbacks.Register(&ReloadFonts);
    // FlushTextMeshes now sits in two callback lists, after load and device clean-up, and each
    // needs its own Unregister.
    GfxDevice::CleanupGfxDeviceResourcesCallbacks.Register(&FlushTextMeshes);
}

void CleanupTextRenderingModule()
{
    TextRendering::ITextRendering* module = TextRendering::GetITextRendering();
    // Unpublished before the delete, so GetITextRendering cannot hand out a destroyed object. If
    // no interface was set, the delete is skipped and the remaining steps still run.
    TextRendering::SetITextRendering(nullptr);
    if (module != nullptr)
        DERUD_DELETE(static_cast<TextRenderingModule*>(module), kMemFont);
    TextMeshGenerator::Flush();
    // A different function installed since start-up is left in place.
    if (gPlayerLoopCallbacks.TextRenderingGarbageCollect == &GarbageCollectTextMeshes)
        gPlayerLoopCallbacks.TextRenderingGarbageCollect = nullptr;
    GlobalCallbacks::Get().cleanupAfterLoad.Unregister(&FlushTextMeshes);
    GfxDevice::InitializeGfxDeviceResourcesCallbacks.Unregister(&ReloadFonts);
    GfxDevice::CleanupGfxDeviceResourcesCallbacks.Unregister(&FlushTextMeshes);
}
}

void RegisterModule_TextRendering()
{
    ModuleManager& manager = ModuleManager::Get();
    // The text internal calls are registered with the script bindings, not here.
    manager.m_RegisterICallsCallbacks.Register(+[] {});
    manager.m_InitializeCallbacks.Register(&TextRenderingPrivate::InitializeTextRenderingModule);
    manager.m_CleanupCallbacks.Register(&TextRenderingPrivate::CleanupTextRenderingModule);
}

// The constructor runs during static initialisation and receives the function's address, so
// registration needs no explicit call from elsewhere.
static StaticModuleRegistration s_TextRenderingModule("TextRendering", &RegisterModule_TextRendering);
