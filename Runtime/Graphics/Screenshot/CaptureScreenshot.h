#pragma once

#include <string>

// Screenshots script code asks for (Application.CaptureScreenshot). A request is only recorded;
// the shell captures it when it prepares to present the next frame (UpdateCaptureScreenshot, with
// the frame just rendered still in the back buffer), and a writer thread encodes the PNG so the
// frame does not wait for the encoder. Main thread, except where said.

// Records a request for the next frame: the file below the persistent data folder (a leading "/"
// still lands below it), the super-size factor limited to 0..16 (0 and 1: the screen's size; s:
// s x s renders of the cameras, offset by sub-pixel steps and interleaved into one image s times
// larger). A later request before the capture replaces this one.
void QueueScreenshot(const std::string& fileName, int superSize);
bool IsScreenshotQueued();

// Captures the queued request, if any, and hands the image to the writer thread (after waiting
// for the previous write). The request is cleared whether or not the capture succeeded.
void UpdateCaptureScreenshot();

// Waits until the last write has finished (at clean-up, and for tests that read the file).
void FinishAllCaptureScreenshot();

// What the last request asked for (tests).
std::string QueuedScreenshotPath();
int QueuedScreenshotSuperSize();
