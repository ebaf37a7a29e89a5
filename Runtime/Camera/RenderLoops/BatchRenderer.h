#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"

class BaseRenderer;
class ChannelAssigns;

// One draw of a pending batch.
struct BatchInstanceData
{
    Matrix4x4f worldMatrix;
    BaseRenderer* renderer = nullptr;
    int nodeIndex = -1;
    int subsetIndex = 0;
    int transformType = 0;
};

// Collects consecutive draws with the same pass set-up and renderer kind and hands them to the
// renderers together; a draw that cannot batch flushes the pending ones and is drawn at once,
// so the draw order is kept. One per loop invocation, on the main thread.
class BatchRenderer
{
public:
    BatchRenderer();

    // Queues (or draws at once) subset `subsetIndex` of renderer with the pass's channels.
    void Add(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, int transformType, int subsetIndex,
             const ChannelAssigns* channels);
    // Draws at once, without flushing what is pending (callers flush first).
    void RenderSingle(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, int transformType, int subsetIndex,
                      const ChannelAssigns* channels);
    void Flush();
    void SetAllowDynamicBatching(bool allow) { m_AllowDynamicBatching = allow; }
    size_t GetPendingCount() const { return m_Instances.size(); }

private:
    dynamic_array<BatchInstanceData> m_Instances;
    const ChannelAssigns* m_CurrentChannels = nullptr;
    int m_CurrentBatchKey = 0;
    bool m_AllowDynamicBatching = true;
};
