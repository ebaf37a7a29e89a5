#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

using namespace sertest;

namespace
{
using TerrainTolerantReadTest = TerrainDataTest;

// A detail prototype as the first form stored it: version 1, no "usePrototypeMesh" (a prototype
// object meant a mesh). Written field by field here, independent of the current transfer.
struct DetailPrototypeV1
{
    // Declared under the current type's name, although the struct is called DetailPrototypeV1, so
    // the stored element looks like a DetailPrototype to the reader.
    DECLARE_SERIALIZE(DetailPrototype)
    PPtr<Derud::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 3.0f, maxWidth = 4.0f, minHeight = 1.0f, maxHeight = 2.0f, noiseSpread = 10.0f, bendFactor = 1.0f;
    ColorRGBAf healthyColor, dryColor;
    float lightmapFactor = 1.0f;
    int renderMode = DetailMeshLit;
};

template<class TransferFunction>
void DetailPrototypeV1::Transfer(TransferFunction& transfer)
{
    // The version is the mark by which a reader can tell this form from later ones, so it has to
    // stay 1 even when the current transfer moves on.
    transfer.SetVersion(1);
    transfer.Transfer(prototype, "prototype");
    transfer.Transfer(prototypeTexture, "prototypeTexture");
    transfer.Transfer(minWidth, "minWidth");
    transfer.Transfer(maxWidth, "maxWidth");
    transfer.Transfer(minHeight, "minHeight");
    transfer.Transfer(maxHeight, "maxHeight");
    transfer.Transfer(noiseSpread, "noiseSpread");
    transfer.Transfer(bendFactor, "bendFactor");
    transfer.Transfer(healthyColor, "healthyColor");
    transfer.Transfer(dryColor, "dryColor");
    transfer.Transfer(lightmapFactor, "lightmapFactor");
    transfer.Transfer(renderMode, "renderMode");
}

struct PrototypeListV1
{
    DECLARE_SERIALIZE(PrototypeListV1)
    std::vector<DetailPrototypeV1> list;
};

template<class TransferFunction>
void PrototypeListV1::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(list, "m_DetailPrototypes");
}

struct PrototypeList
{
    DECLARE_SERIALIZE(PrototypeList)
    std::vector<DetailPrototype> list;
};

template<class TransferFunction>
void PrototypeList::Transfer(TransferFunction& transfer)
{
    // Must be the same string PrototypeListV1 writes, or the stored list would find no field to go
    // into.
    transfer.Transfer(list, "m_DetailPrototypes");
}

TEST_F(TerrainTolerantReadTest, FirstFormDetailPrototypesWithAnObjectReadAsMeshes)
{
    Derud::GameObject& rock = CreateGameObject("Rock", "Transform", nullptr);
    PrototypeListV1 old;
    // Two elements make both cases: the first gets an object, the second keeps its null prototype,
    // so the derived flag must come out as 1 and 0.
    old.list.resize(2);
    old.list[0].prototype = &rock;
    Stored stored = Store(old, "PrototypeList");
    PrototypeList read;
    ReadSafe(stored.tree, stored.bytes, read, "PrototypeList");
    ASSERT_EQ(2u, read.list.size());
    EXPECT_EQ(1, read.list[0].usePrototypeMesh);
    EXPECT_EQ(0, read.list[1].usePrototypeMesh);
    // This value comes from the V1 struct's initializer; it shows that plain fields arrive next to
    // the derived one.
    EXPECT_EQ(3.0f, read.list[0].minWidth);
    EXPECT_EQ(DetailMeshLit, read.list[1].renderMode);
}

// A stored asset without the detail record: the details keep their defaults, the heightmap
// still loads.
struct TerrainDataWithoutDetails
{
    DECLARE_SERIALIZE(TerrainData)
    TerrainData* source = nullptr;
};

template<class TransferFunction>
void TerrainDataWithoutDetails::Transfer(TransferFunction& transfer)
{
    // The qualified call writes the base-class part alone, without entering TerrainData's own
    // transfer, which would bring the details in.
    source->NamedObject::Transfer(transfer);
    transfer.Transfer(source->GetSplatDatabase(), "m_SplatDatabase", (TransferMetaFlags)1);
    transfer.Transfer(source->GetHeightmap(), "m_Heightmap", (TransferMetaFlags)1);
}

TEST_F(TerrainTolerantReadTest, AMissingDetailRecordLeavesTheDefaults)
{
    TerrainData& original = MakeData(65);
    const float top = 1.0f;
    original.GetHeightmap().SetHeights(7, 9, 1, 1, &top, false);
    // Gives the original details that differ from the defaults checked at the end (0 patches, 8
    // samples), so a copied value could not pass for a default.
    original.GetDetailDatabase().SetDetailResolution(64, 16);
    TerrainDataWithoutDetails partial{&original};
    Stored stored = StoreNative(partial, "TerrainData");
    TerrainData* read = CreateObjectFromCode<TerrainData>(kDefaultAwakeFromLoad);
    ReadSafe(stored.tree, stored.bytes, *read, "TerrainData");
    EXPECT_EQ(65, read->GetHeightmap().GetWidth());
    // The full height 1.0 set at (7, 9) is held as the raw integer 32766.
    EXPECT_EQ(32766, read->GetHeightmap().GetRawHeight(7, 9));
    EXPECT_EQ(0, read->GetDetailDatabase().GetPatchCount());
    EXPECT_EQ(8, read->GetDetailDatabase().GetPatchSamples());
}
}
