/*
 * Checks the layer's object rules through return values, reference counts, recorded traces and the
 * error list rather than through pixels. A refused call is expected to leave one entry in that
 * process-wide list and to return an empty Ref or record nothing, so tests clear the list just
 * before the step whose errors they count. Recording needs no commit; tests that depend on
 * execution commit a command buffer and wait, because the executor runs on another thread.
 */
#include <gtest/gtest.h>

#include "External/MetalLayer/MetalLayer.h"

// The layer's objects without pixels: the bundle, reference counts, the recorder and the
// refusals of misuse.

namespace
{
struct MetalLayerObjects : ::testing::Test
{
    void SetUp() override
    {
        ClearMetalLayerErrors();
        device = MTLCreateSystemDefaultDevice();
        ASSERT_TRUE(device) << "the EGL surfaceless platform (Mesa) is required";
        queue = device->newCommandQueue();
    }
    // Clears without expecting an empty list, because many of these tests cause errors
    // deliberately.
    void TearDown() override { ClearMetalLayerErrors(); }

    // Returns an empty Ref when the device refuses the descriptor; the misuse test relies on that
    // for bad level counts and formats.
    Ref<MTLTexture> Texture(NSUInteger w, NSUInteger h, MTLPixelFormat f = MTLPixelFormatRGBA8Unorm, NSUInteger levels = 1)
    {
        MTLTextureDescriptor d;
        d.width = w;
        d.height = h;
        d.pixelFormat = f;
        d.mipmapLevelCount = levels;
        return device->newTextureWithDescriptor(&d);
    }

    Ref<MTLDevice> device;
    Ref<MTLCommandQueue> queue;
};

// Runs without the fixture, as descriptor classes need no device; it therefore clears the error
// list itself.
TEST(MetalLayerBundle, GivesTheFourteenDescriptorClassesByNameAndNothingElse)
{
    const char* names[] = {"MTLDepthStencilDescriptor", "MTLStencilDescriptor", "MTLRenderPipelineDescriptor",
                           "MTLRenderPipelineColorAttachmentDescriptor", "MTLRenderPassDescriptor",
                           "MTLRenderPassAttachmentDescriptor", "MTLRenderPassColorAttachmentDescriptor",
                           "MTLRenderPassDepthAttachmentDescriptor", "MTLRenderPassStencilAttachmentDescriptor",
                           "MTLSamplerDescriptor", "MTLVertexDescriptor", "MTLVertexAttributeDescriptor",
                           "MTLVertexBufferLayoutDescriptor", "MTLTextureDescriptor"};
    MTLBundle* bundle = MTLBundle::metalBundle();
    for (const char* name : names)
    {
        const MTLClass* c = bundle->classNamed(name);
        ASSERT_NE(nullptr, c) << name;
        EXPECT_STREQ(name, c->name());
        Ref<MTLDescriptor> d = c->alloc();
        ASSERT_TRUE(d);
        // Compared as pointers: the instance must report the very class object the lookup gave,
        // not merely one of the same name.
        EXPECT_EQ(c, d->descriptorClass());
    }
    EXPECT_EQ(nullptr, bundle->classNamed("MTLDevice"));
    EXPECT_EQ(nullptr, bundle->classNamed(nullptr));

    ClearMetalLayerErrors();
    // Asking for a texture descriptor from the sampler class must yield an empty Ref and one error
    // instead of an object of the wrong type. The matching request after it adds no error, so the
    // total stays 1.
    Ref<MTLTextureDescriptor> wrong = MTLNew<MTLTextureDescriptor>(bundle->classNamed("MTLSamplerDescriptor"));
    EXPECT_FALSE(wrong);
    Ref<MTLTextureDescriptor> right = MTLNew<MTLTextureDescriptor>(bundle->classNamed("MTLTextureDescriptor"));
    EXPECT_TRUE(right);
    EXPECT_EQ(1u, MetalLayerErrors().size());
    ClearMetalLayerErrors();
}

TEST_F(MetalLayerObjects, ReferencesAreCountedAndTheLastReleaseFreesTheObject)
{
    // The live count covers the whole process, so the test compares against a baseline rather than
    // zero.
    const int before = MTLDevice::LiveBuffers();
    {
        Ref<MTLBuffer> a = device->newBufferWithLength(64, 0);
        EXPECT_EQ(1, a->retainCount());
        Ref<MTLBuffer> b = a;
        EXPECT_EQ(2, a->retainCount());
        // A move hands the reference over: the count stays 2 and b becomes empty. Clearing c then
        // brings it to 1, and the end of the scope releases a, the last one.
        Ref<MTLBuffer> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(2, a->retainCount());
        c = nullptr;
        EXPECT_EQ(1, a->retainCount());
        EXPECT_EQ(before + 1, MTLDevice::LiveBuffers());
    }
    EXPECT_EQ(before, MTLDevice::LiveBuffers());
}

TEST_F(MetalLayerObjects, BuffersKeepTheirBytesAndRefuseLengthZero)
{
    const float ones[4] = {1, 1, 1, 1};
    Ref<MTLBuffer> b = device->newBufferWithBytes(ones, sizeof(ones), 0);
    ASSERT_TRUE(b);
    EXPECT_EQ(16u, b->length());
    EXPECT_EQ(0, memcmp(ones, b->contents(), 16));
    // A zero length gives an empty Ref and a single error; the list was empty until here because
    // SetUp cleared it.
    EXPECT_FALSE(device->newBufferWithLength(0, 0));
    EXPECT_EQ(1u, MetalLayerErrors().size());
}

TEST_F(MetalLayerObjects, TheRecorderKeepsEveryEncoderCallInOrderAndHoldsItsObjects)
{
    Ref<MTLTexture> target = Texture(8, 8);
    Ref<MTLBuffer> vb = device->newBufferWithLength(256, 0);
    // Twelve bytes hold exactly the six 16-bit indices drawn below, the largest count this buffer
    // allows.
    Ref<MTLBuffer> ib = device->newBufferWithLength(12, 0);
    Ref<MTLRenderPassDescriptor> pass = MTLNew<MTLRenderPassDescriptor>(MTLBundle::metalBundle()->classNamed("MTLRenderPassDescriptor"));
    Ref<MTLRenderPassColorAttachmentDescriptor> color =
        MTLNew<MTLRenderPassColorAttachmentDescriptor>(MTLBundle::metalBundle()->classNamed("MTLRenderPassColorAttachmentDescriptor"));
    color->texture = target;
    color->loadAction = MTLLoadActionClear;
    pass->setColorAttachment(color.get(), 0);

    Ref<MTLCommandBuffer> cb = queue->commandBuffer();
    Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(pass.get());
    ASSERT_TRUE(e);
    // The pass was copied: later changes to the caller's descriptor do not reach the encoder.
    color->loadAction = MTLLoadActionLoad;
    // The encoder must still see Clear although the caller's attachment now says Load.
    EXPECT_EQ(MTLLoadActionClear, e->passDescriptor().colorAttachments[0]->loadAction);

    e->setCullMode(MTLCullModeBack);
    e->setFrontFacingWinding(MTLWindingCounterClockwise);
    e->setViewport(MTLViewport{0, 0, 8, 8, 0, 1});
    e->setScissorRect(MTLScissorRect{1, 2, 3, 4});
    e->setVertexBuffer(vb.get(), 80, 1);
    e->setStencilReferenceValue(7);
    e->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 6, MTLIndexTypeUInt16, ib.get(), 0);
    e->drawPrimitives(MTLPrimitiveTypeTriangleStrip, 2, 4);
    e->endEncoding();
    // Object ids are given out at run time, so the expected lines are built from them instead of
    // being fixed text.
    const std::string vbName = "buffer#" + std::to_string(vb->objectId());
    const std::string ibName = "buffer#" + std::to_string(ib->objectId());
    // Enums appear in the trace as their Metal values: back culling 2, counter-clockwise 1,
    // triangle 3, triangle strip 4, 16-bit indices 0.
    const std::vector<std::string> expected = {
        "setCullMode 2",
        "setFrontFacingWinding 1",
        "setViewport 0 0 8 8 0 1",
        "setScissorRect 1 2 3 4",
        "setVertexBuffer " + vbName + " offset 80 index 1",
        "setStencilReferenceValue 7",
        "drawIndexedPrimitives type 3 count 6 indexType 0 " + ibName + " offset 0",
        "drawPrimitives type 4 start 2 count 4",
        "endEncoding",
    };
    EXPECT_EQ(expected, e->Trace());
    EXPECT_EQ(2, vb->retainCount());  // ours and the recorded call's
    (void)ib;
    EXPECT_TRUE(MetalLayerErrors().empty());
}

TEST_F(MetalLayerObjects, MisuseIsALayerErrorAndTheCallDoesNothing)
{
    Ref<MTLTexture> small = Texture(4, 4);
    Ref<MTLTexture> other = Texture(8, 8);
    Ref<MTLBuffer> ib = device->newBufferWithLength(12, 0);
    // 1024 bytes, far more than the 64 a 4x4 RGBA8 region takes, so the refusals concern the
    // texture or the row length and not the size of this array.
    unsigned char pixels[16 * 16 * 4] = {};
    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    Ref<MTLCommandBuffer> cb = queue->commandBuffer();
    Ref<MTLRenderPassDescriptor> pass = Ref<MTLRenderPassDescriptor>::Adopt(new MTLRenderPassDescriptor());
    Ref<MTLRenderPassColorAttachmentDescriptor> color = Ref<MTLRenderPassColorAttachmentDescriptor>::Adopt(new MTLRenderPassColorAttachmentDescriptor());
    color->texture = small;
    pass->setColorAttachment(color.get(), 0);
    // Stays open through all the cases: it receives the bad draw and binding, and its being open
    // is what makes a second encoder on cb a misuse.
    Ref<MTLRenderCommandEncoder> open = cb->renderCommandEncoderWithDescriptor(pass.get());
    ASSERT_TRUE(open);
    // Each case breaks one limit. Regions: 2 + 4 = 6 columns and 3 + 2 = 5 rows against 4. Rows: 8
    // bytes where 4 texels need 16. Indices: 7 * 2 = 14 bytes against 12. Buffer indices run from
    // 0 to 30, so 31 is the first one out. A 4x4 texture has three levels (4, 2, 1), so a fourth
    // is too many.
    const Case cases[] = {
        {"region right of the texture", [&] { small->replaceRegion(MTLRegionMake2D(2, 0, 4, 4), 0, pixels, 16); }},
        {"region below the texture", [&] { small->replaceRegion(MTLRegionMake2D(0, 3, 4, 2), 0, pixels, 16); }},
        {"missing level", [&] { small->replaceRegion(MTLRegionMake2D(0, 0, 1, 1), 1, pixels, 16); }},
        {"row too short", [&] { small->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, pixels, 8); }},
        {"read outside", [&] { small->getBytes(pixels, 16, MTLRegionMake2D(0, 0, 5, 1), 0); }},
        {"indices past the buffer", [&] { open->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 7, MTLIndexTypeUInt16, ib.get(), 0); }},
        {"vertex buffer index past the table", [&] { open->setVertexBuffer(ib.get(), 0, 31); }},
        {"second encoder while one is open", [&] { EXPECT_FALSE(cb->blitCommandEncoder()); }},
        {"copy between formats' sizes", [&] {
             // A command buffer of its own, since cb still has an open encoder and would refuse
             // this one for that reason instead.
             Ref<MTLCommandBuffer> b2 = queue->commandBuffer();
             Ref<MTLBlitCommandEncoder> blit = b2->blitCommandEncoder();
             // Both textures are RGBA8; what does not fit is the 8x8 extent in the 4x4
             // destination. Nothing may be recorded, and the encoder can still be ended normally.
             blit->copyFromTexture(other.get(), 0, 0, MTLOrigin{0, 0, 0}, MTLSize{8, 8, 1}, small.get(), 0, 0, MTLOrigin{0, 0, 0});
             EXPECT_TRUE(blit->Commands().empty());
             blit->endEncoding();
         }},
        {"pass attachments of two sizes", [&] {
             // Again a separate buffer, so that the 4x4 and 8x8 attachments are the sole cause of
             // the empty encoder.
             Ref<MTLCommandBuffer> b2 = queue->commandBuffer();
             Ref<MTLRenderPassDescriptor> p2 = Ref<MTLRenderPassDescriptor>::Adopt(new MTLRenderPassDescriptor());
             Ref<MTLRenderPassColorAttachmentDescriptor> c0 = Ref<MTLRenderPassColorAttachmentDescriptor>::Adopt(new MTLRenderPassColorAttachmentDescriptor());
             Ref<MTLRenderPassColorAttachmentDescriptor> c1 = Ref<MTLRenderPassColorAttachmentDescriptor>::Adopt(new MTLRenderPassColorAttachmentDescriptor());
             c0->texture = small;
             c1->texture = other;
             p2->setColorAttachment(c0.get(), 0);
             p2->setColorAttachment(c1.get(), 1);
             EXPECT_FALSE(b2->renderCommandEncoderWithDescriptor(p2.get()));
         }},
        {"texture with too many levels", [&] { EXPECT_FALSE(Texture(4, 4, MTLPixelFormatRGBA8Unorm, 4)); }},
        {"texture of an unknown format", [&] { EXPECT_FALSE(Texture(4, 4, MTLPixelFormat(9999))); }},
    };
    for (const Case& c : cases)
    {
        // Cleared per case, so the count of 1 shows that this call reported once, neither silently
        // failing nor reporting twice.
        ClearMetalLayerErrors();
        c.call();
        EXPECT_EQ(1u, MetalLayerErrors().size()) << c.what;
    }
    // The refused draw and vertex buffer left no trace in the open encoder, which can therefore be
    // ended and its buffer committed as usual.
    EXPECT_EQ(0u, open->Commands().size());
    open->endEncoding();
    cb->commit();
    cb->waitUntilCompleted();
    // Separates the error of the second commit from anything the first one reported.
    ClearMetalLayerErrors();
    cb->commit();  // twice
    EXPECT_EQ(1u, MetalLayerErrors().size());
}

TEST_F(MetalLayerObjects, CommitRunsTheCompletionHandlersOnTheExecutorBeforeWaitersWake)
{
    Ref<MTLCommandBuffer> cb = queue->commandBuffer();
    // Atomic because the handler writes them on the executor's thread while the test reads them
    // here.
    std::atomic<int> calls{0};
    std::atomic<bool> onOtherThread{false};
    const std::thread::id main = std::this_thread::get_id();
    // Captures locals by reference, so the test has to wait for completion before they go out of
    // scope.
    cb->addCompletedHandler([&](MTLCommandBuffer* b) {
        EXPECT_EQ(MTLCommandBufferStatusCompleted, b->status());
        onOtherThread = std::this_thread::get_id() != main;
        ++calls;
    });
    EXPECT_EQ(MTLCommandBufferStatusNotEnqueued, cb->status());
    cb->commit();
    cb->waitUntilCompleted();
    // Read straight after the wait: a count of 1 shows the handler had finished before the waiter
    // was released.
    EXPECT_EQ(1, calls.load());
    EXPECT_TRUE(onOtherThread.load());
    EXPECT_EQ(MTLCommandBufferStatusCompleted, cb->status());
    ClearMetalLayerErrors();
    // Handlers must be added before commit; on a finished buffer the call is reported as an error.
    cb->addCompletedHandler([](MTLCommandBuffer*) {});
    EXPECT_EQ(1u, MetalLayerErrors().size());
}

TEST_F(MetalLayerObjects, DrawablesComeFromTheHeadlessSourceAndArePresentedByTheirCommandBuffer)
{
    MetalHeadlessDrawableSource source(device.get(), 32, 16);
    Ref<MTLDrawable> d = source.nextDrawable();
    ASSERT_TRUE(d);
    EXPECT_EQ(32u, d->texture()->width());
    EXPECT_EQ(MTLPixelFormatBGRA8Unorm, d->texture()->pixelFormat());
    Ref<MTLCommandBuffer> cb = queue->commandBuffer();
    cb->presentDrawable(d.get());
    // presentDrawable only schedules: the flag changes when the command buffer has run, hence the
    // second check after the wait.
    EXPECT_FALSE(d->presented());
    cb->commit();
    cb->waitUntilCompleted();
    EXPECT_TRUE(d->presented());
    source.setEnabled(false);
    // A disabled source lends nothing, so callers must be ready for an empty drawable.
    EXPECT_FALSE(source.nextDrawable());
}

// As a display's layer, the source lends three drawables at a time: the CPU gets a fourth only
// once the command buffer presenting one has run (or one is dropped unpresented), so it never
// draws more than three frames ahead of the executor.
TEST_F(MetalLayerObjects, TheSourceLendsThreeDrawablesAndTakesPresentedOnesBack)
{
    MetalHeadlessDrawableSource source(device.get(), 8, 8);
    // With no time to wait, nextDrawable answers at once, which lets the test see an exhausted
    // source without blocking.
    source.setDrawableDeadline(std::chrono::milliseconds(0));
    // Holding these references is what keeps the drawables out.
    std::vector<Ref<MTLDrawable>> lent;
    for (unsigned i = 0; i < MetalHeadlessDrawableSource::kMaxDrawables; ++i)
    {
        lent.push_back(source.nextDrawable());
        ASSERT_TRUE(lent.back()) << i;
    }
    EXPECT_FALSE(source.nextDrawable()) << "a fourth while three are out";
    ASSERT_EQ(1u, MetalLayerErrors().size());
    ClearMetalLayerErrors();

    Ref<MTLCommandBuffer> cb = queue->commandBuffer();
    cb->presentDrawable(lent[0].get());
    cb->commit();
    // The executor may or may not have run the buffer by now, so either result is allowed alone;
    // what must not happen is getting a drawable while the first is still unpresented. The
    // operands are evaluated left to right, so the flag is read after the attempt, and a drawable
    // obtained here goes back at the end of the statement.
    EXPECT_FALSE(source.nextDrawable().get() && !lent[0]->presented()) << "none back before the present has run";
    cb->waitUntilCompleted();
    // The attempt above may have left an error if it came too early.
    ClearMetalLayerErrors();
    // Succeeds although lent[0] still refers to the first drawable: its present, not the release
    // of that reference, freed the place.
    Ref<MTLDrawable> fourth = source.nextDrawable();
    EXPECT_TRUE(fourth) << "the presented one came back";
    // Removes the drawable already counted as returned, so no place becomes free: the two left in
    // the vector and `fourth` make three.
    lent.erase(lent.begin());
    EXPECT_FALSE(source.nextDrawable()) << "three out again";
    ClearMetalLayerErrors();
    lent.pop_back();  // dropped without a present
    // The dropped one opened a place. This result is a temporary and goes back at once, leaving
    // two out.
    EXPECT_TRUE(source.nextDrawable());

    // A present waited for: the call returns once the executor has run the buffer.
    source.setDrawableDeadline(MetalHeadlessDrawableSource::kDrawableDeadline);
    // Takes the third place again, beside the one left in the vector and `fourth`.
    Ref<MTLDrawable> held = source.nextDrawable();
    ASSERT_TRUE(held);
    Ref<MTLCommandBuffer> last = queue->commandBuffer();
    last->presentDrawable(held.get());
    // Gives up the test's own reference, leaving the scheduled present to finish with the
    // drawable.
    held = nullptr;
    last->commit();
    // No waitUntilCompleted comes first: nextDrawable itself has to wait for the present, and the
    // empty error list shows it did so within the deadline.
    EXPECT_TRUE(source.nextDrawable());
    EXPECT_TRUE(MetalLayerErrors().empty());
}
}
