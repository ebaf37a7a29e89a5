/*
 * Forwards the player loop's frame calls to the engine's graphics device. The device is looked up
 * on each call and never stored, so a replaced device is picked up at the next one. Besides
 * forwarding, it translates the present mode, counts presents and supplies the dynamic VBO's frame
 * number.
 */
#include "PlatformDependent/iPhonePlayer/GfxDevicePlayerSeam.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

bool GfxDevicePlayerSeam::IsValidState() { return GetGfxDevice().IsValidState(); }
bool GfxDevicePlayerSeam::HandleInvalidState() { return GetGfxDevice().HandleInvalidState(); }
PlayerGfxDevice::PresentMode GfxDevicePlayerSeam::GetPresentMode()
{
    // The two enums are separate types, so the value is mapped by name; every device mode other
    // than kPresentBeforeUpdate reads as kPresentAfterDraw.
    return GetGfxDevice().GetPresentMode() == kPresentBeforeUpdate ? PlayerGfxDevice::kPresentBeforeUpdate
                                                                   : PlayerGfxDevice::kPresentAfterDraw;
}
void GfxDevicePlayerSeam::ResetFrameStats() { GetGfxDevice().ResetFrameStats(); }
bool GfxDevicePlayerSeam::IsInsideFrame() { return GetGfxDevice().IsInsideFrame(); }

void GfxDevicePlayerSeam::BeginFrame() { GetGfxDevice().BeginFrame(); }

void GfxDevicePlayerSeam::EndFrame() { GetGfxDevice().EndFrame(); }

void GfxDevicePlayerSeam::PresentFrame()
{
    // Resets the inversion before presenting, so a setting left over from the frame's drawing does
    // not carry into the present.
    GetGfxDevice().SetInvertProjectionMatrix(false);
    GetGfxDevice().PresentFrame();
    ++m_Presented;
}

void GfxDevicePlayerSeam::SetDisplayTarget(int display) { GetGfxDevice().SetDisplayTarget(display); }
void GfxDevicePlayerSeam::SetStereoTarget(int eye) { GetGfxDevice().SetStereoTarget(eye); }
bool GfxDevicePlayerSeam::GetSRGBWrite() { return GetGfxDevice().GetSRGBWrite(); }
void GfxDevicePlayerSeam::SetSRGBWrite(bool enable) { GetGfxDevice().SetSRGBWrite(enable); }
void GfxDevicePlayerSeam::EndGeometryJobFrame() { GetGfxDevice().EndGeometryJobFrame(); }
// The frame number of the dynamic VBO is its own counter (the loop's argument predates it).
void GfxDevicePlayerSeam::SwapDynamicVBOBuffers(unsigned) { GetGfxDevice().SwapDynamicVBOBuffers(DynamicVBO::NextFrame()); }
void GfxDevicePlayerSeam::FinishRendering() { GetGfxDevice().FinishRendering(); }

// Answered by the graphics capabilities, not by the device.
std::string GfxDevicePlayerSeam::CheckGPUSupported() { return GetGraphicsCaps().CheckGPUSupported(); }
