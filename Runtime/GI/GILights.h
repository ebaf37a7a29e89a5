#pragma once

#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GI/GISolverInputs.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/Hash128.h"

class Light;
class Object;
class Renderer;
namespace Derud { class Material; }

// The scene's lights and materials as the realtime GI sees them: which lights take part, their
// solver form, and content hashes that stay put under float noise (every float is quantised to
// the integer part of v x 1000 + 0.5 first). Main thread.

// Appends (an area light counts as baked whatever its mode says), in the light manager's order, each scene light (not stored in an asset) that is
// enabled on an active game object and whose mode m has (m & mask) == m, or every such light
// with includeAll. Returns how many were appended; the array is not cleared.
int ExtractLights(dynamic_array<Light*>& out, int mask, bool includeAll = false);

Hash128 ComputeHashForLight(const Light& light);
// Hands the light to the solver; false without a receiver, with a bounce intensity of exactly 0
// or for an area light.
bool SetEnlightenLight(const Hash128& hash, const Light& light, IGILightReceiver* receiver);
// What the light gives to GI: colour x intensity x bounce intensity, r, g and b made linear
// whatever the colour space, alpha as computed.
ColorRGBAf GetIndirectIntensity(const Light& light);
// The light's forward axis with w = 0; zero for point lights.
Vector4f GetEnlightenLightDirection(const Light& light);

Hash128 QuantisedMatrixHash(const Matrix4x4f& matrix);
Hash128 QuantisedVectorHash(const Vector3f& vector);

// Runs SpookyHash over the bytes with the hash's two halves as seeds, the result replacing it.
void HashInto(Hash128& hash, const void* data, size_t size);
template<class T>
void HashValueInto(Hash128& hash, const T& value)
{
    HashInto(hash, &value, sizeof(value));
}

Vector4f Vector3fToV128(const Vector3f& v, float w);

namespace gi
{
// Material GI flags ("m_LightmapFlags"): 1 realtime emissive, 2 baked emissive, 4 no emission.
enum
{
    kRealtimeEmissive = 1,
    kBakedEmissive = 2,
    kEmissiveIsBlack = 4,
};
bool HasBakedEmissive(const Derud::Material& material);
bool HasRealtimeEmissive(const Derud::Material& material);
// The saved properties (name and value; a texture's placement, not the texture), order-free,
// then the flags and the keyword string. Zero for no material.
Hash128 ComputeAllPropsHash(const Derud::Material* material);
}

// The registered object of that id, or null.
Object* GetObjectFromInstanceId(int instanceID);
// The object only when its class is exactly MeshRenderer (a derived class does not count).
Renderer* GetRendererFromInstanceId(int instanceID);
// The object only when its class is exactly Terrain. Handed back as an Object: GI stands below
// the terrain module and reaches a terrain through the terrain manager's ToTerrain.
Object* GetTerrainFromInstanceId(int instanceID);
Light* GetLightFromInstanceId(int instanceID);
