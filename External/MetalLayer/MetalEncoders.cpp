/*
 * Checks Metal-style calls and stores them as plain commands, so that nothing is executed until a
 * command buffer is committed. A command buffer hands out encoders one at a time and keeps them in
 * order; an encoder appends to its own list until endEncoding closes it. Commit closes an encoder
 * left open, marks the buffer committed and passes it to the device's executor, and
 * waitUntilCompleted blocks until it is done. A command keeps its values in general slots (a, b,
 * i, f) whose meaning depends on the operation, so the method that fills them and the code that
 * reads them must agree. Refused calls leave no command behind.
 */
#include <cstdio>

#include "External/MetalLayer/MetalExecutor.h"
#include "External/MetalLayer/MetalLayer.h"

// The recorder: every encoder call becomes one MTLEncodedCommand, replayed by the executor
// after commit and printed by Trace for tests.

namespace
{
// Indexed by the operation's value, so the names must stand in the order of the enum. The
// assertion below checks only the count: two swapped names would still compile and give wrong
// trace lines.
const char* kOpNames[] = {
    "setRenderPipelineState", "setDepthStencilState", "setStencilReferenceValue", "setCullMode",
    "setFrontFacingWinding",  "setDepthBias",         "setTriangleFillMode",      "setViewport",
    "setScissorRect",         "setVertexBuffer",      "setFragmentBuffer",        "setVertexTexture",
    "setFragmentTexture",     "setVertexSamplerState", "setFragmentSamplerState", "drawPrimitives",
    "drawIndexedPrimitives",  "generateMipmapsForTexture", "copyFromTexture",     "endEncoding",
};
static_assert(sizeof(kOpNames) / sizeof(kOpNames[0]) == MTLEncodedCommand::kEndEncoding + 1, "one name per operation");

// Gives for example buffer#7, or buffer#nil for null, so binding nothing stays visible in a trace.
std::string Name(const char* kind, const MTLObject* o)
{
    if (!o)
        return std::string(kind) + "#nil";
    return std::string(kind) + "#" + std::to_string(o->objectId());
}
}

// Appends an empty command and returns a reference to it. Callers fill it at once, before another
// Record can grow the list. Whether the encoder is still open isn't looked at here; that is the
// caller's part.
MTLEncodedCommand& MTLCommandEncoder::Record(MTLEncodedCommand::Op op)
{
    m_Commands.emplace_back();
    m_Commands.back().op = op;
    return m_Commands.back();
}

// Reports the call by name and returns false once the encoder has ended; the caller must then
// return without recording.
bool MTLCommandEncoder::CheckOpen(const char* call) const
{
    if (m_Ended)
    {
        MetalLayerError("%s on an encoder that has ended", call);
        return false;
    }
    return true;
}

// A second call stops at the check, so a list holds at most one end command and it is the last
// one.
void MTLCommandEncoder::endEncoding()
{
    if (!CheckOpen("endEncoding"))
        return;
    Record(MTLEncodedCommand::kEndEncoding);
    m_Ended = true;
}

// Builds one line per command, in recording order. The slots are read with the same meaning the
// recording methods gave them, so a changed slot layout has to be changed here too.
std::vector<std::string> MTLCommandEncoder::Trace() const
{
    std::vector<std::string> lines;
    char text[256];
    for (const MTLEncodedCommand& c : m_Commands)
    {
        std::string line = kOpNames[c.op];
        switch (c.op)
        {
        case MTLEncodedCommand::kSetRenderPipelineState:
            line += " " + Name("pipeline", c.a.get());
            break;
        case MTLEncodedCommand::kSetDepthStencilState:
            line += " " + Name("depthStencil", c.a.get());
            break;
        case MTLEncodedCommand::kSetStencilReferenceValue:
        case MTLEncodedCommand::kSetCullMode:
        case MTLEncodedCommand::kSetFrontFacingWinding:
        case MTLEncodedCommand::kSetTriangleFillMode:
            line += " " + std::to_string(c.i[0]);
            break;
        case MTLEncodedCommand::kSetDepthBias:
            // %g drops trailing zeros and keeps six significant digits: 1.0 prints as 1 and 0.5 as
            // 0.5.
            snprintf(text, sizeof(text), " %g %g %g", c.f[0], c.f[1], c.f[2]);
            line += text;
            break;
        case MTLEncodedCommand::kSetViewport:
            snprintf(text, sizeof(text), " %g %g %g %g %g %g", c.f[0], c.f[1], c.f[2], c.f[3], c.f[4], c.f[5]);
            line += text;
            break;
        case MTLEncodedCommand::kSetScissorRect:
            snprintf(text, sizeof(text), " %lu %lu %lu %lu", c.i[0], c.i[1], c.i[2], c.i[3]);
            line += text;
            break;
        case MTLEncodedCommand::kSetVertexBuffer:
        case MTLEncodedCommand::kSetFragmentBuffer:
            line += " " + Name("buffer", c.a.get()) + " offset " + std::to_string(c.i[0]) + " index " + std::to_string(c.i[1]);
            break;
        case MTLEncodedCommand::kSetVertexTexture:
        case MTLEncodedCommand::kSetFragmentTexture:
            line += " " + Name("texture", c.a.get()) + " index " + std::to_string(c.i[0]);
            break;
        case MTLEncodedCommand::kSetVertexSamplerState:
        case MTLEncodedCommand::kSetFragmentSamplerState:
            line += " " + Name("sampler", c.a.get()) + " index " + std::to_string(c.i[0]);
            break;
        case MTLEncodedCommand::kDrawPrimitives:
            snprintf(text, sizeof(text), " type %lu start %lu count %lu", c.i[0], c.i[1], c.i[2]);
            line += text;
            break;
        case MTLEncodedCommand::kDrawIndexedPrimitives:
            snprintf(text, sizeof(text), " type %lu count %lu indexType %lu ", c.i[0], c.i[1], c.i[2]);
            line += text + Name("buffer", c.a.get()) + " offset " + std::to_string(c.i[3]);
            break;
        case MTLEncodedCommand::kGenerateMipmaps:
            line += " " + Name("texture", c.a.get());
            break;
        case MTLEncodedCommand::kCopyFromTexture:
            snprintf(text, sizeof(text), " slice %lu level %lu origin %lu %lu size %lu %lu to ", c.i[0], c.i[1], c.i[2],
                     c.i[3], c.i[4], c.i[5]);
            line += " " + Name("texture", c.a.get()) + text + Name("texture", c.b.get());
            // Takes the packed destination origin apart again: the low 32 bits are x, the high 32
            // bits are y.
            snprintf(text, sizeof(text), " slice %lu level %lu origin %lu %lu", c.i[6], c.i[7], c.i[8] & 0xffffffff, c.i[8] >> 32);
            line += text;
            break;
        case MTLEncodedCommand::kEndEncoding:
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

// --- render encoder --------------------------------------------------------------------------

#define RECORD_OR_RETURN(call, op)  \
    if (!CheckOpen(call))           \
        return;                     \
    MTLEncodedCommand& c = Record(op)

void MTLRenderCommandEncoder::setRenderPipelineState(MTLRenderPipelineState* state)
{
    RECORD_OR_RETURN("setRenderPipelineState", MTLEncodedCommand::kSetRenderPipelineState);
    // The command keeps its own reference, so the object lasts until replay even if the caller
    // lets go of it after this call. Null is accepted and recorded.
    c.a = Ref<MTLObject>(state);
}

void MTLRenderCommandEncoder::setDepthStencilState(MTLDepthStencilState* state)
{
    RECORD_OR_RETURN("setDepthStencilState", MTLEncodedCommand::kSetDepthStencilState);
    c.a = Ref<MTLObject>(state);
}

void MTLRenderCommandEncoder::setStencilReferenceValue(uint32_t value)
{
    RECORD_OR_RETURN("setStencilReferenceValue", MTLEncodedCommand::kSetStencilReferenceValue);
    c.i[0] = value;
}

void MTLRenderCommandEncoder::setCullMode(MTLCullMode mode)
{
    RECORD_OR_RETURN("setCullMode", MTLEncodedCommand::kSetCullMode);
    c.i[0] = mode;
}

void MTLRenderCommandEncoder::setFrontFacingWinding(MTLWinding winding)
{
    RECORD_OR_RETURN("setFrontFacingWinding", MTLEncodedCommand::kSetFrontFacingWinding);
    c.i[0] = winding;
}

void MTLRenderCommandEncoder::setDepthBias(float bias, float slopeScale, float clamp)
{
    RECORD_OR_RETURN("setDepthBias", MTLEncodedCommand::kSetDepthBias);
    c.f[0] = bias;
    c.f[1] = slopeScale;
    c.f[2] = clamp;
}

void MTLRenderCommandEncoder::setTriangleFillMode(MTLTriangleFillMode mode)
{
    RECORD_OR_RETURN("setTriangleFillMode", MTLEncodedCommand::kSetTriangleFillMode);
    c.i[0] = mode;
}

void MTLRenderCommandEncoder::setViewport(const MTLViewport& v)
{
    RECORD_OR_RETURN("setViewport", MTLEncodedCommand::kSetViewport);
    c.f[0] = v.originX;
    c.f[1] = v.originY;
    c.f[2] = v.width;
    c.f[3] = v.height;
    c.f[4] = v.znear;
    c.f[5] = v.zfar;
}

void MTLRenderCommandEncoder::setScissorRect(const MTLScissorRect& r)
{
    RECORD_OR_RETURN("setScissorRect", MTLEncodedCommand::kSetScissorRect);
    c.i[0] = r.x;
    c.i[1] = r.y;
    c.i[2] = r.width;
    c.i[3] = r.height;
}

// The index must be inside the buffer table. An offset equal to the length still passes, and for a
// null buffer the offset isn't checked, so a slot can be cleared. The arguments are checked first:
// a bad index on an ended encoder is reported as a bad index.
void MTLRenderCommandEncoder::setVertexBuffer(MTLBuffer* buffer, NSUInteger offset, NSUInteger index)
{
    if (index >= MTLVertexDescriptor::kMaxAttributes || (buffer && offset > buffer->length()))
    {
        MetalLayerError("setVertexBuffer index %lu offset %lu outside the buffer table or the buffer", index, offset);
        return;
    }
    RECORD_OR_RETURN("setVertexBuffer", MTLEncodedCommand::kSetVertexBuffer);
    c.a = Ref<MTLObject>(buffer);
    c.i[0] = offset;
    c.i[1] = index;
}

// Keeps the same limits and slots as setVertexBuffer; the operation alone tells the two stages
// apart.
void MTLRenderCommandEncoder::setFragmentBuffer(MTLBuffer* buffer, NSUInteger offset, NSUInteger index)
{
    if (index >= MTLVertexDescriptor::kMaxAttributes || (buffer && offset > buffer->length()))
    {
        MetalLayerError("setFragmentBuffer index %lu offset %lu outside the buffer table or the buffer", index, offset);
        return;
    }
    RECORD_OR_RETURN("setFragmentBuffer", MTLEncodedCommand::kSetFragmentBuffer);
    c.a = Ref<MTLObject>(buffer);
    c.i[0] = offset;
    c.i[1] = index;
}

void MTLRenderCommandEncoder::setVertexTexture(MTLTexture* texture, NSUInteger index)
{
    RECORD_OR_RETURN("setVertexTexture", MTLEncodedCommand::kSetVertexTexture);
    c.a = Ref<MTLObject>(texture);
    c.i[0] = index;
}

void MTLRenderCommandEncoder::setFragmentTexture(MTLTexture* texture, NSUInteger index)
{
    RECORD_OR_RETURN("setFragmentTexture", MTLEncodedCommand::kSetFragmentTexture);
    c.a = Ref<MTLObject>(texture);
    c.i[0] = index;
}

void MTLRenderCommandEncoder::setVertexSamplerState(MTLSamplerState* sampler, NSUInteger index)
{
    RECORD_OR_RETURN("setVertexSamplerState", MTLEncodedCommand::kSetVertexSamplerState);
    c.a = Ref<MTLObject>(sampler);
    c.i[0] = index;
}

void MTLRenderCommandEncoder::setFragmentSamplerState(MTLSamplerState* sampler, NSUInteger index)
{
    RECORD_OR_RETURN("setFragmentSamplerState", MTLEncodedCommand::kSetFragmentSamplerState);
    c.a = Ref<MTLObject>(sampler);
    c.i[0] = index;
}

void MTLRenderCommandEncoder::drawPrimitives(MTLPrimitiveType type, NSUInteger vertexStart, NSUInteger vertexCount)
{
    RECORD_OR_RETURN("drawPrimitives", MTLEncodedCommand::kDrawPrimitives);
    c.i[0] = type;
    c.i[1] = vertexStart;
    c.i[2] = vertexCount;
}

void MTLRenderCommandEncoder::drawIndexedPrimitives(MTLPrimitiveType type, NSUInteger indexCount, MTLIndexType indexType,
                                                    MTLBuffer* indexBuffer, NSUInteger indexBufferOffset)
{
    // An index takes 2 bytes as UInt16 and 4 otherwise.
    const NSUInteger indexBytes = indexType == MTLIndexTypeUInt16 ? 2 : 4;
    // The order matters: the offset is known to be within the length before it is subtracted, so
    // the unsigned difference can't wrap. Dividing the remaining bytes avoids a product of count
    // and size that could overflow. With a length of 100, an offset of 40 and 16-bit indices, (100
    // - 40) / 2 = 30 indices fit and 31 are refused; an offset of 41 is refused as unaligned.
    if (!indexBuffer || indexBufferOffset % indexBytes != 0 || indexBufferOffset > indexBuffer->length() ||
        indexCount > (indexBuffer->length() - indexBufferOffset) / indexBytes)
    {
        MetalLayerError("drawIndexedPrimitives of %lu indices at %lu reads outside the index buffer", indexCount, indexBufferOffset);
        return;
    }
    RECORD_OR_RETURN("drawIndexedPrimitives", MTLEncodedCommand::kDrawIndexedPrimitives);
    c.i[0] = type;
    c.i[1] = indexCount;
    c.i[2] = indexType;
    c.i[3] = indexBufferOffset;
    c.a = Ref<MTLObject>(indexBuffer);
}

// --- blit encoder ----------------------------------------------------------------------------

void MTLBlitCommandEncoder::generateMipmapsForTexture(MTLTexture* texture)
{
    // A missing texture is refused here, unlike in the texture setters above, where null is
    // recorded.
    if (!texture)
    {
        MetalLayerError("generateMipmapsForTexture without a texture");
        return;
    }
    RECORD_OR_RETURN("generateMipmapsForTexture", MTLEncodedCommand::kGenerateMipmaps);
    c.a = Ref<MTLObject>(texture);
}

void MTLBlitCommandEncoder::copyFromTexture(MTLTexture* source, NSUInteger sourceSlice, NSUInteger sourceLevel,
                                            MTLOrigin sourceOrigin, MTLSize sourceSize, MTLTexture* destination,
                                            NSUInteger destinationSlice, NSUInteger destinationLevel,
                                            MTLOrigin destinationOrigin)
{
    // Both regions use sourceSize, since a copy doesn't scale; the destination differs only in
    // origin, level and slice. The null tests come first because the later ones call through the
    // pointers.
    if (!source || !destination ||
        !source->RegionInside(MTLRegion{sourceOrigin, sourceSize}, sourceLevel, sourceSlice) ||
        !destination->RegionInside(MTLRegion{destinationOrigin, sourceSize}, destinationLevel, destinationSlice) ||
        source->pixelFormat() != destination->pixelFormat() || sourceSize.depth != 1)
    {
        MetalLayerError("copyFromTexture: regions outside the textures or formats that differ");
        return;
    }
    RECORD_OR_RETURN("copyFromTexture", MTLEncodedCommand::kCopyFromTexture);
    c.a = Ref<MTLObject>(source);
    c.b = Ref<MTLObject>(destination);
    c.i[0] = sourceSlice;
    c.i[1] = sourceLevel;
    c.i[2] = sourceOrigin.x;
    c.i[3] = sourceOrigin.y;
    c.i[4] = sourceSize.width;
    c.i[5] = sourceSize.height;
    c.i[6] = destinationSlice;
    c.i[7] = destinationLevel;
    // Both coordinates share one slot, x in the low and y in the high 32 bits: an origin of 16, 8
    // gives 16 + 8 * 4294967296 = 34359738384. This needs a 64-bit NSUInteger and an x below 2 to
    // the power 32, or x would run into y.
    c.i[8] = destinationOrigin.x | (destinationOrigin.y << 32);
}

// --- command buffer and queue ----------------------------------------------------------------

Ref<MTLCommandBuffer> MTLCommandQueue::commandBuffer()
{
    // Every call makes a new buffer, and ownership goes to the caller; the queue keeps no
    // reference to it here.
    return Ref<MTLCommandBuffer>::Adopt(new MTLCommandBuffer(m_Device));
}

// Tells whether a new encoder may start. Looking at the last encoder is enough: a new one is added
// only after this check, so the earlier ones have ended.
bool MTLCommandBuffer::CanEncode(const char* call) const
{
    if (status() != MTLCommandBufferStatusNotEnqueued)
    {
        MetalLayerError("%s on a committed command buffer", call);
        return false;
    }
    if (!m_Encoders.empty() && !m_Encoders.back()->ended())
    {
        MetalLayerError("%s while an encoder of the command buffer is still open", call);
        return false;
    }
    return true;
}

// Returns null if the pass is null, the buffer can't encode, no attachment has a texture, or the
// attachments don't match. The checks and the copy are made in the same walk over the attachments,
// and a refused pass simply drops the copy.
Ref<MTLRenderCommandEncoder> MTLCommandBuffer::renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor* pass)
{
    // A null pass returns without a message, because the test stops before CanEncode.
    if (!pass || !CanEncode("renderCommandEncoderWithDescriptor"))
        return nullptr;
    // The pass is copied: the caller may change or reuse its descriptor afterwards.
    Ref<MTLRenderPassDescriptor> copy = Ref<MTLRenderPassDescriptor>::Adopt(new MTLRenderPassDescriptor());
    NSUInteger width = 0, height = 0;
    bool sized = false, matching = true;
    // Compares the size at the chosen level with that of the attachment before it. A failed
    // comparison stays recorded in matching, so overwriting width and height afterwards does no
    // harm. An attachment without a texture counts as absent.
    auto check = [&](const MTLRenderPassAttachmentDescriptor* a) {
        if (!a || !a->texture)
            return;
        // A level halves the size but never goes below 1: 256x64 at level 7 gives 2 and, since 64
        // >> 7 is 0, 1.
        const NSUInteger w = std::max<NSUInteger>(1, a->texture->width() >> a->level);
        const NSUInteger h = std::max<NSUInteger>(1, a->texture->height() >> a->level);
        if (sized && (w != width || h != height))
            matching = false;
        width = w;
        height = h;
        sized = true;
        if (a->level >= a->texture->mipmapLevelCount())
            matching = false;
    };
    for (int i = 0; i < MTLRenderPassDescriptor::kMaxColorAttachments; ++i)
        if (const MTLRenderPassColorAttachmentDescriptor* a = pass->colorAttachments[i].get())
        {
            check(a);
            // The attachment is a new object, since sharing the caller's would let later changes
            // show through. A field added to the descriptor has to be copied here as well, or the
            // recorded pass keeps its default.
            auto* c = new MTLRenderPassColorAttachmentDescriptor();
            c->texture = a->texture;
            c->resolveTexture = a->resolveTexture;
            c->level = a->level;
            c->slice = a->slice;
            c->loadAction = a->loadAction;
            c->storeAction = a->storeAction;
            c->clearColor = a->clearColor;
            copy->colorAttachments[i] = Ref<MTLRenderPassColorAttachmentDescriptor>::Adopt(c);
        }
    if (const MTLRenderPassDepthAttachmentDescriptor* a = pass->depthAttachment.get())
    {
        check(a);
        auto* c = new MTLRenderPassDepthAttachmentDescriptor();
        c->texture = a->texture;
        c->level = a->level;
        c->slice = a->slice;
        c->loadAction = a->loadAction;
        c->storeAction = a->storeAction;
        c->clearDepth = a->clearDepth;
        copy->depthAttachment = Ref<MTLRenderPassDepthAttachmentDescriptor>::Adopt(c);
    }
    if (const MTLRenderPassStencilAttachmentDescriptor* a = pass->stencilAttachment.get())
    {
        check(a);
        auto* c = new MTLRenderPassStencilAttachmentDescriptor();
        c->texture = a->texture;
        c->level = a->level;
        c->slice = a->slice;
        c->loadAction = a->loadAction;
        c->storeAction = a->storeAction;
        c->clearStencil = a->clearStencil;
        copy->stencilAttachment = Ref<MTLRenderPassStencilAttachmentDescriptor>::Adopt(c);
    }
    if (!sized || !matching)
    {
        // If sized is set, the reason can only be a mismatch; otherwise no attachment had a
        // texture.
        MetalLayerError(sized ? "render pass attachments differ in size or name a missing level" : "render pass without attachments");
        return nullptr;
    }
    copy->setLabel(pass->label());
    Ref<MTLRenderCommandEncoder> e = Ref<MTLRenderCommandEncoder>::Adopt(new MTLRenderCommandEncoder(this, copy));
    // The buffer holds its own reference, so the recorded commands remain when the caller drops
    // the encoder. The order of this list is the order in which the encoders were made.
    m_Encoders.push_back(e);
    return e;
}

Ref<MTLBlitCommandEncoder> MTLCommandBuffer::blitCommandEncoder()
{
    if (!CanEncode("blitCommandEncoder"))
        return nullptr;
    Ref<MTLBlitCommandEncoder> e = Ref<MTLBlitCommandEncoder>::Adopt(new MTLBlitCommandEncoder(this));
    m_Encoders.push_back(e);
    return e;
}

// Handlers are accepted only before commit; afterwards the buffer has been handed to the executor
// and its list must not change.
void MTLCommandBuffer::addCompletedHandler(Handler handler)
{
    if (status() != MTLCommandBufferStatusNotEnqueued)
    {
        MetalLayerError("addCompletedHandler on a committed command buffer");
        return;
    }
    m_Handlers.push_back(std::move(handler));
}

void MTLCommandBuffer::presentDrawable(MTLDrawable* drawable)
{
    if (!drawable || status() != MTLCommandBufferStatusNotEnqueued)
    {
        MetalLayerError("presentDrawable without a drawable or on a committed command buffer");
        return;
    }
    // Held by reference, so the drawable lasts until the buffer is done with it even if the caller
    // lets go.
    m_Drawables.push_back(Ref<MTLDrawable>(drawable));
}

// Works once per buffer: a second call is reported and doesn't submit again. A buffer without
// encoders is submitted like others.
void MTLCommandBuffer::commit()
{
    if (status() != MTLCommandBufferStatusNotEnqueued)
    {
        MetalLayerError("commit of a command buffer committed before");
        return;
    }
    if (!m_Encoders.empty() && !m_Encoders.back()->ended())
        MetalLayerError("commit while an encoder is open: the encoder is ended here");
    // The encoder is closed through endEncoding, so its list gets the end command just as if the
    // caller had ended it.
    if (!m_Encoders.empty() && !m_Encoders.back()->ended())
        m_Encoders.back()->endEncoding();
    // Stored before Submit: from then on the executor may already be working on the buffer, and a
    // store made later could overwrite a newer status. From here on, new encoders, handlers and
    // drawables are refused.
    m_Status.store(MTLCommandBufferStatusCommitted, std::memory_order_release);
    // The executor gets its own reference, so the caller may drop the buffer right after commit.
    m_Device->executor().Submit(Ref<MTLCommandBuffer>(this));
}

// Blocks the calling thread until m_Done is set. The two checks refuse cases in which that could
// not happen during the wait: a buffer not yet committed, and a call made on the executor's own
// thread, which would be waiting for itself.
void MTLCommandBuffer::waitUntilCompleted()
{
    if (status() == MTLCommandBufferStatusNotEnqueued)
    {
        MetalLayerError("waitUntilCompleted on a command buffer that was never committed");
        return;
    }
    if (m_Device->executor().IsExecutorThread())
    {
        MetalLayerError("waitUntilCompleted from a completion handler would never return");
        return;
    }
    // A buffer that is already done skips the wait. Otherwise the thread sleeps while the value is
    // false and is woken by a notify on m_Done, so whoever sets it must also notify. The acquire
    // order makes what was written before the flag was set visible to the caller.
    while (!m_Done.load(std::memory_order_acquire))
        m_Done.wait(false, std::memory_order_acquire);
}
