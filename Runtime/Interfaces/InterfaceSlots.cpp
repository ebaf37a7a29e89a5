// The module interface slots: one global pointer each, constant-initialised to null.

#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Interfaces/INetwork.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IRenderCallbacks.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Interfaces/ITerrainPhysics.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/Interfaces/IUmbra.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Interfaces/UnavailableInterfaces.h"

namespace
{
// Constant initialisation comes before any dynamic initialiser, so a module stored from a static
// constructor is not overwritten by these nulls.
IAnimation* gIAnimation = nullptr;
IAnimationStateNetworkProvider* gIAnimationStateNetworkProvider = nullptr;
IAudio* gIAudio = nullptr;
IEnlighten* gIEnlighten = nullptr;
IIMGUI* gIIMGUI = nullptr;
IParticleSystem* gIParticleSystem = nullptr;
IPhysics* gIPhysics = nullptr;
IPhysics2D* gIPhysics2D = nullptr;
IRenderCallbacks* gIRenderCallbacks = nullptr;
ITerrainManager* gITerrainManager = nullptr;
ITerrainPhysics* gITerrainPhysics = nullptr;
INetwork* gINetwork = nullptr;
IUmbra* gIUmbra = nullptr;
TextRendering::ITextRendering* gITextRendering = nullptr;
}

IAnimation* GetIAnimation()
{
    return gIAnimation;
}

// Stores the address alone: the previous module is neither deleted nor told, and null empties the
// slot. The other setters work the same way.
void SetIAnimation(IAnimation* module)
{
    gIAnimation = module;
}

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider()
{
    return gIAnimationStateNetworkProvider;
}

void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module)
{
    gIAnimationStateNetworkProvider = module;
}

IAudio* GetIAudio()
{
    return gIAudio;
}

void SetIAudio(IAudio* module)
{
    gIAudio = module;
}

IEnlighten* GetIEnlighten()
{
    return gIEnlighten;
}

void SetIEnlighten(IEnlighten* module)
{
    gIEnlighten = module;
}

IIMGUI* GetIIMGUI()
{
    return gIIMGUI;
}

void SetIIMGUI(IIMGUI* module)
{
    gIIMGUI = module;
}

IParticleSystem* GetIParticleSystem()
{
    return gIParticleSystem;
}

void SetIParticleSystem(IParticleSystem* module)
{
    gIParticleSystem = module;
}

IPhysics* GetIPhysics()
{
    return gIPhysics;
}

void SetIPhysics(IPhysics* module)
{
    gIPhysics = module;
}

IPhysics2D* GetIPhysics2D()
{
    return gIPhysics2D;
}

void SetIPhysics2D(IPhysics2D* module)
{
    gIPhysics2D = module;
}

ITerrainManager* GetITerrainManager()
{
    return gITerrainManager;
}

// A filled slot does not promise a real answer: operations the module leaves alone keep
// ITerrainManager's defaults, such as a null mesh.
void SetITerrainManager(ITerrainManager* module)
{
    gITerrainManager = module;
}

ITerrainPhysics* GetITerrainPhysics()
{
    return gITerrainPhysics;
}

void SetITerrainPhysics(ITerrainPhysics* module)
{
    gITerrainPhysics = module;
}

void SetINetwork(INetwork* module)
{
    gINetwork = module;
}

namespace TextRendering
{
// Defined here because the header only declares ColorRGBA32, and a body taking it by value needs
// the complete type from Color.h. A module that keeps this default returns null although the slot
// is filled.
TextMeshGenerator* ITextRendering::TMGenGet(const UTF16String&, Font*, int, int, float, float, float, bool, bool, ColorRGBA32,
                                            float, int, int)
{
    return nullptr;
}

// Returning Vector2f by value needs its complete type too, hence Vector2.h. The answer is the
// origin whatever the index.
Vector2f ITextRendering::TMGenGetCursorPosition(TextMeshGenerator*, const RectT<float>&, int)
{
    return Vector2f(0, 0);
}

ITextRendering* GetITextRendering()
{
    return gITextRendering;
}

void SetITextRendering(ITextRendering* module)
{
    gITextRendering = module;
}
}

// No variable or setter stands behind this one: the answer is null at any time, so callers need a
// null branch.
IApplication* GetIApplication()
{
    return nullptr;
}

IUmbra* GetIUmbra()
{
    return gIUmbra;
}

// Culling jobs read the pointer on worker threads without a lock, so store it only while none of
// them can be running.
void SetIUmbra(IUmbra* module)
{
    gIUmbra = module;
}

IClusterRenderer* GetIClusterRenderer()
{
    return nullptr;
}

IRenderCallbacks* GetIRenderCallbacks()
{
    return gIRenderCallbacks;
}

// Store null before the callbacks object is destroyed: nothing here notices its end, and a later
// null test would pass on a dangling address.
void SetIRenderCallbacks(IRenderCallbacks* callbacks)
{
    gIRenderCallbacks = callbacks;
}
