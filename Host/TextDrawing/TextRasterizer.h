#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Host/UI/View.h"

// One line of text drawn into an image in the system's default sans-serif face. The face is
// looked up and opened on first use and kept for the process. Without any font (no fontconfig
// match, an unreadable file) nothing is drawn and every width is 0.
//
// Main thread only (FreeType faces are not shared between threads).
namespace host
{
struct PixelRect
{
    int x = 0, y = 0, width = 0, height = 0;
};

class TextRasterizer
{
public:
    static TextRasterizer& Shared();
    ~TextRasterizer();

    bool IsAvailable();
    // Advance of the line in pixels at `pixelSize` (the em height).
    int MeasureLine(const std::string& utf8, int pixelSize);
    // Ascender plus descender of the face at `pixelSize`.
    int LineHeight(int pixelSize);
    // Draws the line with its top at `y` (its baseline one ascender lower), blended by coverage in
    // `rgba`, never outside `clip` or the image. Invalid UTF-8 bytes are skipped.
    void DrawLine(Image& target, int x, int y, const std::string& utf8, int pixelSize, const uint8_t rgba[4], const PixelRect& clip);

    // Forgets the face (tests switch font configurations).
    void Reset();

private:
    struct Face;
    Face* GetFace(int pixelSize);
    std::unique_ptr<Face> m_Face;
    bool m_Tried = false;
};
}
