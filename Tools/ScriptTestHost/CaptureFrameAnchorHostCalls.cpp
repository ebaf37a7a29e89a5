// Native bodies of Runner/EngineCaptureFrameAnchor.cs: the capture frame benchmark's anchor, a
// hand-written GL loop issuing what one capture screen frame issues: the camera picture's upload,
// the camera view and the onion skin as two blended textured quads (the widget shader), one draw
// per guide-line dash (the dashes' vertex colour shader, with each line's colour), into a render
// target of its own, and a one-pixel read that waits for the GPU. Main thread, on the engine host's
// graphics device.

#include <cstddef>
#include <string>
#include <vector>

#include "Tools/ScriptTestHost/AnchorGL.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
using namespace anchor_gl;

// Prepares a fixed scene once, then draws it and reads it back with direct GL calls.
// PrepareCaptureFrameAnchor fills gFrame with textures, a target, two programs and their buffers;
// RunCaptureFrameAnchor draws from them on each call; ReleaseCaptureFrameAnchor deletes them. A
// nonzero gFrame.framebuffer marks the scene as present for both running and releasing. The calls
// bypass the engine's device, so preparing and releasing end by invalidating its state, and a run
// passes the framebuffer binding it found to EndPass.
struct DashVertex
{
    // The brace lists in PrepareCaptureFrameAnchor depend on this order, position and then colour
    // bytes; the attribute offsets follow by offsetof.
    float x, y, z;
    unsigned char r, g, b, a;
};

// Zero names mean "not created". GL ignores zero in its delete calls, so a partly built anchor can
// be released like a whole one.
struct Anchor
{
    int width = 0;
    int height = 0;
    GLuint camera = 0;
    GLuint onion = 0;
    GLuint target = 0;
    GLuint depth = 0;
    GLuint framebuffer = 0;
    GLuint widgetProgram = 0;
    GLuint colorProgram = 0;
    // -1 is GL's location for a uniform that does not exist, and glUniform calls on it do nothing.
    GLint widgetMvp = -1;
    GLint widgetTexture = -1;
    GLint colorMvp = -1;
    GLint colorTint = -1;
    GLuint quads = 0;
    GLuint quadIndices = 0;
    GLuint dashes = 0;
    GLuint dashIndices = 0;
    // The total over all lines, not per line: 3 lines of 20 dashes give 60.
    int dashCount = 0;
    int lineCount = 0;
    // Kept after preparation because each frame uploads from it again; it holds width * height * 4
    // bytes.
    std::vector<unsigned char> picture;
};
Anchor gFrame;

void ReleaseCaptureFrameAnchor()
{
    GfxDeviceGLES* device = Device();
    // With no device or no framebuffer no GL call is made; only the names and the picture are
    // dropped.
    if (device && gFrame.framebuffer)
    {
        ApiGLES& gl = device->GetApi();
        const GLuint textures[] = {gFrame.camera, gFrame.onion, gFrame.target};
        gl.glDeleteTextures(3, textures);
        gl.glDeleteRenderbuffers(1, &gFrame.depth);
        gl.glDeleteFramebuffers(1, &gFrame.framebuffer);
        const GLuint buffers[] = {gFrame.quads, gFrame.quadIndices, gFrame.dashes, gFrame.dashIndices};
        gl.glDeleteBuffers(4, buffers);
        gl.glDeleteProgram(gFrame.widgetProgram);
        gl.glDeleteProgram(gFrame.colorProgram);
        device->InvalidateState();
    }
    // Zeroes the names and frees the picture, so a second release deletes nothing.
    gFrame = Anchor();
}

// Two screen-sized quads, and `lines` rows of `dashesPerLine` dashes across the target; the
// programs from the two GLSL files. False without a device or when GL refuses a part.
bool PrepareCaptureFrameAnchor(ICallString widgetGlsl, ICallString colorGlsl, int width, int height, int lines, int dashesPerLine)
{
    // Comes before the argument checks, so a call that is refused also leaves no earlier anchor
    // behind.
    ReleaseCaptureFrameAnchor();
    GfxDeviceGLES* device = Device();
    if (!device || width <= 0 || height <= 0 || lines <= 0 || dashesPerLine <= 0)
        return false;
    ApiGLES& gl = device->GetApi();
    // The host's target need not be framebuffer 0, so the binding is read here and put back once
    // the attachments are checked.
    GLint previous = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gFrame.width = width;
    gFrame.height = height;
    gFrame.lineCount = lines;
    gFrame.dashCount = lines * dashesPerLine;
    gFrame.picture.assign(size_t(width) * size_t(height) * 4, 0);
    // A repeating byte pattern: bytes 0 to 3 are 0, 7, 14, 21, and byte 37 wraps from 259 to 3.
    for (size_t i = 0; i < gFrame.picture.size(); ++i)
        gFrame.picture[i] = (unsigned char)((i * 7) & 0xFF);
    // A camera picture comes as BGRA, as the device's camera texture takes it.
    gFrame.camera = Texture(gl, width, height, GL_BGRA_EXT, gFrame.picture.data());
    // The same bytes read in RGBA order. The target after it gets storage only, as its contents
    // come from drawing.
    gFrame.onion = Texture(gl, width, height, GL_RGBA, gFrame.picture.data());
    gFrame.target = Texture(gl, width, height, GL_RGBA, nullptr);
    gl.glGenRenderbuffers(1, &gFrame.depth);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, gFrame.depth);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl.glGenFramebuffers(1, &gFrame.framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, gFrame.framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gFrame.target, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gFrame.depth);
    // The check applies to the bound framebuffer, so it has to run before the earlier binding
    // returns.
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));

    gFrame.widgetProgram = LinkProgram(gl, widgetGlsl.AsUTF8());
    gFrame.colorProgram = LinkProgram(gl, colorGlsl.AsUTF8());
    if (gFrame.widgetProgram)
    {
        gFrame.widgetMvp = gl.glGetUniformLocation(gFrame.widgetProgram, "glstate_matrix_mvp");
        gFrame.widgetTexture = gl.glGetUniformLocation(gFrame.widgetProgram, "_MainTex");
    }
    if (gFrame.colorProgram)
    {
        gFrame.colorMvp = gl.glGetUniformLocation(gFrame.colorProgram, "glstate_matrix_mvp");
        gFrame.colorTint = gl.glGetUniformLocation(gFrame.colorProgram, "_Color");
    }

    std::vector<QuadVertex> quads;
    // Both quads span -1 to 1, the whole target under the identity matrix. They differ in vertex
    // alpha: 255 is opaque, 128 about half, so the second lets the first show through.
    for (int q = 0; q < 2; ++q)
    {
        const unsigned char alpha = q == 0 ? 255 : 128;
        quads.push_back({-1, -1, 0, 255, 255, 255, alpha, 0, 0});
        quads.push_back({1, -1, 0, 255, 255, 255, alpha, 1, 0});
        quads.push_back({-1, 1, 0, 255, 255, 255, alpha, 0, 1});
        quads.push_back({1, 1, 0, 255, 255, 255, alpha, 1, 1});
    }
    // Vertices 0 to 3 are the first quad and 4 to 7 the second, six indices each; the second draw
    // starts at index 6.
    const unsigned short quadIndices[] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
    gFrame.quads = Buffer(gl, GL_ARRAY_BUFFER, quads.size() * sizeof(QuadVertex), quads.data());
    gFrame.quadIndices = Buffer(gl, GL_ELEMENT_ARRAY_BUFFER, sizeof quadIndices, quadIndices);

    std::vector<DashVertex> dashes;
    std::vector<unsigned short> dashIndices;
    for (int line = 0; line < lines; ++line)
        for (int d = 0; d < dashesPerLine; ++d)
        {
            // With 10 dashes a line the step is 0.18 and a dash 0.08 wide: the first runs from
            // -0.9 to -0.82, the last from 0.72 to 0.8.
            const float x0 = -0.9f + 1.8f * float(d) / float(dashesPerLine), x1 = x0 + 0.8f / float(dashesPerLine);
            const float y = 0.5f - 0.5f * float(line), h = 0.02f;
            // Taken before the four vertices are added, as the indices count from the buffer's
            // start: dash 2 has first 8 and indices 8, 9, 10, 9, 11, 10.
            const unsigned short first = (unsigned short)dashes.size();
            dashes.push_back({x0, y + h, 0, 255, 255, 255, 255});
            dashes.push_back({x0, y - h, 0, 255, 255, 255, 255});
            dashes.push_back({x1, y + h, 0, 255, 255, 255, 255});
            dashes.push_back({x1, y - h, 0, 255, 255, 255, 255});
            for (unsigned short i : {0, 1, 2, 1, 3, 2})
                dashIndices.push_back((unsigned short)(first + i));
        }
    gFrame.dashes = Buffer(gl, GL_ARRAY_BUFFER, dashes.size() * sizeof(DashVertex), dashes.data());
    gFrame.dashIndices = Buffer(gl, GL_ELEMENT_ARRAY_BUFFER, dashIndices.size() * sizeof(unsigned short), dashIndices.data());
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    device->InvalidateState();
    const bool ready = complete && gFrame.widgetProgram && gFrame.colorProgram;
    // Drops whatever was built, so a later run stops at its framebuffer test.
    if (!ready)
        ReleaseCaptureFrameAnchor();
    return ready;
}

// One frame: the camera picture uploaded, the two quads blended over the cleared target, each
// dash drawn on its own, one pixel read back.
bool RunCaptureFrameAnchor()
{
    GfxDeviceGLES* device = Device();
    if (!device || !gFrame.framebuffer)
        return false;
    ApiGLES& gl = device->GetApi();
    GLint previous = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // The element buffer binding and attribute pointers belong to the bound vertex array; binding
    // 0 keeps the ones set below out of any array object in use.
    gl.glBindVertexArray(0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, gFrame.camera);
    // Rows are width * 4 bytes, always a multiple of four, so no padding is expected between them.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Overwrites the whole image in its existing storage; the size must stay the one the texture
    // was made with.
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, gFrame.width, gFrame.height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, gFrame.picture.data());

    BeginPass(gl, gFrame.framebuffer, gFrame.width, gFrame.height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, 0.1f, 0.1f, 0.12f);

    gl.glUseProgram(gFrame.widgetProgram);
    gl.glUniformMatrix4fv(gFrame.widgetMvp, 1, GL_FALSE, IdentityMatrix());
    gl.glUniform1i(gFrame.widgetTexture, 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, gFrame.quads);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gFrame.quadIndices);
    EnableQuadVertices(gl);
    gl.glBindTexture(GL_TEXTURE_2D, gFrame.camera);
    gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    gl.glBindTexture(GL_TEXTURE_2D, gFrame.onion);
    // An offset into the bound index buffer, not an address: 6 indices of 2 bytes skip 12 bytes.
    gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(6 * sizeof(unsigned short)));

    // DashVertex has no texture coordinate. Position and colour are only pointed at the new buffer
    // below, so they rely on still being enabled from the quads.
    gl.glDisableVertexAttribArray(kTexCoord);
    gl.glUseProgram(gFrame.colorProgram);
    gl.glUniformMatrix4fv(gFrame.colorMvp, 1, GL_FALSE, IdentityMatrix());
    gl.glBindBuffer(GL_ARRAY_BUFFER, gFrame.dashes);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gFrame.dashIndices);
    gl.glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(DashVertex), reinterpret_cast<const void*>(offsetof(DashVertex, x)));
    gl.glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DashVertex), reinterpret_cast<const void*>(offsetof(DashVertex, r)));
    // At least 1 and without remainder, since preparation refuses counts below 1 and stores the
    // product.
    const int perLine = gFrame.dashCount / gFrame.lineCount;
    for (int i = 0; i < gFrame.dashCount; ++i)
    {
        const int line = i / perLine;
        const float tint[4] = {line == 0 ? 1.0f : 0.2f, line == 1 ? 1.0f : 0.2f, line == 2 ? 1.0f : 0.2f, 1.0f};
        gl.glUniform4fv(gFrame.colorTint, 1, tint);
        // Dash i starts at byte i * 12, so dash 3 starts at 36. Joining the dashes into one call
        // would change the number of draws being measured.
        gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(size_t(i) * 6 * sizeof(unsigned short)));
    }
    gl.glDisableVertexAttribArray(kPosition);
    gl.glDisableVertexAttribArray(kColor);
    EndPass(*device, gl, previous);
    // True means the frame was issued; GL errors are not queried here.
    return true;
}

void RegisterCaptureFrameAnchorHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::PrepareCaptureFrameAnchor", (const void*)&PrepareCaptureFrameAnchor);
    scripting_add_internal_call("DerudTesting.Engine::RunCaptureFrameAnchor", (const void*)&RunCaptureFrameAnchor);
    scripting_add_internal_call("DerudTesting.Engine::ReleaseCaptureFrameAnchor", (const void*)&ReleaseCaptureFrameAnchor);
}

// Constructed during static initialisation, which is how the function above gets handed over
// without a direct call.
InternalCallRegistration sCaptureFrameAnchorHostCalls(&RegisterCaptureFrameAnchorHostCalls);
}
