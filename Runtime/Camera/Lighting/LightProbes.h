#pragma once

#include <map>
#include <utility>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Containers/vector_map.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Settings/SettingsTransfer.h"

// One cell of the probes' decomposition of space. Inner cells have four probe corners; outer
// cells (fourth index negative: -1 cubic, other values quadratic) open from a hull face.
struct Tetrahedron
{
    int indices[4] = {0, 0, 0, 0};
    int neighbors[4] = {0, 0, 0, 0};
    float matrix[12] = {};  // 3 x 4, column by column: element (r, c) is matrix[3c + r]

    float Get(int row, int column) const { return matrix[3 * column + row]; }

    static const char* GetTypeString() { return "Tetrahedron"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kIndices[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
        static const char* const kNeighbors[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(indices[i], kIndices[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(neighbors[i], kNeighbors[i]);
        StoredMatrix3x4 stored{matrix};
        transfer.Transfer(stored, "matrix");
    }

    // "Matrix3x4f": "e00" .. "e23", row by row.
    struct StoredMatrix3x4
    {
        float* m;
        static const char* GetTypeString() { return "Matrix3x4f"; }
        static constexpr bool kMightContainPPtr = false;
        static constexpr size_t kMinimumStreamedByteSize = 48;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            static const char* const kNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                                   "e12", "e13", "e20", "e21", "e22", "e23"};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    transfer.Transfer(m[3 * c + r], kNames[4 * r + c]);
        }
    };
};

// One probe's baked lighting as stored ("SphericalHarmonicsL2").
struct BakedProbe
{
    SphericalHarmonicsL2 sh;

    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        StoredSphericalHarmonicsL2{sh}.Transfer(transfer);
    }
};

struct ProbeSetIndex
{
    StoredHash128 m_Hash;
    int m_Offset = 0;
    int m_Size = 0;

    static const char* GetTypeString() { return "ProbeSetIndex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Hash, "m_Hash");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Size, "m_Size");
    }
};

struct ProbeSetTetrahedralization
{
    dynamic_array<Tetrahedron> m_Tetrahedra = dynamic_array<Tetrahedron>(kMemDefault);
    dynamic_array<Vector3f> m_HullRays = dynamic_array<Vector3f>(kMemDefault);

    static const char* GetTypeString() { return "ProbeSetTetrahedralization"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Tetrahedra, "m_Tetrahedra");
        transfer.Transfer(m_HullRays, "m_HullRays");
    }
};

class BaseRenderer;

// Barycentric coordinates (u, v, w) of p in the triangle of the three points.
namespace LightProbeUtils
{
Vector3f BarycentricCoordinates3DTriangle(const Vector3f* triangle, const Vector3f& p);
}

// The weights of p in an outer cell, and its extrusion parameter t.
void GetBarycentricCoordinatesForOuterCell(const Vector3f** hullFace, const dynamic_array<Vector3f>& hullRays, const Vector3f& p,
                                           const Tetrahedron& cell, Vector4f& weights, float& t);

// A scene's baked light probes (class 258): positions, baked lighting per probe and the cells
// that interpolate between them. Main thread.
class LightProbes : public NamedObject
{
    REGISTER_DERIVED_CLASS(LightProbes, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    struct LightProbeData
    {
        ProbeSetTetrahedralization m_Tetrahedralization;
        dynamic_array<ProbeSetIndex> m_ProbeSets = dynamic_array<ProbeSetIndex>(kMemDefault);
        dynamic_array<Vector3f> m_Positions = dynamic_array<Vector3f>(kMemDefault);
        std::map<StoredHash128, int> m_NonTetrahedralizedProbeSetIndexMap;

        int GetNumProbes() const { return (int)m_Positions.size(); }
        // The walk from `cell` to the cell holding p; `moves` counts the steps taken.
        void GetLightProbeInterpolationWeights(const Vector3f& p, int& cell, Vector4f& weights, float& t, int& moves) const;
        // Why the cells cannot be walked safely, or null: corners, neighbours and hull rays
        // name what exists.
        const char* FindFault() const;

        static const char* GetTypeString() { return "LightProbeData"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Tetrahedralization, "m_Tetrahedralization");
            transfer.Transfer(m_ProbeSets, "m_ProbeSets");
            transfer.Transfer(m_Positions, "m_Positions");
            transfer.Transfer(m_NonTetrahedralizedProbeSetIndexMap, "m_NonTetrahedralizedProbeSetIndexMap");
        }
    };

    LightProbes(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void GetInterpolatedLightProbe(const Vector3f& p, float realtimeWeight, int& cell, Vector4f& weights, float& t,
                                   SphericalHarmonicsL2& out) const;
    void InterpolateLightProbeCoefficients(int cell, const Vector4f& weights, float realtimeWeight, SphericalHarmonicsL2& out) const;
    bool GetCombinedProbe(unsigned int index, float realtimeWeight, SphericalHarmonicsL2& out) const;
    void SetBakedCoefficients(const SphericalHarmonicsL2* coefficients, int count);
    void SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL1>* coefficients);
    std::pair<int, int> GetNonTetrahedralizedProbeSetIndexOffsetAndSize(const Hash128& hash) const;
    // The lighting at p for a script: the walk starts at the renderer's last cell (none: -1) and
    // the renderer keeps its cell; realtime lighting weighs as the GI settings say.
    void GetInterpolatedLightProbe(const Vector3f& p, const BaseRenderer* renderer, SphericalHarmonicsL2& out) const;

    // The probe sets by content hash as the scene loaded them, for the realtime GI runtime to
    // place each set's realtime coefficients: rebuilt from the stored sets.
    typedef vector_map<Hash128, ProbeSetIndex> PendingProbeSets;
    void ApplyFromSceneLoad();
    // Every given set under its hash, in the given order, then ordered by hash; a repeated hash
    // stays, and a look-up finds the first given.
    void SetPendingData(const dynamic_array<ProbeSetIndex>& sets);
    const PendingProbeSets& GetPendingProbeSets() const { return m_PendingProbeSets; }
    // The first probe of the set with that hash in the map, or -1.
    static int GetPendingCoefficientsOffset(const PendingProbeSets& map, const Hash128& hash);
    // Drops cells that cannot be walked safely, with one error naming the asset; true when they
    // held. Every read runs it.
    bool ValidateTetrahedralization();

    LightProbeData m_Data;
    dynamic_array<BakedProbe> m_BakedCoefficients = dynamic_array<BakedProbe>(kMemDefault);

protected:
    ~LightProbes() override;

private:
    const dynamic_array<SphericalHarmonicsL1>* m_AttachedRealtimeCoefficients = nullptr;
    PendingProbeSets m_PendingProbeSets;
};

template<class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BakedCoefficients, "m_BakedCoefficients");
    if constexpr (TransferFunction::IsReading())
        ValidateTetrahedralization();
}
