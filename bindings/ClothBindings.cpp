// Native bodies of the script Cloth's internal calls ("VuzerAroved.Cloth::<member>"): each
// converts its target (a null or destroyed one raises NullReferenceException with an empty
// message) and forwards to the cloth, which limits values itself. The array members convert
// between script arrays and the cloth's lists; references inside ClothSphereColliderPair
// elements are read and written at the field offsets the runtime reports, through the write
// barrier. Main thread only.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingSerializationBackend.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "bindings/ObjectMemberCalls.h"
#include "bindings/PhysicsScriptingHits.h"

#include <cstdint>
#include <cstring>

namespace
{
using namespace member_calls;
using Derud::Cloth;

// The script ClothSphereColliderPair's two reference fields, as offsets inside one array element
// (the boxed offsets the runtime reports, less its object header); found again for a new class.
struct PairLayout
{
    // The class these offsets belong to. It is also the key that tells whether the layout is still
    // current.
    ScriptingClass* klass = nullptr;
    int elementSize = 0;
    // -1 means not found. Offset 0 is a valid place inside an element, so the test in Complete is
    // `>= 0`.
    int first = -1, second = -1;
    bool Complete() const { return klass && elementSize > 0 && first >= 0 && second >= 0; }
};

// Finds the layout once and returns the same static object until the class pointer changes. While
// the class is still null nothing is looked up, so the layout stays incomplete and a later call
// tries again. The cache has no lock and relies on the main-thread rule.
const PairLayout& SpherePairLayout()
{
    static PairLayout layout;
    ScriptingClass* klass = GetPhysicsScriptingClasses().clothSphereColliderPair;
    if (klass != layout.klass)
    {
        // Resetting first means that offsets of the old class can't survive if a field is missing
        // from the new one.
        layout = PairLayout();
        layout.klass = klass;
        if (klass)
        {
            layout.elementSize = scripting_class_array_element_size(klass);
            // A boxed instance has an object header that an array element lacks, and the
            // difference between the two sizes is that header. With an instance size of 32 and an
            // element size of 16 the header is 16, so fields reported at 16 and 24 lie at 0 and 8
            // inside an element.
            const int header = scripting_class_instance_size(klass) - layout.elementSize;
            ScriptingField* first = scripting_class_get_field_from_name(klass, "m_First");
            ScriptingField* second = scripting_class_get_field_from_name(klass, "m_Second");
            // Both offsets are set or neither, so a class with only one of the fields leaves the
            // layout incomplete.
            if (first && second)
            {
                layout.first = scripting_field_get_offset(first) - header;
                layout.second = scripting_field_get_offset(second) - header;
            }
        }
    }
    return layout;
}

// Keeps null away from the wrapper lookup, so an unresolved collider becomes a null reference in
// the script array.
template<class T>
ScriptingObject* WrapperOf(T* object)
{
    return object ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

// The instance id of a live collider of the class behind `reference`, else 0.
template<class T>
int LiveColliderID(ScriptingObject* reference)
{
    const int id = reference ? Scripting::GetInstanceIDFromScriptingWrapper(reference) : 0;
    // Resolving through PPtr<T> tests the object behind the id before it is stored; a null
    // reference starts from id 0 and ends as 0.
    return PPtr<T>(id).Resolve() ? id : 0;
}

// Copies the vectors into a new script array, so changes a script makes to the result do not reach
// the cloth. The plain memcpy needs no write barrier because the elements hold no references.
ScriptingArray* VectorsArray(const dynamic_array<Vector3f>& values)
{
    // A list without storage counts as empty whatever its size says, and the script gets an array
    // of length 0 instead of null.
    const size_t count = values.data() ? values.size() : 0;
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().vector3, sizeof(Vector3f), count);
    if (count > 0)
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Vector3f)), values.data(), count * sizeof(Vector3f));
    return array;
}

// Each read allocates and fills a fresh array, so a script that loops over the vertices does
// better to read the property once.
ScriptingArray* Cloth_Get_Custom_PropVertices(Target<Cloth> self)
{
    Cloth* cloth = self.GetReference();
    return cloth ? VectorsArray(cloth->GetPositions()) : nullptr;
}

ScriptingArray* Cloth_Get_Custom_PropNormals(Target<Cloth> self)
{
    Cloth* cloth = self.GetReference();
    return cloth ? VectorsArray(cloth->GetNormals()) : nullptr;
}

ScriptingArray* Cloth_Get_Custom_PropCoefficients(Target<Cloth> self)
{
    Cloth* cloth = self.GetReference();
    if (!cloth)
        return nullptr;
    // The class is looked up by name on each call. The records are then copied as raw bytes, so
    // the script struct must have the same layout as the native one.
    ScriptingClass* klass = scripting_class_from_fullname(kEngineAssemblyName, "VuzerAroved", "ClothSkinningCoefficient");
    const dynamic_array<Cloth::ClothConstrainCoefficients>& coefficients = cloth->GetCoefficients();
    const size_t count = coefficients.data() ? coefficients.size() : 0;
    typedef Cloth::ClothConstrainCoefficients Record;
    ScriptingArray* array = scripting_array_new(klass, sizeof(Record), count);
    if (count > 0)
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Record)), coefficients.data(), count * sizeof(Record));
    return array;
}

// A null array counts as an empty one: refused with the count message unless the cloth has no
// coefficients either.
void Cloth_Set_Custom_PropCoefficients(Target<Cloth> self, ScriptingArray* coefficients)
{
    // The length is taken before the target is resolved, using the variant that accepts a null
    // array.
    const size_t length = scripting_array_length_safe(coefficients);
    Cloth* cloth = self.GetReference();
    if (!cloth)
        return;
    // SetCoefficients gets a pointer and no length, so this test is what keeps the two sides in
    // agreement. A cloth with 100 coefficients refuses 99 as well as 101; it logs an error, raises
    // no exception and keeps its old values.
    if (length != cloth->GetCoefficients().size())
    {
        ErrorStringObject("Number of coefficients must match number of vertices!", cloth->GetInstanceID());
        return;
    }
    // Both sides are empty here, and the array may be null, so there is no first element to point
    // at.
    if (length == 0)
        return;
    typedef Cloth::ClothConstrainCoefficients Record;
    cloth->SetCoefficients(static_cast<const Record*>(scripting_array_element_ptr(coefficients, 0, sizeof(Record))));
}

// The result has one slot per stored capsule. A collider that no longer resolves shows up as null
// instead of being skipped, so positions in the array match the cloth's list.
ScriptingArray* Cloth_Get_Custom_PropCapsuleColliders(Target<Cloth> self)
{
    Cloth* cloth = self.GetReference();
    if (!cloth)
        return nullptr;
    dynamic_array<PPtr<CapsuleCollider>>& capsules = cloth->GetCapsuleColliders();
    ScriptingArray* array = scripting_array_new(Scripting::ClassIDToScriptingType(CLASS_CapsuleCollider),
                                                sizeof(ScriptingObject*), capsules.size());
    for (size_t i = 0; i < capsules.size(); ++i)
        scripting_array_set_ref(array, i, WrapperOf(capsules[i].Resolve()));
    return array;
}

void Cloth_Set_Custom_PropCapsuleColliders(Target<Cloth> self, ScriptingArray* colliders)
{
    // Null is an error, while an empty array is valid and clears the list. This test comes before
    // the target is resolved, so a null array on a destroyed cloth reports the array.
    if (!colliders)
    {
        Scripting::RaiseNullException("capsuleColliders array is null");
        return;
    }
    Cloth* cloth = self.GetReference();
    if (!cloth)
        return;
    const size_t length = scripting_array_length(colliders);
    dynamic_array<PPtr<CapsuleCollider>>& capsules = cloth->GetCapsuleColliders();
    // This is a reference to the cloth's own list, which is edited in place. Each slot is filled
    // in the loop below; null or dead colliders keep their slot with id 0, and duplicates are
    // kept.
    capsules.resize_initialized(length, PPtr<CapsuleCollider>());
    for (size_t i = 0; i < length; ++i)
        capsules[i] = PPtr<CapsuleCollider>(LiveColliderID<CapsuleCollider>(scripting_array_get_ref(colliders, i)));
    // Called once, after the whole list is in place, because writing through the reference above
    // does not tell the cloth that anything changed.
    cloth->SetupColliders();
}

ScriptingArray* Cloth_Get_Custom_PropSphereColliders(Target<Cloth> self)
{
    Cloth* cloth = self.GetReference();
    if (!cloth)
        return nullptr;
    const PairLayout& layout = SpherePairLayout();
    // Without both offsets the elements can't be filled, so the script gets null, with no
    // exception raised from here.
    if (!layout.Complete())
        return nullptr;
    dynamic_array<Cloth::SphereColliderPair>& pairs = cloth->GetSphereColliders();
    // Every wrapper exists before the array does, so no allocation moves it under a write.
    std::vector<ScriptingObject*> wrappers;
    // The vector is flat, with two entries per pair: pair i has its first wrapper at 2 * i and its
    // second at 2 * i + 1, so pair 3 uses 6 and 7. Null wrappers are pushed too, or later pairs
    // would shift.
    for (const Cloth::SphereColliderPair& pair : pairs)
    {
        wrappers.push_back(WrapperOf(pair.first.Resolve()));
        wrappers.push_back(WrapperOf(pair.second.Resolve()));
    }
    ScriptingArray* array = scripting_array_new(layout.klass, layout.elementSize, pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        // Elements are structs laid out inside the array, so the references are stored at byte
        // offsets. With 16-byte elements and the second field at 8, the second reference of
        // element 2 lies 2 * 16 + 8 = 40 bytes from the start.
        char* element = static_cast<char*>(scripting_array_element_ptr(array, i, layout.elementSize));
        scripting_gc_wbarrier_set_ref(element + layout.first, wrappers[2 * i]);
        scripting_gc_wbarrier_set_ref(element + layout.second, wrappers[2 * i + 1]);
    }
    return array;
}

// Takes the pairs out of the script array and stores them as instance ids, following the same null
// rule and the same final step as the capsule setter.
void Cloth_Set_Custom_PropSphereColliders(Target<Cloth> self, ScriptingArray* colliders)
{
    if (!colliders)
    {
        Scripting::RaiseNullException("sphereColliders array is null");
        return;
    }
    Cloth* cloth = self.GetReference();
    if (!cloth)
        return;
    const PairLayout& layout = SpherePairLayout();
    // This return comes before the resize, so an incomplete layout leaves the cloth's present
    // pairs as they are.
    if (!layout.Complete())
        return;
    const size_t length = scripting_array_length(colliders);
    dynamic_array<Cloth::SphereColliderPair>& pairs = cloth->GetSphereColliders();
    pairs.resize_initialized(length, Cloth::SphereColliderPair());
    for (size_t i = 0; i < length; ++i)
    {
        char* element = static_cast<char*>(scripting_array_element_ptr(colliders, i, layout.elementSize));
        // The references are copied out of the raw element bytes; only storing a reference needs
        // the write barrier, not reading one.
        ScriptingObject* first;
        ScriptingObject* second;
        std::memcpy(&first, element + layout.first, sizeof(first));
        std::memcpy(&second, element + layout.second, sizeof(second));
        // The two halves are checked separately, so a pair with one live collider keeps it and
        // gets id 0 for the other.
        pairs[i].first = PPtr<SphereCollider>(LiveColliderID<SphereCollider>(first));
        pairs[i].second = PPtr<SphereCollider>(LiveColliderID<SphereCollider>(second));
    }
    // Runs after the last pair is stored, so the cloth never sets up from a half-filled list.
    cloth->SetupColliders();
}

// The two switches carried as floats: any value not equal to 0 (NaN included) turns them on.
float Cloth_Get_Custom_PropUseContinuousCollision(Target<Cloth> self)
{
    // The switch is reported as exactly 1 or 0, so the number a script once wrote is not kept:
    // after 0.25 has turned it on, it reads as 1.
    Cloth* cloth = self.GetReference();
    return cloth && cloth->GetUseContinuousCollision() ? 1.0f : 0.0f;
}

void Cloth_Set_Custom_PropUseContinuousCollision(Target<Cloth> self, float value)
{
    // Negative zero compares equal to 0 and so turns the switch off, while any other negative
    // value turns it on.
    if (Cloth* cloth = self.GetReference())
        cloth->SetUseContinuousCollision(!(value == 0.0f));
}

float Cloth_Get_Custom_PropUseVirtualParticles(Target<Cloth> self)
{
    Cloth* cloth = self.GetReference();
    return cloth && cloth->GetUseVirtualParticles() ? 1.0f : 0.0f;
}

void Cloth_Set_Custom_PropUseVirtualParticles(Target<Cloth> self, float value)
{
    // The same rule as for continuous collision, so the two properties must be changed together if
    // it ever changes.
    if (Cloth* cloth = self.GetReference())
        cloth->SetUseVirtualParticles(!(value == 0.0f));
}

// A boolean on the script side: true asks for 1, false for 0 (refused and stored as 1); reading
// gives the low byte of the frequency.
bool Cloth_Get_Custom_PropSolverFrequency(Target<Cloth> self)
{
    Cloth* cloth = self.GetReference();
    // Only the lowest eight bits count: a frequency of 120 reads as true, but 256 has a low byte
    // of 0 and reads as false.
    return cloth && (cloth->GetSolverFrequency() & 0xFFu) != 0;
}

void Cloth_Set_Custom_PropSolverFrequency(Target<Cloth> self, unsigned char value)
{
    // Reading and writing back does not keep the frequency: 120 reads as true, and writing true
    // asks for 1.
    if (Cloth* cloth = self.GetReference())
        cloth->SetSolverFrequency(value != 0 ? 1u : 0u);
}

bool Cloth_Get_Custom_PropEnabled(Target<Cloth> self)
{
    Cloth* cloth = self.GetReference();
    return cloth && cloth->GetEnabled();
}

void Cloth_Set_Custom_PropEnabled(Target<Cloth> self, unsigned char value)
{
    if (Cloth* cloth = self.GetReference())
        cloth->SetEnabled(value != 0);
}

// The flag is turned into a bool here, while the time goes to the cloth as given, with no check
// for negative values.
void Cloth_CUSTOM_SetEnabledFading(Target<Cloth> self, unsigned char enabled, float interpolationTime)
{
    if (Cloth* cloth = self.GetReference())
        cloth->SetEnabledFading(enabled != 0, interpolationTime);
}

void Cloth_CUSTOM_INTERNAL_CALL_ClearTransformMotion(Target<Cloth> self)
{
    if (Cloth* cloth = self.GetReference())
        cloth->ClearTransformMotion();
}

// Self-collision is not simulated: the target is never looked at.
bool Cloth_Get_Custom_PropSelfCollision(ScriptingObject*)
{
    return false;
}

// The value is dropped. Both functions take a plain object pointer instead of Target, so a null or
// destroyed cloth raises nothing here, unlike in the other members.
void Cloth_Set_Custom_PropSelfCollision(ScriptingObject*, unsigned char) {}

// Prefixes the member with the script class name by joining string literals, and casts the
// function to an untyped address.
#define DERUD_CALL(member, function) {"VuzerAroved.Cloth::" member, reinterpret_cast<const void*>(&function)}
// Makes a getter and a setter entry from one line. The template arguments contain commas, so each
// instantiation is wrapped in parentheses; without them the preprocessor would split it into
// several macro arguments.
#define DERUD_VALUE(prop, T, getter, setter)                                      \
    DERUD_CALL("get_" prop, (GetValue<Cloth, T, &Cloth::getter>)),                \
        DERUD_CALL("set_" prop, (SetValue<Cloth, T, &Cloth::setter>))
// Used for the Vector3f properties, which go through GetRecord and SetRecord and carry the
// INTERNAL_ prefix in their script names.
#define DERUD_RECORD(prop, T, getter, setter)                                       \
    DERUD_CALL("INTERNAL_get_" prop, (GetRecord<Cloth, T, &Cloth::getter>)),        \
        DERUD_CALL("INTERNAL_set_" prop, (SetRecord<Cloth, T, &Cloth::setter>))

// Entries are bound by name, so their order has no effect. Properties whose script type differs
// from the native one, such as the float switches and the arrays, name their own functions instead
// of using the templates.
const InternalCall kClothCalls[] = {
    DERUD_VALUE("sleepThreshold", float, GetSleepThreshold, SetSleepThreshold),
    DERUD_VALUE("bendingStiffness", float, GetBendingStiffness, SetBendingStiffness),
    DERUD_VALUE("stretchingStiffness", float, GetStretchingStiffness, SetStretchingStiffness),
    DERUD_VALUE("damping", float, GetDamping, SetDamping),
    DERUD_VALUE("friction", float, GetFriction, SetFriction),
    DERUD_VALUE("collisionMassScale", float, GetCollisionMassScale, SetCollisionMassScale),
    DERUD_VALUE("worldVelocityScale", float, GetWorldVelocityScale, SetWorldVelocityScale),
    DERUD_VALUE("worldAccelerationScale", float, GetWorldAccelerationScale, SetWorldAccelerationScale),
    DERUD_RECORD("externalAcceleration", Vector3f, GetExternalAcceleration, SetExternalAcceleration),
    DERUD_RECORD("randomAcceleration", Vector3f, GetRandomAcceleration, SetRandomAcceleration),
    DERUD_VALUE("useGravity", bool, GetUseGravity, SetUseGravity),
    DERUD_CALL("get_useContinuousCollision", Cloth_Get_Custom_PropUseContinuousCollision),
    DERUD_CALL("set_useContinuousCollision", Cloth_Set_Custom_PropUseContinuousCollision),
    DERUD_CALL("get_useVirtualParticles", Cloth_Get_Custom_PropUseVirtualParticles),
    DERUD_CALL("set_useVirtualParticles", Cloth_Set_Custom_PropUseVirtualParticles),
    DERUD_CALL("get_solverFrequency", Cloth_Get_Custom_PropSolverFrequency),
    DERUD_CALL("set_solverFrequency", Cloth_Set_Custom_PropSolverFrequency),
    DERUD_CALL("get_enabled", Cloth_Get_Custom_PropEnabled),
    DERUD_CALL("set_enabled", Cloth_Set_Custom_PropEnabled),
    DERUD_CALL("SetEnabledFading", Cloth_CUSTOM_SetEnabledFading),
    DERUD_CALL("INTERNAL_CALL_ClearTransformMotion", Cloth_CUSTOM_INTERNAL_CALL_ClearTransformMotion),
    DERUD_CALL("get_selfCollision", Cloth_Get_Custom_PropSelfCollision),
    DERUD_CALL("set_selfCollision", Cloth_Set_Custom_PropSelfCollision),
    DERUD_CALL("get_vertices", Cloth_Get_Custom_PropVertices),
    DERUD_CALL("get_normals", Cloth_Get_Custom_PropNormals),
    DERUD_CALL("get_coefficients", Cloth_Get_Custom_PropCoefficients),
    DERUD_CALL("set_coefficients", Cloth_Set_Custom_PropCoefficients),
    DERUD_CALL("get_capsuleColliders", Cloth_Get_Custom_PropCapsuleColliders),
    DERUD_CALL("set_capsuleColliders", Cloth_Set_Custom_PropCapsuleColliders),
    DERUD_CALL("get_sphereColliders", Cloth_Get_Custom_PropSphereColliders),
    DERUD_CALL("set_sphereColliders", Cloth_Set_Custom_PropSphereColliders),
};

#undef DERUD_RECORD
#undef DERUD_VALUE
#undef DERUD_CALL

// Walks the table and binds each entry, so a new member needs only a new row there.
void RegisterClothBindings()
{
    for (const InternalCall& call : kClothCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Constructed at static initialisation, after the constant table above it in the same source.
InternalCallRegistration sClothBindingsRegistration(&RegisterClothBindings);
}
