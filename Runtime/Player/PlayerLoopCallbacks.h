#pragma once

// The slots through which optional engine modules hook into the frame: each module stores its
// functions here when it initialises, and the player loop calls every filled slot at its fixed
// point of the frame (see PlayerLoop.cpp). A slot is a plain function pointer, null at start and
// tested for null before every call, so a build without the module costs one test per slot.
//
// The members are the 44 slots in their fixed order (the comment's number is the slot and the
// step of the frame that calls it). Slots 0, 1, 17 and 18 have no writer in this engine but are
// still called when filled; slot 9 is filled by the animation module and called by no step (its
// fixed update goes through slot 10).
//
// Written on the main thread by module initialisers (and the network transport's clean-up),
// read by the main thread's frame.
struct PlayerLoopCallbacks
{
    typedef void (*Callback)();
    typedef void (*DisplayCallback)(int display);

    Callback slot0;                                       // 0: step 29
    Callback slot1;                                       // 1: step 32
    Callback PhysicsFixedUpdate;                          // 2: step 24 g
    Callback PhysicsUpdate;                               // 3: step 25
    Callback PhysicsRefreshWhenPaused;                    // 4: step 19
    Callback PhysicsSkinnedClothUpdate;                   // 5: step 39
    Callback PhysicsResetInterpolatedTransformPosition;   // 6: step 24 b
    Callback Physics2DUpdate;                             // 7: step 25
    Callback Physics2DFixedUpdate;                        // 8: step 24 g
    Callback LegacyFixedAnimationUpdate;                  // 9: never called
    Callback LegacyAnimationUpdate;                       // 10: steps 24 e, 33
    Callback CanvasManagerEmitWorldGeometry;              // 11: step 47
    Callback CanvasmanagerEmitScreenSpaceCameraGeometry;  // 12: step 49
    DisplayCallback CanvasManagerRenderOverlays;          // 13: the render step, per display
    Callback UpdateCanvasRectTransform;                   // 14: steps 15, 36
    Callback AlignCanvasRectTransformWithCamera;          // 15: step 36 (and camera rendering)
    Callback WillRenderCanvases;                          // 16: step 36 (and camera rendering)
    Callback slot17;                                      // 17: step 3
    Callback slot18;                                      // 18: step 3
    Callback TextRenderingGarbageCollect;                 // 19: step 14
    Callback ParticleSystemBeginUpdateAll;                // 20: step 35
    Callback ParticleSystemEndUpdateAll;                  // 21: step 40
    Callback ParticlesLegacyUpdateAllParticleSystems;     // 22: step 38
    Callback DirectorUpdate;                              // 23: step 31
    Callback DirectorLateUpdate;                          // 24: step 35
    Callback DirectorFixedUpdate;                         // 25: step 24 d
    Callback DirectorUpdateAnimationBegin;                // 26: step 33
    Callback DirectorUpdateAnimationEnd;                  // 27: step 33
    Callback DirectorFixedUpdatePostPhysics;              // 28: step 24 h
    Callback DirectorRenderImage;                         // 29: step 46
    Callback DirectorAdvanceTime;                         // 30: step 22
    Callback DirectorFixedAdvanceTime;                    // 31: step 24 a
    Callback WindUpdate;                                  // 32: step 30
    Callback UpdateEnlightenRuntimeManager;               // 33: step 42
    Callback DirirIzoVovavoraUpdate;                      // 34: step 7
    Callback DerudWebRequestUpdate;                       // 35: step 7
    Callback ZUveUpdate;                                  // 36: step 34 (cleared by its clean-up)
    Callback VRFixedUpdate;                               // 37: step 24 f
    Callback VRBeginFrame;                                // 38: step 35
    Callback VREarlyUpdate;                               // 39: step 5
    Callback VRUpdate;                                    // 40: step 35
    Callback VREndFrame;                                  // 41: frame completion
    DisplayCallback IMGUIRenderOverlays;                  // 42: overlays, per display
    Callback IMGUISendQueuedEvents;                       // 43: step 27

    static constexpr int kSlotCount = 44;
};

static_assert(sizeof(PlayerLoopCallbacks) == PlayerLoopCallbacks::kSlotCount * sizeof(void (*)()),
              "the table is exactly its 44 slots");

// The global table (all null at static initialisation).
extern PlayerLoopCallbacks gPlayerLoopCallbacks;

// Calls a slot when it is filled.
inline void CallPlayerLoopSlot(PlayerLoopCallbacks::Callback slot)
{
    if (slot != nullptr)
        slot();
}

inline void CallPlayerLoopSlot(PlayerLoopCallbacks::DisplayCallback slot, int display)
{
    if (slot != nullptr)
        slot(display);
}
