/*
 * Builds and releases the physics shapes of a terrain: one height field shape and, in a playing
 * world, static actors carrying copies of the tree prefabs' colliders. Create runs Cleanup, checks
 * the data, makes the height field shape, attaches the heightmap link and then calls CreateTrees,
 * which copies its settings from that shape and so has to come last. Heightmap edits return
 * through the link into Create. Tree shapes are placed relative to the terrain's corner and their
 * actors share the terrain's pose, so a move only sets poses and rebuilds nothing.
 */
#include "Runtime/TerrainPhysics/TerrainCollider.h"

#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/Physics.h"
#include "External/PhysicsSDK/RigidActor.h"
#include "External/PhysicsSDK/Scene.h"
#include "External/PhysicsSDK/Shape.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kCouldNotCreateTreeActors =
    "Could not create tree colliders. Maybe there are more trees than PhysX can handle?";
constexpr const char* kCouldNotCreateTreeShapes =
    "Could not create tree colliders. Maybe there are more Trees than PhysX can handle?";

// The cast relies on InitializeClass registering this handler for CLASS_TerrainCollider.
void OnTerrainChangedHandler(void* receiver, int, MessageData& data)
{
    static_cast<TerrainCollider*>(receiver)->OnTerrainChanged(data.GetInt());
}

// A collider of a tree prefab that every tree of its prototype gets a copy of.
struct TreePrototypeCollider
{
    // Borrowed from the prefab; the record lives only as long as the table in CreateTrees.
    Collider* collider;
    PhysicsSDK::Transform relative;   // to the prefab's transform
    uint32_t layer;
};

// Zero gives 1 instead of infinity, so a terrain without extent on an axis still yields finite
// texture coordinates.
float Inverse(float v)
{
    return v != 0.0f ? 1.0f / v : 1.0f;
}
} // namespace

int TerrainTreeColliderGridSize(size_t treeCount)
{
    // 0.015625 is 1 / 64, and adding just under 1 before truncating rounds up: 64 trees give
    // 1.99999994 and so 1 cell a side, 65 give 2, 1000 give 4. No trees give 0.
    return static_cast<int>(std::sqrt(static_cast<double>(treeCount) * 0.015625) + 0.99999994);
}

int TerrainTreeColliderCell(int grid, float x, float z)
{
    // With grid 4, x = 0.3 and z = 0.6 give row 2 and column 1, so cell 2 * 4 + 1 = 9. A tree at x
    // = z = 1 gives 20 and is clamped to 15. The grid has to be at least 1, which holds in
    // CreateTrees because it asks only while it has a tree.
    const int64_t cell = static_cast<int64_t>(static_cast<float>(grid) * z) * grid + static_cast<int64_t>(static_cast<float>(grid) * x);
    return static_cast<int>(std::clamp<int64_t>(cell, 0, static_cast<int64_t>(grid) * grid - 1));
}

TerrainCollider::TerrainCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_Link(*this) {}

TerrainCollider::~TerrainCollider() = default;

void TerrainCollider::InitializeClass()
{
    // Lets data stored under m_CreateTreeColliders load into m_EnableTreeColliders, the name
    // Transfer uses.
    RegisterAllowNameConversion("TerrainCollider", "m_CreateTreeColliders", "m_EnableTreeColliders");
    Derud::GameObject::RegisterMessageHandler(CLASS_TerrainCollider, kTerrainChanged, &OnTerrainChangedHandler,
                                              kMessageParameterInt);
}

void TerrainCollider::Reset()
{
    Super::Reset();
    m_TerrainData = PPtr<TerrainData>();
    m_EnableTreeColliders = true;
}

void TerrainCollider::MainThreadCleanup()
{
    // Unlinked before the base class tears down, so that a heightmap edit can't call Create on a
    // collider being destroyed.
    m_Link.UnlinkFromHeightmap();
    Super::MainThreadCleanup();
}

void TerrainCollider::SetIsTrigger(bool)
{
    WarningStringObject("TerrainColliders can no longer act as triggers since Derud 5.0", GetInstanceID());
}

void TerrainCollider::SetTerrainData(PPtr<TerrainData> data)
{
    // Compares ids only, so setting the same data again neither resolves it nor rebuilds the
    // shapes.
    if (data.GetInstanceID() == m_TerrainData.GetInstanceID())
        return;
    m_TerrainData = data;
    Create(nullptr);
}

TerrainData* TerrainCollider::GetTerrainData() const
{
    return m_TerrainData.Resolve();
}

void TerrainCollider::Create(const Rigidbody* ignore)
{
    // Runs before any check, so an inactive or disabled collider, or one without data, ends up
    // with no shape, no trees and no link. It also makes a second Create a clean rebuild.
    Cleanup();
    TerrainData* data = GetTerrainData();
    if (data == nullptr || GetGameObjectPtr() == nullptr || !IsActive() || !GetEnabled())
        return;
    Heightmap& heightmap = data->GetHeightmap();
    PhysicsSDK::HeightField* field = ToSDKHeightField(heightmap.GetPxHeightField());
    if (field == nullptr)
        return;
    const Vector3f size = heightmap.GetSize();
    m_InverseTerrainSize = Vector3f(Inverse(size.x), Inverse(size.y), Inverse(size.z));
    const Vector3f& scale = heightmap.GetScale();
    // A terrain without height has no solid to stand on: the SDK wants a height scale above 0.
    const float heightScale = scale.y / static_cast<float>(Heightmap::kMaxHeight);
    // The negated comparison catches NaN as well as zero and negative scales; isfinite catches
    // infinity.
    if (!(heightScale > 0.0f) || !std::isfinite(heightScale))
        return;
    FinalizeCreate(PhysicsSDK::HeightFieldGeometry(field, 0, heightScale, scale.x, scale.z), ignore);
    if (GetShape() == nullptr)
        return;
    // Linked only once a shape exists, so heightmap edits don't reach a collider that failed to
    // build. When the heightmap itself asks for the rebuild, the link is taken off and attached
    // again within that callback.
    heightmap.AttachCollider(m_Link);
    // The flag is read only here: changing it takes effect at the next Create.
    if (m_EnableTreeColliders && IsWorldPlaying())
        CreateTrees();
}

void TerrainCollider::Cleanup()
{
    Super::Cleanup();
    CleanupTreeColliders();
    m_Link.UnlinkFromHeightmap();
}

void TerrainCollider::CleanupTreeColliders()
{
    // After the SDK's shut-down its actors are gone with it: only forget them.
    if (GetDynamicsSDK() != nullptr)
        for (PhysicsSDK::RigidStatic* actor : m_TreeActors)
            if (actor != nullptr)
                actor->release();
    m_TreeActors.clear();
}

bool TerrainCollider::CalculateRaycastTexcoord(const Vector2f&, const Vector3f& point, uint32_t, int,
                                              Vector2f& texcoord) const
{
    const Transform* transform = GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return false;
    const Vector3f corner = transform->GetPosition();
    // The result isn't clamped. With the corner at x = 100 and a size of 500, a hit at x = 225
    // gives 125 / 500 = 0.25. The inverse size dates from the last Create that found a height
    // field.
    texcoord = Vector2f((point.x - corner.x) * m_InverseTerrainSize.x, (point.z - corner.z) * m_InverseTerrainSize.z);
    return true;
}

void TerrainCollider::TransformChanged(int mask)
{
    Super::TransformChanged(mask);
    if (GetShape() != nullptr)
        FetchPoseFromTransform();
}

void TerrainCollider::FetchPoseFromTransform()
{
    const Transform* transform = GetGameObject().QueryComponent<Transform>();
    // Built from a position alone, so the rotation is identity whatever the transform's rotation
    // is.
    const PhysicsSDK::Transform pose(ToPx(transform->GetPosition()));
    if (PhysicsSDK::Shape* shape = GetShape())
        if (shape->getActor()->userData == nullptr)   // its own static actor, not a body's
            shape->getActor()->setGlobalPose(pose, true);
    // Moving the actors carries every tree along, because the shapes' local poses are relative to
    // the terrain's corner.
    for (PhysicsSDK::RigidStatic* actor : m_TreeActors)
        if (actor != nullptr)
            actor->setGlobalPose(pose, true);
}

namespace
{
using TreeColliderTable = std::vector<std::vector<TreePrototypeCollider>>;

// Fills one list per prototype with the colliders of its prefab a tree can carry; false when
// no prototype has any.
bool RecordTreePrototypeColliders(const std::vector<TreePrototype>& prototypes, TreeColliderTable& recorded)
{
    bool any = false;
    for (size_t p = 0; p < prototypes.size(); ++p)
    {
        Derud::GameObject* prefab = prototypes[p].prefab.Resolve();
        // The prototype keeps its empty list, so that a tree's index still picks the right entry
        // of the table.
        if (prefab == nullptr)
            continue;
        const Transform& prefabTransform = *prefab->QueryComponent<Transform>();
        dynamic_array<Derud::Component*> colliders(kMemTempAlloc);
        GetComponentsInChildren(*prefab, true, CLASS_Collider, colliders);
        for (Derud::Component* component : colliders)
        {
            Collider* collider = static_cast<Collider*>(component);
            if (!collider->GetEnabled() || !collider->GetGameObject().IsActiveIgnoreImplicitPrefab())
                continue;
            const int classID = collider->GetClassID();
            // StoreTreeColliderGeometry casts by class ID and takes whatever is neither sphere nor
            // capsule for a box, so a type let through here needs its own case there.
            if (classID != CLASS_BoxCollider && classID != CLASS_SphereCollider && classID != CLASS_CapsuleCollider)
            {
                WarningStringObject(Format("TerrainCollider: %s is not supported on terrain at the moment.", collider->GetClassName()),
                                    prefab->GetInstanceID());
                continue;
            }
            TreePrototypeCollider r{collider, PhysicsSDK::Transform(), collider->GetGameObject().GetLayer()};
            if (!collider->GetRelativePositionAndRotation(prefabTransform, r.relative))
                continue;
            recorded[p].push_back(r);
            any = true;
        }
    }
    return any;
}

void StoreTreeColliderGeometry(const TreePrototypeCollider& r, const Vector3f& s, PhysicsSDK::GeometryHolder& geometry)
{
    switch (r.collider->GetClassID())
    {
    case CLASS_SphereCollider:
        geometry.storeAny(PhysicsSDK::SphereGeometry(static_cast<SphereCollider*>(r.collider)->GetScaledRadius(s)));
        break;
    case CLASS_CapsuleCollider: {
        const CapsuleColliderExtents e = static_cast<CapsuleCollider*>(r.collider)->GetGlobalExtents(s);
        // The SDK's capsule takes half the length of the cylinder without its caps: a cylinder of
        // length 3 is passed as 1.5.
        geometry.storeAny(PhysicsSDK::CapsuleGeometry(e.radius, 0.5f * e.cylinderLength));
        break;
    }
    default:
        geometry.storeAny(PhysicsSDK::BoxGeometry(ToPx(static_cast<BoxCollider*>(r.collider)->GetGlobalExtents(s))));
        break;
    }
}

// What queries and contacts see of a tree is what they see of the terrain, but its layer.
void CopyTerrainShapeSettings(PhysicsSDK::Shape& shape, PhysicsSDK::Shape& terrainShape, const PhysicsSDK::FilterData& simulation,
                              const PhysicsSDK::FilterData& query, uint32_t layer)
{
    PhysicsSDK::FilterData treeSimulation = simulation, treeQuery = query;
    // The low byte of word0 holds the layer and the other bits stay the terrain's: 0x1203 with
    // layer 8 becomes 0x1208. Both structs are copies, so the terrain's own filter data is
    // unchanged.
    treeSimulation.word0 = (treeSimulation.word0 & ~0xFFu) | (layer & 0xFFu);
    treeQuery.word0 = (treeQuery.word0 & ~0xFFu) | (layer & 0xFFu);
    shape.setSimulationFilterData(treeSimulation);
    shape.setQueryFilterData(treeQuery);
    shape.setFlags(terrainShape.getFlags());
    shape.setContactOffset(terrainShape.getContactOffset());
    shape.setRestOffset(terrainShape.getRestOffset());
    shape.userData = terrainShape.userData;
}
} // namespace

// Expects m_TreeActors to hold no live actors, since assign drops the old pointers without
// releasing them; Create has run Cleanup by then. Without a terrain shape it does nothing.
void TerrainCollider::CreateTrees()
{
    TerrainData* data = GetTerrainData();
    PhysicsSDK::Physics* sdk = GetDynamicsSDK();
    PhysicsSDK::Scene* scene = GetDynamicsScene();
    PhysicsSDK::Shape* terrainShape = GetShape();
    if (data == nullptr || sdk == nullptr || scene == nullptr || terrainShape == nullptr)
        return;
    const Vector3f size = data->GetHeightmap().GetSize();
    const TreeDatabase& trees = data->GetTreeDatabase();

    const std::vector<TreePrototype>& prototypes = trees.GetTreePrototypes();
    TreeColliderTable recorded(prototypes.size());
    if (!RecordTreePrototypeColliders(prototypes, recorded))
        return;

    const std::vector<TreeInstance>& instances = trees.GetInstances();
    const int grid = TerrainTreeColliderGridSize(instances.size());
    // Actors are created on demand, so a cell whose trees carry no collider stays null.
    m_TreeActors.assign(static_cast<size_t>(grid) * static_cast<size_t>(grid), nullptr);
    const PhysicsSDK::Transform pose(ToPx(GetGameObject().QueryComponent<Transform>()->GetPosition()));
    PhysicsSDK::Material* material = GetPxMaterial();
    if (material == nullptr)
        return;

    const PhysicsSDK::FilterData simulation = terrainShape->getSimulationFilterData();
    const PhysicsSDK::FilterData query = terrainShape->getQueryFilterData();
    for (const TreeInstance& tree : instances)
    {
        // Skips a tree whose index names no prototype, or whose prototype has no usable collider,
        // before an actor is made for it.
        if (tree.index < 0 || static_cast<size_t>(tree.index) >= recorded.size() || recorded[tree.index].empty())
            continue;
        // A reference to the slot: a new actor is stored at once, so CleanupTreeColliders can
        // release it if a later step fails.
        PhysicsSDK::RigidStatic*& actor = m_TreeActors[TerrainTreeColliderCell(grid, tree.position.x, tree.position.z)];
        if (actor == nullptr)
        {
            actor = sdk->createRigidStatic(pose);
            if (actor == nullptr)
            {
                ErrorStringObject(kCouldNotCreateTreeActors, GetInstanceID());
                CleanupTreeColliders();
                return;
            }
            scene->addActor(*actor);
        }
        // The width scale serves both x and z; the height scale acts on y alone.
        const Vector3f s(tree.widthScale, tree.heightScale, tree.widthScale);
        for (const TreePrototypeCollider& r : recorded[tree.index])
        {
            // The tree's position is a fraction of the terrain's size, while the collider's offset
            // is in the prefab's units and grows with the tree: 0.5 on a size of 1000, plus an
            // offset of 1 at width scale 2, gives 502.
            const Vector3f local = Scale(tree.position, size) + Scale(FromPx(r.relative.p), s);
            PhysicsSDK::GeometryHolder geometry;
            StoreTreeColliderGeometry(r, s, geometry);
            PhysicsSDK::Shape* shape = actor->createShape(geometry.any(), *material, PhysicsSDK::kDefaultShapeFlags);
            if (shape == nullptr)
            {
                // All or nothing: one failed shape removes the trees already built, while the
                // height field shape stays.
                ErrorStringObject(kCouldNotCreateTreeShapes, GetInstanceID());
                CleanupTreeColliders();
                return;
            }
            shape->setLocalPose(PhysicsSDK::Transform(ToPx(local), r.relative.q));
            CopyTerrainShapeSettings(*shape, *terrainShape, simulation, query, r.layer);
        }
    }
}

void TerrainCollider::OnTerrainChanged(int flags)
{
    // An exact comparison, not a bit test: the message is ignored when other flags come with it.
    // Cleanup also drops the link to the heightmap.
    if (flags == TerrainData::kDataDestroyed)
        Cleanup();
}

IMPLEMENT_CLASS_HAS_INIT(TerrainCollider)
IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)
