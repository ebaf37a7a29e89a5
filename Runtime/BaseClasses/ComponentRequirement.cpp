/*
 * Answers which component classes a class requires, which it conflicts with, and whether a game
 * object may carry several of it. The constant pair tables name base classes; filling expands each
 * pair to the classes derived from its first id, so a query needs just one lookup by concrete
 * class id. The tables are filled by the first query or by InitComponentRequirements. Filling
 * reads the class registry, so it has to come after Object::InitializeAllClasses, before which no
 * derived classes are found.
 */
#include "Runtime/BaseClasses/ComponentRequirement.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Misc/RuntimeStatic.h"

namespace
{
typedef ComponentClassIDSet MultipleInclusionSet;

struct RequirementTables
{
    ComponentClassIDSetMap required;
    ComponentClassIDSetMap conflicting;
    MultipleInclusionSet multipleInclusion;
    // Set once the tables are complete, so that later queries do not fill them again.
    bool filled = false;
};

RequirementTables* gTables = nullptr;

// Class ids of the rows. 76 and 122 belong to no class of this build; their rows are kept so the
// table reads as the data it is, and expand to nothing.
enum
{
    kTransform = 4, kParticleAnimator = 12, kEllipsoidParticleEmitter = 15, kCamera = 20, kMeshRenderer = 23,
    kRenderer = 25, kMeshFilter = 33, kRigidbody2D = 50, kCollider2D = 53, kRigidbody = 54, kCollider = 56,
    kJoint = 57, kConstantForce = 75, kUnregisteredRow76 = 76, kAudioListener = 81, kAudioSource = 82,
    kGUILayer = 92, kTextMesh = 102, kLight = 108, kUnregisteredRow122 = 122, kFlareLayer = 124,
    kGUIElement = 133, kSkinnedMeshRenderer = 137, kAudioReverbFilter = 164, kAudioHighPassFilter = 165,
    kAudioChorusFilter = 166, kAudioReverbZone = 167, kAudioEchoFilter = 168, kAudioLowPassFilter = 169,
    kAudioDistortionFilter = 170, kAudioBehaviour = 180, kCloth = 183, kParticleSystem = 198,
    kParticleSystemRenderer = 199, kSpriteRenderer = 212, kCanvas = 223, kRectTransform = 224,
    kJoint2D = 230, kPhysicsUpdateBehaviour2D = 246, kConstantForce2D = 247, kEffector2D = 248,
};

struct ClassPair
{
    int classID;
    int otherClassID;
};

// Each row reads as class, then the class it requires. Only direct requirements are listed: the
// row for kJoint adds kRigidbody (54) but not kTransform (4), which kRigidbody requires in its own
// row.
const ClassPair kRequiredClasses[] = {
    {kRenderer, kTransform}, {kMeshFilter, kTransform}, {kParticleAnimator, kTransform},
    {kEllipsoidParticleEmitter, kTransform}, {kUnregisteredRow76, kTransform}, {kParticleSystem, kTransform},
    {kParticleSystemRenderer, kTransform}, {kCamera, kTransform}, {kLight, kTransform},
    {kSpriteRenderer, kTransform}, {kRigidbody, kTransform}, {kRigidbody2D, kTransform},
    {kCollider2D, kTransform}, {kJoint2D, kTransform}, {kJoint2D, kRigidbody2D},
    {kConstantForce2D, kRigidbody2D}, {kGUIElement, kTransform}, {kAudioSource, kTransform},
    {kAudioListener, kTransform}, {kAudioReverbZone, kTransform}, {kAudioLowPassFilter, kAudioBehaviour},
    {kAudioEchoFilter, kAudioBehaviour}, {kAudioDistortionFilter, kAudioBehaviour},
    {kAudioReverbFilter, kAudioBehaviour}, {kAudioHighPassFilter, kAudioBehaviour},
    {kAudioChorusFilter, kAudioBehaviour}, {kTextMesh, kTransform}, {kTextMesh, kMeshRenderer},
    {kCollider, kTransform}, {kJoint, kRigidbody}, {kConstantForce, kRigidbody}, {kFlareLayer, kCamera},
    {kGUILayer, kCamera}, {kUnregisteredRow122, kTransform}, {kCanvas, kRectTransform},
    {kCloth, kTransform}, {kCloth, kSkinnedMeshRenderer},
};

// A row works in one direction. {kMeshFilter, kTextMesh} adds 102 to the set of 33 only, so the
// mutual conflict takes the second row {kTextMesh, kMeshFilter}.
const ClassPair kConflictingClasses[] = {
    {kMeshFilter, kTextMesh}, {kMeshFilter, kSpriteRenderer},
    {kTextMesh, kMeshFilter},
    {kMeshRenderer, kSpriteRenderer},
    {kSpriteRenderer, kMeshFilter}, {kSpriteRenderer, kMeshRenderer},
    {kRigidbody, kRigidbody2D}, {kRigidbody, kCollider2D}, {kRigidbody, kJoint2D},
    {kCollider, kRigidbody2D}, {kCollider, kCollider2D}, {kCollider, kJoint2D},
    {kJoint, kRigidbody2D}, {kJoint, kCollider2D}, {kJoint, kJoint2D},
    {kConstantForce, kRigidbody2D}, {kConstantForce, kCollider2D}, {kConstantForce, kJoint2D},
    {kRigidbody2D, kRigidbody}, {kRigidbody2D, kCollider}, {kRigidbody2D, kJoint}, {kRigidbody2D, kConstantForce},
    {kCollider2D, kRigidbody}, {kCollider2D, kCollider}, {kCollider2D, kJoint}, {kCollider2D, kConstantForce},
    {kJoint2D, kRigidbody}, {kJoint2D, kCollider}, {kJoint2D, kJoint}, {kJoint2D, kConstantForce},
    {kPhysicsUpdateBehaviour2D, kRigidbody}, {kPhysicsUpdateBehaviour2D, kCollider}, {kPhysicsUpdateBehaviour2D, kJoint},
    // Every effector conflicts with every other: a game object carries at most one.
    {kEffector2D, kRigidbody}, {kEffector2D, kCollider}, {kEffector2D, kEffector2D},
};

// SpringJoint2D, DistanceJoint2D, FixedJoint2D, FrictionJoint2D, HingeJoint2D, RelativeJoint2D,
// TargetJoint2D, SliderJoint2D, WheelJoint2D, ConstantForce2D, HingeJoint, FixedJoint,
// CharacterJoint, ConfigurableJoint, SpringJoint, AudioSource, OffMeshLink, Skybox, the script
// component, NetworkView, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider,
// CircleCollider2D, BoxCollider2D, EdgeCollider2D, PolygonCollider2D.
const int kMultipleInclusionClasses[] = {
    231, 232, 255, 256, 233, 254, 257, 234, 235, 247, 59, 138, 144, 153, 145, 82, 191, 45, 114, 148,
    65, 135, 136, 64, 58, 61, 68, 60,
};

// Adds otherClassID to the set of classID and of each class derived from it, abstract ones
// included. The second id is stored as it stands: for {kCollider, kCollider2D}, a class derived
// from 56 gets 53 in its set, not the ids derived from 53. Whoever reads the set has to allow for
// derived classes. Rows that reach the same class add up in one set.
void AddToClassAndDerived(ComponentClassIDSetMap& table, int classID, int otherClassID)
{
    dynamic_array<int> derived(kMemTempAlloc);
    Object::FindAllDerivedClasses(classID, derived, false);
    for (int c : derived)
        table[c].insert(otherClassID);
}

void AddRequiredClassIMPL(int classID, int requiredClassID)
{
    AddToClassAndDerived(gTables->required, classID, requiredClassID);
}

void AddConflictingClassIMPL(int classID, int conflictingClassID)
{
    // Object::StringToClassID returns -1 for an unknown name; a pair with such an id is skipped.
    if (classID == -1 || conflictingClassID == -1)
        return;
    AddToClassAndDerived(gTables->conflicting, classID, conflictingClassID);
}

// Lets queries work without any earlier set-up call: it creates the tables if needed and fills
// them once. After StaticDestroy the next query builds them anew.
RequirementTables& GetTables()
{
    if (gTables == nullptr)
        ComponentRequirements::StaticInitialize();
    if (!gTables->filled)
        ComponentRequirements::InitComponentRequirements();
    return *gTables;
}

void StaticInitializeCallback(void*) { ComponentRequirements::StaticInitialize(); }
void StaticDestroyCallback(void*) { ComponentRequirements::StaticDestroy(); }
RegisterRuntimeInitializeAndCleanup s_ComponentRequirementsRegistration(&StaticInitializeCallback, &StaticDestroyCallback);
}

namespace ComponentRequirements
{
void StaticInitialize()
{
    if (gTables == nullptr)
        gTables = DERUD_NEW(RequirementTables, kMemResource)();
}

void StaticDestroy()
{
    DERUD_DELETE(gTables, kMemResource);
    gTables = nullptr;
}

// Can be called again when the registered classes have changed. The tables are cleared first,
// since rows are only ever added and entries from the earlier class set would otherwise remain.
void InitComponentRequirements()
{
    StaticInitialize();
    gTables->required.clear();
    gTables->conflicting.clear();
    gTables->multipleInclusion.clear();
    for (const ClassPair& pair : kRequiredClasses)
        AddRequiredClassIMPL(pair.classID, pair.otherClassID);
    for (const ClassPair& pair : kConflictingClasses)
        AddConflictingClassIMPL(pair.classID, pair.otherClassID);
    // These ids are not expanded to derived classes, unlike the pairs above; a derived class has
    // to be listed itself.
    for (int classID : kMultipleInclusionClasses)
        gTables->multipleInclusion.insert(classID);
    gTables->filled = true;
}
}

// A class without requirements gets an empty set, which the lookup adds to the table under its id.
// A query can therefore change the table and must not run at the same time as another. The
// reference ends at the latest when the tables are refilled or destroyed.
const ComponentClassIDSet& FindRequiredComponentsForComponent(int classID)
{
    return GetTables().required[classID];
}

const ComponentClassIDSet& FindConflictingComponents(int classID)
{
    return GetTables().conflicting[classID];
}

// Tests the exact id: 65 is in the list and gives true, 54 is not and gives false, as does an
// unknown id.
bool DoesComponentAllowMultipleInclusion(int classID)
{
    const MultipleInclusionSet& set = GetTables().multipleInclusion;
    return set.find(classID) != set.end();
}
