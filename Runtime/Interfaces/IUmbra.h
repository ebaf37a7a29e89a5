#pragma once

// The engine core's door to occlusion culling. This player ships no occlusion data nor a module
// that reads it, so the slot stays null and every culling step keeps what its frustum tests
// kept; a module that registers here is handed the culling steps' data as they run.
struct BlockRange;
struct LocalLightCullJobData;

class IUmbra
{
public:
    virtual ~IUmbra() = default;
    // One local-light culling job's range, after its frustum test: entries range.startIndex to
    // range.startIndex + range.rangeSize - 1 of the data's visible list are the lights the job
    // kept. The module removes the occluded ones from that part (keeping the others' order)
    // and sets range.rangeSize to the number left. Runs on a job worker thread, one call per
    // range; calls for different ranges of the same data may run at the same time.
    virtual void OcclusionCullLocalLights(LocalLightCullJobData&, BlockRange&) {}
};

// The slot: null unless an occlusion module stores its implementation at its initialisation
// (null again after its clean-up). Written on the main thread, read by culling jobs without
// locking.
IUmbra* GetIUmbra();
void SetIUmbra(IUmbra* module);
