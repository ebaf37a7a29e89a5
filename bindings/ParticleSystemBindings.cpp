// Native bodies of the script classes ParticleSystem, ParticleSystemRenderer,
// ParticleCollisionEvent and ParticleSystemExtensionsImpl over the particle core. The system's
// bodies complete every particle job before touching a system (the update and geometry jobs
// read it); the other classes read what the jobs leave alone. Main thread.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/ParticleCollisionEvents.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
// These wrappers carry the script reference unresolved. GetReference turns it into the native
// object, or leaves an exception pending and gives null, so each body has to test the result
// before using it.
typedef ReadOnlyScriptingObjectOfType<ParticleSystem> ScriptParticleSystem;
typedef ReadOnlyScriptingObjectOfType<ParticleSystemRenderer> ScriptParticleSystemRenderer;
typedef ReadOnlyScriptingObjectOfType<Derud::GameObject> ScriptGameObject;

// A null or destroyed system raises before anything waits; the second look catches a system
// that went while its jobs completed.
ParticleSystem* SyncedSystem(ScriptParticleSystem self)
{
    if (self.GetReference() == nullptr)
        return nullptr;
    // Completes the jobs of all particle systems, not just those of self. Script that reads many
    // properties in a row passes through here on every access, so new bodies that touch a system's
    // state should call SyncedSystem once and keep the pointer.
    ParticleSystem::SyncJobs();
    // If the system is gone by now, this second conversion raises as the first would have. Callers
    // therefore need a single null test for both cases.
    return self.GetReference();
}

// A script array's first element and length; a null array holds nothing.
template<class T>
T* ArrayElements(ScriptingArray* array, size_t& length)
{
    // An array of 3 gives length 3 and a pointer to element 0; a null or empty array gives length
    // 0 and a null pointer. The two results agree, so callers may test either.
    length = array != nullptr ? size_t(scripting_array_length(array)) : 0;
    // Element 0 is asked for only when it exists. The pointer leads into the script's own array,
    // so writes through it are seen by the caller. sizeof(T) is the step between elements, hence T
    // has to match the script struct in size and layout.
    return length > 0 ? static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T))) : nullptr;
}

// The system changed from outside: a procedural replay no longer describes it.
void InvalidateProcedural(ParticleSystem& system)
{
    // Only marks the state; nothing is recomputed here. Setting the mark twice has the same effect
    // as setting it once.
    system.GetState().invalidateProcedural = true;
}
}

// ---- ParticleSystem: main settings ---------------------------------------------------------
// Each pair reads or writes one value; a curve is its constant, rebuilt by SetScalar.

#define DERUD_PS_GET(Name, Type, expression)                                     \
    Type ParticleSystem_Get_Custom_Prop##Name(ScriptParticleSystem self)         \
    {                                                                            \
        ParticleSystem* system = SyncedSystem(self);                             \
        return system != nullptr ? Type(expression) : Type();                    \
    }

// The statement runs with system resolved, synced and non-null, and with value in scope. It may
// hold several statements separated by semicolons, but a comma outside parentheses would be taken
// as the start of another macro argument. With a missing system nothing is written and the
// exception stays pending; the getter macro then answers Type(), that is 0 or false.
#define DERUD_PS_SET(Name, Type, statement)                                      \
    void ParticleSystem_Set_Custom_Prop##Name(ScriptParticleSystem self, Type value) \
    {                                                                            \
        if (ParticleSystem* system = SyncedSystem(self))                         \
        {                                                                        \
            statement;                                                           \
        }                                                                        \
    }

// Bool setters take unsigned char and compare with 0, so a script byte of 2 still counts as true.
// The emission setters and those for start speed, start lifetime and gravity also call
// InvalidateProcedural; the remaining ones write their value alone. SimulationSpace is stored as
// one flag: setting 0 reads back as 0, while setting 2 reads back as 1. StartRotation shares its
// curve with the z part of the 3D rotation further down. Properties with only a getter row, such
// as Duration, are read-only to script.
DERUD_PS_GET(StartDelay, float, system->GetReadOnlyState().startDelay.GetScalar())
DERUD_PS_SET(StartDelay, float, system->GetReadOnlyState().startDelay.SetScalar(value))
DERUD_PS_GET(IsPlaying, bool, system->IsPlaying())
DERUD_PS_GET(IsStopped, bool, system->IsStopped())
DERUD_PS_GET(IsPaused, bool, system->IsPaused())
DERUD_PS_GET(Loop, bool, system->GetReadOnlyState().looping)
DERUD_PS_SET(Loop, unsigned char, system->GetReadOnlyState().looping = value != 0)
DERUD_PS_GET(PlayOnAwake, bool, system->GetReadOnlyState().playOnAwake)
DERUD_PS_GET(Time, float, system->GetState().t)
DERUD_PS_SET(Time, float, system->GetState().t = value)
DERUD_PS_GET(Duration, float, system->GetReadOnlyState().lengthInSec)
DERUD_PS_GET(PlaybackSpeed, float, system->GetReadOnlyState().speed)
DERUD_PS_SET(PlaybackSpeed, float, system->GetReadOnlyState().speed = value)
DERUD_PS_GET(ParticleCount, int, system->GetParticleCount())
DERUD_PS_GET(EnableEmission, bool, system->GetEmissionModule().GetEnabled())
DERUD_PS_SET(EnableEmission, unsigned char, system->GetEmissionModule().SetEnabled(value != 0); InvalidateProcedural(*system))
DERUD_PS_GET(EmissionRate, float, system->GetEmissionModule().GetEmissionData().rate.GetScalar())
DERUD_PS_SET(EmissionRate, float, system->GetEmissionModule().GetEmissionData().rate.SetScalar(value); InvalidateProcedural(*system))
DERUD_PS_GET(StartSpeed, float, system->GetInitialModule().startSpeed.GetScalar())
DERUD_PS_SET(StartSpeed, float, system->GetInitialModule().startSpeed.SetScalar(value); InvalidateProcedural(*system))
DERUD_PS_GET(StartSize, float, system->GetInitialModule().startSize.GetScalar())
DERUD_PS_SET(StartSize, float, system->GetInitialModule().startSize.SetScalar(value))
DERUD_PS_GET(StartRotation, float, system->GetInitialModule().startRotation.GetScalar())
DERUD_PS_SET(StartRotation, float, system->GetInitialModule().startRotation.SetScalar(value))
DERUD_PS_GET(StartLifetime, float, system->GetInitialModule().startLifetime.GetScalar())
DERUD_PS_SET(StartLifetime, float, system->GetInitialModule().startLifetime.SetScalar(value); InvalidateProcedural(*system))
DERUD_PS_GET(GravityModifier, float, system->GetInitialModule().gravityModifier)
DERUD_PS_SET(GravityModifier, float, system->GetInitialModule().gravityModifier = value; InvalidateProcedural(*system))
DERUD_PS_GET(MaxParticles, int, system->GetInitialModule().maxNumParticles)
DERUD_PS_SET(MaxParticles, int, system->GetInitialModule().maxNumParticles = value)
// Local (0) keeps the particles moving with the system; every other value is world.
DERUD_PS_GET(SimulationSpace, int, system->GetReadOnlyState().moveWithTransform ? 0 : 1)
DERUD_PS_SET(SimulationSpace, int, system->GetReadOnlyState().moveWithTransform = value == 0)
DERUD_PS_GET(ScalingMode, int, system->GetReadOnlyState().scalingMode)
DERUD_PS_SET(ScalingMode, int, system->GetReadOnlyState().scalingMode = value)
DERUD_PS_GET(RandomSeed, uint32_t, system->GetReadOnlyState().randomSeed)
DERUD_PS_SET(RandomSeed, uint32_t, system->GetReadOnlyState().randomSeed = value)

#undef DERUD_PS_GET
#undef DERUD_PS_SET

// The flag belongs to a whole chain of systems: it is set from the topmost system of the
// unbroken chain above this one down through every system reached from there.
void ParticleSystem_Set_Custom_PropPlayOnAwake(ScriptParticleSystem self, unsigned char value)
{
    // Written by hand because the setter reaches beyond this system, which the macro above cannot
    // express. The getter stays with the macro and reports this system's own flag.
    ParticleSystem* system = SyncedSystem(self);
    if (system == nullptr)
        return;
    // With systems on a parent, its child and a grandchild, a call on the grandchild starts at the
    // parent and changes all three. Setting the flag on self alone would leave the chain with
    // mixed values.
    system->GetRootSystem()->SetPlayOnAwakeDirectChildren(value != 0);
}

// The colour comes back through a pointer, as a struct does in the INTERNAL_ forms. When the
// system is missing, value is left untouched and the exception is pending.
void ParticleSystem_CUSTOM_INTERNAL_get_startColor(ScriptParticleSystem self, ColorRGBAf* value)
{
    if (ParticleSystem* system = SyncedSystem(self))
    {
        // The start colour can hold more than one colour; script sees its maxColor and nothing
        // else.
        const ColorRGBA32& color = system->GetInitialModule().startColor.maxColor;
        // Bytes become fractions of 255: 255 gives 1.0, 51 gives 0.2 and 0 gives 0.0. The divisor
        // has to be a float, since integer division would turn everything below 255 into 0.
        value->Set(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    }
}

void ParticleSystem_CUSTOM_INTERNAL_set_startColor(ScriptParticleSystem self, const ColorRGBAf* value)
{
    // The colour is stored in bytes, so a float loses precision on the way in. A component set to
    // 0.5 reads back as a multiple of 1/255 close to it, not as exactly 0.5. Script should not
    // compare the two for equality.
    if (ParticleSystem* system = SyncedSystem(self))
        system->GetInitialModule().startColor.maxColor.Set(*value);
}

// Gathers three separate curves into one vector. Each part is the constant of its curve, as in the
// scalar properties.
void ParticleSystem_CUSTOM_INTERNAL_get_startRotation3D(ScriptParticleSystem self, Vector3f* value)
{
    if (ParticleSystem* system = SyncedSystem(self))
    {
        // x and y have curves of their own, but z is startRotation, the curve behind the plain
        // StartRotation property. There is no separate z curve to keep in step.
        const InitialModule& initial = system->GetInitialModule();
        *value = Vector3f(initial.startRotationX.GetScalar(), initial.startRotationY.GetScalar(),
                          initial.startRotation.GetScalar());
    }
}

void ParticleSystem_CUSTOM_INTERNAL_set_startRotation3D(ScriptParticleSystem self, const Vector3f* value)
{
    if (ParticleSystem* system = SyncedSystem(self))
    {
        InitialModule& initial = system->GetInitialModule();
        // Each SetScalar rebuilds its curve as a constant, so a curve that varied before is lost.
        initial.startRotationX.SetScalar(value->x);
        initial.startRotationY.SetScalar(value->y);
        // Also changes what StartRotation reports: after setting (1, 2, 3) it reads 3. In the
        // other direction, setting StartRotation changes z here and leaves x and y alone.
        initial.startRotation.SetScalar(value->z);
    }
}

// ---- ParticleSystem: playback and particles ------------------------------------------------
// The playback calls answer false so that the script's hierarchy walk visits every system.

bool ParticleSystem_CUSTOM_Internal_Play(ScriptParticleSystem self)
{
    // Acts on this one system; its children are reached by the script's walk, which makes a
    // separate call for each.
    if (ParticleSystem* system = SyncedSystem(self))
        system->Play(true);
    // Returned whether or not the system was found, so false says nothing about success. A missing
    // system shows only in the pending exception.
    return false;
}

bool ParticleSystem_CUSTOM_Internal_Stop(ScriptParticleSystem self)
{
    // Like Play, this touches self alone and leaves the children to the walk.
    if (ParticleSystem* system = SyncedSystem(self))
        system->Stop();
    return false;
}

bool ParticleSystem_CUSTOM_Internal_Pause(ScriptParticleSystem self)
{
    if (ParticleSystem* system = SyncedSystem(self))
        system->Pause();
    return false;
}

bool ParticleSystem_CUSTOM_Internal_Clear(ScriptParticleSystem self)
{
    // The jobs have to be complete before this point, as they read the particles that are removed
    // here.
    if (ParticleSystem* system = SyncedSystem(self))
        system->Clear();
    return false;
}

bool ParticleSystem_CUSTOM_Internal_IsAlive(ScriptParticleSystem self)
{
    ParticleSystem* system = SyncedSystem(self);
    // Unlike the playback calls this returns a real answer, so a true can end the walk at the
    // first system still alive. A missing system counts as not alive, with the exception pending.
    return system != nullptr && system->IsAlive();
}

// restart arrives as a script byte and is turned into a proper bool before the call. t is passed
// on as it comes.
bool ParticleSystem_CUSTOM_Internal_Simulate(ScriptParticleSystem self, float t, unsigned char restart)
{
    if (ParticleSystem* system = SyncedSystem(self))
        system->Simulate(t, restart != 0);
    return false;
}

void ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(ScriptParticleSystem self, int count)
{
    // count is passed on unchanged; any limit on it is up to the system.
    if (ParticleSystem* system = SyncedSystem(self))
        system->Emit(count);
}

// Takes one complete particle record by address. The native struct is read directly from script
// memory, so its fields have to stay in the order and size that the script declares.
void ParticleSystem_CUSTOM_Internal_EmitOld(ScriptParticleSystem self, const ParticleSystemParticle* particle)
{
    if (ParticleSystem* system = SyncedSystem(self))
        system->EmitParticleExternal(*particle);
}

// One set of parameters serves all count particles, whereas Internal_EmitOld describes a single
// particle in full.
void ParticleSystem_CUSTOM_Internal_Emit(ScriptParticleSystem self, const ParticleSystemEmitParams* params, int count)
{
    if (ParticleSystem* system = SyncedSystem(self))
        system->EmitParticlesExternal(*params, count);
}

int ParticleSystem_CUSTOM_GetParticles(ScriptParticleSystem self, ScriptingArray* particles)
{
    // Resolved before the array is looked at, so a missing system raises even when the array is
    // null.
    ParticleSystem* system = SyncedSystem(self);
    if (system == nullptr)
        return 0;
    size_t length = 0;
    ParticleSystemParticle* records = ArrayElements<ParticleSystemParticle>(particles, length);
    // A null or empty array has no room for anything, so the answer is 0 without asking the
    // system. No exception is pending in this case.
    if (records == nullptr)
        return 0;
    // length is the room in the array and bounds the copy: with 10 elements and 25 live particles,
    // no more than 10 records fit. Elements beyond the returned number are not results of this
    // call.
    return int(system->GetParticlesExternal(records, length));
}

// The first size records (the whole array for a size outside it) replace the live particles.
// Each record's remaining lifetime is capped at its start lifetime, in the caller's array too,
// so what the script holds is what the system keeps.
void ParticleSystem_CUSTOM_SetParticles(ScriptParticleSystem self, ScriptingArray* particles, int size)
{
    ParticleSystem* system = SyncedSystem(self);
    if (system == nullptr)
        return;
    size_t length = 0;
    ParticleSystemParticle* records = ArrayElements<ParticleSystemParticle>(particles, length);
    // For an array of 10, a size of 4 gives 4 and a size of 0 gives 0, while 11 or -1 falls back
    // to all 10. The sign is tested before the cast, because a negative int would turn into a huge
    // size_t.
    const size_t count = size >= 0 && size_t(size) <= length ? size_t(size) : length;
    // A lifetime of 5 with a start lifetime of 3 becomes 3; a lifetime of 2 stays 2. For a null
    // array count is 0, so records is not dereferenced.
    for (size_t i = 0; i < count; ++i)
        records[i].lifetime = std::min(records[i].lifetime, records[i].startLifetime);
    // Also called with a count of 0: a null array, an empty one or a size of 0 replaces the live
    // particles with none.
    system->SetParticlesExternal(records, count);
}

// ---- ParticleSystemRenderer ----------------------------------------------------------------
// The settings are copied for the jobs at the next frame: no waiting here.

#define DERUD_PSR_FLOAT(Name, field)                                                           \
    float ParticleSystemRenderer_Get_Custom_Prop##Name(ScriptParticleSystemRenderer self)      \
    {                                                                                          \
        ParticleSystemRenderer* renderer = self.GetReference();                                \
        return renderer != nullptr ? renderer->GetData().field : 0.0f;                         \
    }                                                                                          \
    void ParticleSystemRenderer_Set_Custom_Prop##Name(ScriptParticleSystemRenderer self, float value) \
    {                                                                                          \
        if (ParticleSystemRenderer* renderer = self.GetReference())                            \
            renderer->GetData().field = value;                                                 \
    }

// Each row makes a getter and a setter over one field of the renderer's data. The value is stored
// as given, without a range check here, and the getter answers 0 with an exception pending when
// the renderer is missing. minParticleSize and maxParticleSize are written independently, so
// neither setter looks at the other.
DERUD_PSR_FLOAT(LengthScale, lengthScale)
DERUD_PSR_FLOAT(VelocityScale, velocityScale)
DERUD_PSR_FLOAT(CameraVelocityScale, cameraVelocityScale)
DERUD_PSR_FLOAT(NormalDirection, normalDirection)
DERUD_PSR_FLOAT(MinParticleSize, minParticleSize)
DERUD_PSR_FLOAT(MaxParticleSize, maxParticleSize)

#undef DERUD_PSR_FLOAT

int ParticleSystemRenderer_Get_Custom_PropRenderMode(ScriptParticleSystemRenderer self)
{
    ParticleSystemRenderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetRenderMode() : 0;
}

void ParticleSystemRenderer_Set_Custom_PropRenderMode(ScriptParticleSystemRenderer self, int mode)
{
    // Goes through SetRenderMode instead of writing the data record, so any work the renderer ties
    // to a change of mode is not bypassed.
    if (ParticleSystemRenderer* renderer = self.GetReference())
        renderer->SetRenderMode(mode);
}

int ParticleSystemRenderer_Get_Custom_PropSortMode(ScriptParticleSystemRenderer self)
{
    ParticleSystemRenderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetSortMode() : 0;
}

void ParticleSystemRenderer_Set_Custom_PropSortMode(ScriptParticleSystemRenderer self, int mode)
{
    // The sort mode likewise goes through the renderer's own setter. Keep it that way rather than
    // folding it into a field macro.
    if (ParticleSystemRenderer* renderer = self.GetReference())
        renderer->SetSortMode(mode);
}

float ParticleSystemRenderer_Get_Custom_PropSortingFudge(ScriptParticleSystemRenderer self)
{
    ParticleSystemRenderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetSortingFudge() : 0.0f;
}

void ParticleSystemRenderer_Set_Custom_PropSortingFudge(ScriptParticleSystemRenderer self, float value)
{
    // Written straight into the data record, while the getter above asks GetSortingFudge. That
    // difference is why this pair is not made by DERUD_PSR_FLOAT.
    if (ParticleSystemRenderer* renderer = self.GetReference())
        renderer->GetData().sortingFudge = value;
}

int ParticleSystemRenderer_Get_Custom_PropAlignment(ScriptParticleSystemRenderer self)
{
    ParticleSystemRenderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetData().renderAlignment : 0;
}

void ParticleSystemRenderer_Set_Custom_PropAlignment(ScriptParticleSystemRenderer self, int value)
{
    // Stored as a plain int, with no check that it names a known alignment.
    if (ParticleSystemRenderer* renderer = self.GetReference())
        renderer->GetData().renderAlignment = value;
}

void ParticleSystemRenderer_CUSTOM_INTERNAL_get_pivot(ScriptParticleSystemRenderer self, Vector3f* value)
{
    // A missing renderer leaves value as the caller passed it, with the exception pending.
    if (ParticleSystemRenderer* renderer = self.GetReference())
        *value = renderer->GetData().pivot;
}

void ParticleSystemRenderer_CUSTOM_INTERNAL_set_pivot(ScriptParticleSystemRenderer self, const Vector3f* value)
{
    if (ParticleSystemRenderer* renderer = self.GetReference())
        renderer->GetData().pivot = *value;
}

ScriptingObject* ParticleSystemRenderer_Get_Custom_PropMesh(ScriptParticleSystemRenderer self)
{
    ParticleSystemRenderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return nullptr;
    // The renderer addresses its meshes by index; this property deals with index 0 alone, in the
    // getter and the setter alike.
    Mesh* mesh = renderer->GetMesh(0);
    return Scripting::ScriptingWrapperFor(mesh);
}

// Taken by instance id alone: a null or destroyed mesh is no mesh, never an exception.
void ParticleSystemRenderer_Set_Custom_PropMesh(ScriptParticleSystemRenderer self, ScriptingObject* mesh)
{
    // mesh is a raw wrapper rather than a ReadOnlyScriptingObjectOfType, because GetReference on
    // that type would raise for null. A null mesh gives id 0 and so empties index 0. A missing
    // renderer still raises, since self is converted in the usual way.
    if (ParticleSystemRenderer* renderer = self.GetReference())
        renderer->SetMesh(0, PPtr<Mesh>(mesh != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(mesh) : 0));
}

// ---- ParticleCollisionEvent ----------------------------------------------------------------

// Only a 3D collider: the obsolete property predates the 2D ones.
ScriptingObject* ParticleCollisionEvent_CUSTOM_InstanceIDToCollider(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    // An id that finds nothing and an object of another class both answer null, without an
    // exception. The class test has to precede the wrapping, or script would receive an object
    // that is not the collider type its property promises.
    if (object == nullptr || !object->IsDerivedFrom<Collider>())
        return nullptr;
    return Scripting::ScriptingWrapperFor(object);
}

ScriptingObject* ParticleCollisionEvent_CUSTOM_InstanceIDToColliderComponent(int instanceID)
{
    // Converting the PPtr to a pointer resolves the id, giving null when nothing is found. There
    // is no test for Collider here, so 2D colliders, which the function above turns away, are
    // returned as well.
    Derud::Component* component = PPtr<Derud::Component>(instanceID);
    return component != nullptr ? Scripting::ScriptingWrapperFor(component) : nullptr;
}

// ---- ParticleSystemExtensionsImpl ----------------------------------------------------------
// The script-facing events were swapped in after the jobs: no waiting here.

int ParticleSystemExtensionsImpl_CUSTOM_GetSafeCollisionEventSize(ScriptParticleSystem ps)
{
    ParticleSystem* system = ps.GetReference();
    // A 0 can mean that there are no events or that the system is missing; only the pending
    // exception tells them apart.
    return system != nullptr ? system->GetSafeCollisionEventSize() : 0;
}

int ParticleSystemExtensionsImpl_CUSTOM_GetCollisionEvents(ScriptParticleSystem ps, ScriptGameObject go,
                                                           ScriptingArray* collisionEvents)
{
    // The system is converted first and the game object only if that worked, so no more than one
    // exception is raised per call.
    ParticleSystem* system = ps.GetReference();
    if (system == nullptr)
        return 0;
    Derud::GameObject* gameObject = go.GetReference();
    if (gameObject == nullptr)
        return 0;
    size_t length = 0;
    MonoParticleCollisionEvent* records = ArrayElements<MonoParticleCollisionEvent>(collisionEvents, length);
    // A null or empty array ends the call quietly with 0, after both objects have been checked.
    if (records == nullptr)
        return 0;
    // The other object is named by its instance id, which picks the events that belong to it.
    // length limits how many records may be written, so an array shorter than the list of events
    // receives only part of them.
    return system->GetCollisionEventsExternal(gameObject->GetInstanceID(), records, int32_t(length));
}

namespace
{
// One row of the registration table. The name has to stay valid for as long as the runtime may
// read it, which string literals do.
struct ParticleInternalCall
{
    const char* name;
    // The address with its type erased. A body whose parameters differ from the script declaration
    // would still compile, so the two have to be compared by hand.
    const void* function;
};

// Prefixes the namespace by joining literals: "ParticleSystem::get_time" becomes
// "VuzerAroved.ParticleSystem::get_time".
#define DERUD_PS_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}
// Expands to two rows, so ("loop", Loop) registers get_loop and set_loop. Both bodies have to
// exist or the table does not compile, which is why read-only properties such as isPlaying and
// duration use DERUD_PS_ICALL directly.
#define DERUD_PS_PROPERTY(script, Native)                                                          \
    DERUD_PS_ICALL("ParticleSystem::get_" script, ParticleSystem_Get_Custom_Prop##Native),         \
        DERUD_PS_ICALL("ParticleSystem::set_" script, ParticleSystem_Set_Custom_Prop##Native)
// The same pair of rows for the renderer class. The script name and the native name are given
// separately because they differ in the case of the first letter.
#define DERUD_PSR_PROPERTY(script, Native)                                                         \
    DERUD_PS_ICALL("ParticleSystemRenderer::get_" script, ParticleSystemRenderer_Get_Custom_Prop##Native), \
        DERUD_PS_ICALL("ParticleSystemRenderer::set_" script, ParticleSystemRenderer_Set_Custom_Prop##Native)

// Many of the functions named here are built by token pasting in the property macros above, so a
// text search for ParticleSystem_Get_Custom_PropTime finds no definition; look for the Time row
// instead. A new body needs a row here before script can reach it through this table.
const ParticleInternalCall kParticleInternalCalls[] = {
    DERUD_PS_PROPERTY("startDelay", StartDelay),
    DERUD_PS_ICALL("ParticleSystem::get_isPlaying", ParticleSystem_Get_Custom_PropIsPlaying),
    DERUD_PS_ICALL("ParticleSystem::get_isStopped", ParticleSystem_Get_Custom_PropIsStopped),
    DERUD_PS_ICALL("ParticleSystem::get_isPaused", ParticleSystem_Get_Custom_PropIsPaused),
    DERUD_PS_PROPERTY("loop", Loop),
    DERUD_PS_PROPERTY("playOnAwake", PlayOnAwake),
    DERUD_PS_PROPERTY("time", Time),
    DERUD_PS_ICALL("ParticleSystem::get_duration", ParticleSystem_Get_Custom_PropDuration),
    DERUD_PS_PROPERTY("playbackSpeed", PlaybackSpeed),
    DERUD_PS_ICALL("ParticleSystem::get_particleCount", ParticleSystem_Get_Custom_PropParticleCount),
    DERUD_PS_PROPERTY("enableEmission", EnableEmission),
    DERUD_PS_PROPERTY("emissionRate", EmissionRate),
    DERUD_PS_PROPERTY("startSpeed", StartSpeed),
    DERUD_PS_PROPERTY("startSize", StartSize),
    DERUD_PS_ICALL("ParticleSystem::INTERNAL_get_startColor", ParticleSystem_CUSTOM_INTERNAL_get_startColor),
    DERUD_PS_ICALL("ParticleSystem::INTERNAL_set_startColor", ParticleSystem_CUSTOM_INTERNAL_set_startColor),
    DERUD_PS_PROPERTY("startRotation", StartRotation),
    DERUD_PS_ICALL("ParticleSystem::INTERNAL_get_startRotation3D", ParticleSystem_CUSTOM_INTERNAL_get_startRotation3D),
    DERUD_PS_ICALL("ParticleSystem::INTERNAL_set_startRotation3D", ParticleSystem_CUSTOM_INTERNAL_set_startRotation3D),
    DERUD_PS_PROPERTY("startLifetime", StartLifetime),
    DERUD_PS_PROPERTY("gravityModifier", GravityModifier),
    DERUD_PS_PROPERTY("maxParticles", MaxParticles),
    DERUD_PS_PROPERTY("simulationSpace", SimulationSpace),
    DERUD_PS_PROPERTY("scalingMode", ScalingMode),
    DERUD_PS_PROPERTY("randomSeed", RandomSeed),
    DERUD_PS_ICALL("ParticleSystem::Internal_Play", ParticleSystem_CUSTOM_Internal_Play),
    DERUD_PS_ICALL("ParticleSystem::Internal_Stop", ParticleSystem_CUSTOM_Internal_Stop),
    DERUD_PS_ICALL("ParticleSystem::Internal_Pause", ParticleSystem_CUSTOM_Internal_Pause),
    DERUD_PS_ICALL("ParticleSystem::Internal_Clear", ParticleSystem_CUSTOM_Internal_Clear),
    DERUD_PS_ICALL("ParticleSystem::Internal_IsAlive", ParticleSystem_CUSTOM_Internal_IsAlive),
    DERUD_PS_ICALL("ParticleSystem::Internal_Simulate", ParticleSystem_CUSTOM_Internal_Simulate),
    DERUD_PS_ICALL("ParticleSystem::INTERNAL_CALL_Emit", ParticleSystem_CUSTOM_INTERNAL_CALL_Emit),
    DERUD_PS_ICALL("ParticleSystem::Internal_EmitOld", ParticleSystem_CUSTOM_Internal_EmitOld),
    DERUD_PS_ICALL("ParticleSystem::Internal_Emit", ParticleSystem_CUSTOM_Internal_Emit),
    DERUD_PS_ICALL("ParticleSystem::GetParticles", ParticleSystem_CUSTOM_GetParticles),
    DERUD_PS_ICALL("ParticleSystem::SetParticles", ParticleSystem_CUSTOM_SetParticles),
    DERUD_PSR_PROPERTY("renderMode", RenderMode),
    DERUD_PSR_PROPERTY("lengthScale", LengthScale),
    DERUD_PSR_PROPERTY("velocityScale", VelocityScale),
    DERUD_PSR_PROPERTY("cameraVelocityScale", CameraVelocityScale),
    DERUD_PSR_PROPERTY("normalDirection", NormalDirection),
    DERUD_PSR_PROPERTY("alignment", Alignment),
    DERUD_PS_ICALL("ParticleSystemRenderer::INTERNAL_get_pivot", ParticleSystemRenderer_CUSTOM_INTERNAL_get_pivot),
    DERUD_PS_ICALL("ParticleSystemRenderer::INTERNAL_set_pivot", ParticleSystemRenderer_CUSTOM_INTERNAL_set_pivot),
    DERUD_PSR_PROPERTY("sortMode", SortMode),
    DERUD_PSR_PROPERTY("sortingFudge", SortingFudge),
    DERUD_PSR_PROPERTY("minParticleSize", MinParticleSize),
    DERUD_PSR_PROPERTY("maxParticleSize", MaxParticleSize),
    DERUD_PSR_PROPERTY("mesh", Mesh),
    DERUD_PS_ICALL("ParticleCollisionEvent::InstanceIDToCollider", ParticleCollisionEvent_CUSTOM_InstanceIDToCollider),
    DERUD_PS_ICALL("ParticleCollisionEvent::InstanceIDToColliderComponent",
                   ParticleCollisionEvent_CUSTOM_InstanceIDToColliderComponent),
    DERUD_PS_ICALL("ParticleSystemExtensionsImpl::GetSafeCollisionEventSize",
                   ParticleSystemExtensionsImpl_CUSTOM_GetSafeCollisionEventSize),
    DERUD_PS_ICALL("ParticleSystemExtensionsImpl::GetCollisionEvents", ParticleSystemExtensionsImpl_CUSTOM_GetCollisionEvents),
};

#undef DERUD_PS_ICALL
#undef DERUD_PS_PROPERTY
#undef DERUD_PSR_PROPERTY

void RegisterParticleSystemBindings()
{
    // The row count comes from the array itself, so adding or removing a row needs no other
    // change.
    for (const ParticleInternalCall& call : kParticleInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Nothing refers to this object by name; constructing it is what passes the function on for
// registration. It stands after the table so that the rows are initialised first.
InternalCallRegistration sParticleSystemBindingsRegistration(&RegisterParticleSystemBindings);
}
