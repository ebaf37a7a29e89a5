// Native bodies of the script classes ParticleEmitter, ParticleAnimator and ParticleRenderer over
// the legacy particle components. Every body turns its wrapper into the component first: a null
// or destroyed one raises the null-reference exception and changes nothing. Main thread.
#include <algorithm>
#include <cstddef>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/ParticlesLegacy/ParticleStruct.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "bindings/ParticlesLegacyBindings.h"

namespace
{
// GetReference on one of these wrappers gives the component pointer that the bodies below work on.
// They still test that pointer after the call, so a null result leads to a zero, false or null
// return, or to no store at all, and not to a dereference.
typedef ReadOnlyScriptingObjectOfType<ParticleEmitter> ScriptParticleEmitter;
typedef ReadOnlyScriptingObjectOfType<ParticleAnimator> ScriptParticleAnimator;
typedef ReadOnlyScriptingObjectOfType<ParticleRenderer> ScriptParticleRenderer;

// The script "Particle" type, the element of the particle arrays: looked up on first use and
// again after every script reload; optional, so an assembly without it gives no arrays.
ScriptingClass* gParticleClass = nullptr;
// Kept apart from the pointer because null is also a valid outcome of the lookup. If the pointer
// alone were tested, an assembly without the type would be searched again, and the callbacks
// registered again, on every read of the particles.
bool gParticleClassLooked = false;

// Runs in two ways: directly on the first request, and as the callback handed to
// SetupModuleScriptingClasses. It sets the flag even when the optional type isn't found, so that a
// failed lookup is remembered too.
void FillParticlesLegacyScriptingClasses()
{
    gParticleClass = OptionalType(kEngineAssemblyName, "VuzerAroved", "Particle");
    gParticleClassLooked = true;
}

// Drops the cached class so that no pointer into the old script assembly is handed out later. The
// flag has to go down together with the pointer; if it stayed up, ScriptParticleClass would keep
// returning null as though the type were absent.
void ClearParticlesLegacyScriptingClasses()
{
    gParticleClass = nullptr;
    gParticleClassLooked = false;
}

// Returns the cached class, or null when the assembly has no such type, so the caller has to test
// the result before it creates an array.
ScriptingClass* ScriptParticleClass()
{
    if (!gParticleClassLooked)
    {
        FillParticlesLegacyScriptingClasses();
        // The direct call above makes the class ready for the present request, while this hands
        // over the pair of callbacks for later reloads. It sits inside the branch so that calls
        // answered from the cache don't register the pair again.
        SetupModuleScriptingClasses(&FillParticlesLegacyScriptingClasses, &ClearParticlesLegacyScriptingClasses);
    }
    return gParticleClass;
}

// Gives a pointer straight into the storage of the script array, with no copy, and its element
// count through length. An array of 3 gives length 3 and the address of element 0; an empty one
// has no element 0 to point at and gives length 0 and null. The array itself must not be null,
// which the callers check first, and T must have the same layout and size as the script's element
// type, since nothing here compares them.
template<class T>
T* ArrayElements(ScriptingArray* array, int& length)
{
    length = int(scripting_array_length(array));
    return length > 0 ? static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T))) : nullptr;
}

// The range setters keep a value that is not negative (NaN included) and store 0 otherwise.
float NotNegative(float value)
{
    // Written as a test for less than zero, because a comparison with NaN is false and so lets NaN
    // through unchanged. For example, -2.5 gives 0, while 0.25 stays 0.25.
    return value < 0.0f ? 0.0f : value;
}
}

// ---- ParticleEmitter -----------------------------------------------------------------------

#define DERUD_PE_FIELD(Name, Type, field, stored)                                          \
    Type ParticleEmitter_Get_Custom_Prop##Name(ScriptParticleEmitter self)                 \
    {                                                                                      \
        ParticleEmitter* emitter = self.GetReference();                                    \
        return emitter != nullptr ? Type(emitter->field) : Type();                         \
    }                                                                                      \
    void ParticleEmitter_Set_Custom_Prop##Name(ScriptParticleEmitter self, Type value)     \
    {                                                                                      \
        if (ParticleEmitter* emitter = self.GetReference())                                \
            emitter->field = stored;                                                       \
    }

// The last macro argument is an expression pasted into the setter, where value names the incoming
// parameter. A minimum and its maximum are stored independently, so a script can leave the minimum
// above the maximum. RndAngularVelocity uses std::max with 0 as the first argument, which also
// turns negatives into 0 but returns 0 for NaN, unlike NotNegative. EmitterVelocityScale and
// AngularVelocity are signed and stored as given.
DERUD_PE_FIELD(MinSize, float, m_MinSize, NotNegative(value))
DERUD_PE_FIELD(MaxSize, float, m_MaxSize, NotNegative(value))
DERUD_PE_FIELD(MinEnergy, float, m_MinEnergy, NotNegative(value))
DERUD_PE_FIELD(MaxEnergy, float, m_MaxEnergy, NotNegative(value))
DERUD_PE_FIELD(MinEmission, float, m_MinEmission, NotNegative(value))
DERUD_PE_FIELD(MaxEmission, float, m_MaxEmission, NotNegative(value))
DERUD_PE_FIELD(EmitterVelocityScale, float, m_EmitterVelocityScale, value)
// Only the flag: particles and the remembered emitter positions stay in the space they were in.
DERUD_PE_FIELD(UseWorldSpace, bool, m_UseWorldSpace, value)
DERUD_PE_FIELD(RndRotation, bool, m_RndRotation, value)
DERUD_PE_FIELD(AngularVelocity, float, m_AngularVelocity, value)
DERUD_PE_FIELD(RndAngularVelocity, float, m_RndAngularVelocity, std::max(0.0f, value))

#undef DERUD_PE_FIELD

bool ParticleEmitter_Get_Custom_PropEmit(ScriptParticleEmitter self)
{
    ParticleEmitter* emitter = self.GetReference();
    // The null test comes first and short-circuits, so the field is read only on a live emitter;
    // otherwise the answer is false.
    return emitter != nullptr && emitter->m_Emit;
}

// The script boolean arrives as a byte, and any value other than 0 counts as true, so 1 and 2 act
// the same. The change goes through SetEmit, whereas the getter reads m_Emit directly.
void ParticleEmitter_Set_Custom_PropEmit(ScriptParticleEmitter self, unsigned char value)
{
    if (ParticleEmitter* emitter = self.GetReference())
        emitter->SetEmit(value != 0);
}

bool ParticleEmitter_Get_Custom_PropEnabled(ScriptParticleEmitter self)
{
    ParticleEmitter* emitter = self.GetReference();
    return emitter != nullptr && emitter->m_Enabled;
}

// Uses SetEnabled and doesn't write m_Enabled here, so whatever the component ties to being
// switched on or off is not bypassed.
void ParticleEmitter_Set_Custom_PropEnabled(ScriptParticleEmitter self, unsigned char value)
{
    if (ParticleEmitter* emitter = self.GetReference())
        emitter->SetEnabled(value != 0);
}

// Vectors cross the script boundary by pointer: the getter writes into storage the caller owns and
// the setter reads from it. When there is no emitter the getter leaves that storage untouched. The
// three components are stored without any range test.
#define DERUD_PE_VECTOR(Name, field)                                                                \
    void ParticleEmitter_CUSTOM_INTERNAL_get_##Name(ScriptParticleEmitter self, Vector3f* value)    \
    {                                                                                               \
        if (ParticleEmitter* emitter = self.GetReference())                                         \
            *value = emitter->field;                                                                \
    }                                                                                               \
    void ParticleEmitter_CUSTOM_INTERNAL_set_##Name(ScriptParticleEmitter self, const Vector3f* value) \
    {                                                                                               \
        if (ParticleEmitter* emitter = self.GetReference())                                         \
            emitter->field = *value;                                                                \
    }

// The name keeps the script's lower-case spelling because DERUD_PL_VECTOR builds both the script
// name and the function name from the same token. Changing the spelling here breaks the matching
// row of the table.
DERUD_PE_VECTOR(worldVelocity, m_WorldVelocity)
DERUD_PE_VECTOR(localVelocity, m_LocalVelocity)
DERUD_PE_VECTOR(rndVelocity, m_RndVelocity)

#undef DERUD_PE_VECTOR

ScriptingArray* ParticleEmitter_Get_Custom_PropParticles(ScriptParticleEmitter self)
{
    ParticleEmitter* emitter = self.GetReference();
    if (emitter == nullptr)
        return nullptr;
    ScriptingClass* particleClass = ScriptParticleClass();
    // A missing Particle type is not raised as an error; the script simply receives null in place
    // of an array.
    if (particleClass == nullptr)
        return nullptr;
    // Read once and used for both the array size and the copy, so that ReadParticles is never
    // asked for more records than the array can hold.
    const int count = emitter->GetParticleCount();
    // The elements are SimpleParticle records, so the script's Particle type must match that
    // struct field by field. A fresh array is made on each read: editing its elements does nothing
    // to the emitter until the array is assigned back.
    ScriptingArray* array = scripting_array_new(particleClass, sizeof(SimpleParticle), uintptr_t(count));
    // With no particles there is no element 0 to take the address of, so the copy is skipped and
    // the script gets an array of length 0, not null.
    if (count > 0)
        emitter->ReadParticles(static_cast<SimpleParticle*>(scripting_array_element_ptr(array, 0, sizeof(SimpleParticle))),
                               0, count);
    return array;
}

void ParticleEmitter_Set_Custom_PropParticles(ScriptParticleEmitter self, ScriptingArray* particles)
{
    ParticleEmitter* emitter = self.GetReference();
    if (emitter == nullptr)
        return;
    // Tested after the emitter, so a call with both a dead emitter and a null array reports the
    // emitter. The return keeps ArrayElements from measuring a null array, and the particles stay
    // as they were.
    if (particles == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return;
    }
    int length = 0;
    // The records are read in place from the script array. For an empty array WriteParticles
    // receives null together with length 0, so it must go by the length before it touches the
    // pointer.
    const SimpleParticle* records = ArrayElements<SimpleParticle>(particles, length);
    emitter->WriteParticles(records, length);
}

int ParticleEmitter_Get_Custom_PropParticleCount(ScriptParticleEmitter self)
{
    ParticleEmitter* emitter = self.GetReference();
    // Gives the same count that sizes the array of the particles getter, but without allocating
    // one, so it is the cheaper way for a script to ask how many there are.
    return emitter != nullptr ? emitter->GetParticleCount() : 0;
}

void ParticleEmitter_CUSTOM_INTERNAL_CALL_ClearParticles(ScriptParticleEmitter self)
{
    if (ParticleEmitter* emitter = self.GetReference())
        emitter->ClearParticles();
}

// The emitter's own motion adds no velocity and the births are not spread along a path; a
// negative count emits nothing.
void ParticleEmitter_CUSTOM_Emit2(ScriptParticleEmitter self, int count)
{
    if (ParticleEmitter* emitter = self.GetReference())
        emitter->EmitFromScript(count);
}

// The values for a single particle come packed in one block behind a pointer, which must be filled
// before the call. Size and energy are passed to Emit as given, without the clamp to 0 that the
// range setters apply.
void ParticleEmitter_CUSTOM_Emit3(ScriptParticleEmitter self, const MonoInternalEmitParticleArguments* arguments)
{
    ParticleEmitter* emitter = self.GetReference();
    if (emitter == nullptr)
        return;
    // Emit takes its colour as ColorRGBA32, so the colour from the block is first put into that
    // form.
    ColorRGBA32 color;
    color.Set(arguments->color);
    emitter->Emit(arguments->position, arguments->velocity, arguments->size, arguments->energy, color,
                  arguments->rotation, arguments->angularVelocity);
}

void ParticleEmitter_CUSTOM_Simulate(ScriptParticleEmitter self, float deltaTime)
{
    // The time step is handed on unchanged, with no test here for zero, negative or NaN values.
    if (ParticleEmitter* emitter = self.GetReference())
        emitter->UpdateParticleSystem(deltaTime);
}

// ---- ParticleAnimator ----------------------------------------------------------------------

bool ParticleAnimator_Get_Custom_PropDoesAnimateColor(ScriptParticleAnimator self)
{
    ParticleAnimator* animator = self.GetReference();
    return animator != nullptr && animator->m_DoesAnimateColor;
}

void ParticleAnimator_Set_Custom_PropDoesAnimateColor(ScriptParticleAnimator self, unsigned char value)
{
    // This flag is written straight to its field, while autodestruct below goes through accessors
    // of the animator. As with the emitter's flags, any byte other than 0 means true.
    if (ParticleAnimator* animator = self.GetReference())
        animator->m_DoesAnimateColor = value != 0;
}

// Unlike the emitter's range setters, these store the number exactly as given, negatives and NaN
// included. The getter answers 0 when there is no animator.
#define DERUD_PA_FLOAT(Name, field)                                                        \
    float ParticleAnimator_Get_Custom_Prop##Name(ScriptParticleAnimator self)              \
    {                                                                                      \
        ParticleAnimator* animator = self.GetReference();                                  \
        return animator != nullptr ? animator->field : 0.0f;                               \
    }                                                                                      \
    void ParticleAnimator_Set_Custom_Prop##Name(ScriptParticleAnimator self, float value)  \
    {                                                                                      \
        if (ParticleAnimator* animator = self.GetReference())                              \
            animator->field = value;                                                       \
    }

DERUD_PA_FLOAT(SizeGrow, m_SizeGrow)
DERUD_PA_FLOAT(Damping, m_Damping)

#undef DERUD_PA_FLOAT

#define DERUD_PA_VECTOR(Name, field)                                                                  \
    void ParticleAnimator_CUSTOM_INTERNAL_get_##Name(ScriptParticleAnimator self, Vector3f* value)    \
    {                                                                                                 \
        if (ParticleAnimator* animator = self.GetReference())                                         \
            *value = animator->field;                                                                 \
    }                                                                                                 \
    void ParticleAnimator_CUSTOM_INTERNAL_set_##Name(ScriptParticleAnimator self, const Vector3f* value) \
    {                                                                                                 \
        if (ParticleAnimator* animator = self.GetReference())                                         \
            animator->field = *value;                                                                 \
    }

DERUD_PA_VECTOR(worldRotationAxis, m_WorldRotationAxis)
DERUD_PA_VECTOR(localRotationAxis, m_LocalRotationAxis)
DERUD_PA_VECTOR(rndForce, m_RndForce)
DERUD_PA_VECTOR(force, m_Force)

#undef DERUD_PA_VECTOR

bool ParticleAnimator_Get_Custom_PropAutodestruct(ScriptParticleAnimator self)
{
    // Both directions go through the animator's own accessors, so the binding doesn't depend on
    // how the flag is kept.
    ParticleAnimator* animator = self.GetReference();
    return animator != nullptr && animator->GetAutodestruct();
}

void ParticleAnimator_Set_Custom_PropAutodestruct(ScriptParticleAnimator self, unsigned char value)
{
    if (ParticleAnimator* animator = self.GetReference())
        animator->SetAutodestruct(value != 0);
}

ScriptingArray* ParticleAnimator_Get_Custom_PropColorAnimation(ScriptParticleAnimator self)
{
    ParticleAnimator* animator = self.GetReference();
    if (animator == nullptr)
        return nullptr;
    // The colour animation has a fixed 5 keys, so the array is always made with 5 elements and
    // needs no empty case. It is a new array per read: changing one of its colours has no effect
    // until the whole array is set again.
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().color, sizeof(ColorRGBAf), 5);
    // GetColorAnimation writes straight into the array's storage and gets no length, so the 5
    // above must agree with the number of keys it writes.
    animator->GetColorAnimation(static_cast<ColorRGBAf*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBAf))));
    return array;
}

void ParticleAnimator_Set_Custom_PropColorAnimation(ScriptParticleAnimator self, ScriptingArray* colors)
{
    ParticleAnimator* animator = self.GetReference();
    if (animator == nullptr)
        return;
    // Only a null array is caught here; an empty one passes on and is turned away by the length
    // test below.
    if (colors == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return;
    }
    int length = 0;
    const ColorRGBAf* keys = ArrayElements<ColorRGBAf>(colors, length);
    // The count must match exactly because SetColorAnimation gets only a pointer and can't check
    // it. Arrays of 4 or 6 both raise, and the animator keeps its former colours. An empty array
    // gives length 0 with null keys and is stopped here too, so keys is never null in the call
    // below.
    if (length != 5)
    {
        Scripting::RaiseMonoException(" Array needs to contain exactly 5 Colors for colorAnimation.");
        return;
    }
    animator->SetColorAnimation(keys);
}

// ---- ParticleRenderer ----------------------------------------------------------------------

#define DERUD_PR_FLOAT(Name, field)                                                        \
    float ParticleRenderer_Get_Custom_Prop##Name(ScriptParticleRenderer self)              \
    {                                                                                      \
        ParticleRenderer* renderer = self.GetReference();                                  \
        return renderer != nullptr ? renderer->GetSettings().field : 0.0f;                 \
    }                                                                                      \
    void ParticleRenderer_Set_Custom_Prop##Name(ScriptParticleRenderer self, float value)  \
    {                                                                                      \
        if (ParticleRenderer* renderer = self.GetReference())                              \
            renderer->GetSettings().field = value;                                         \
    }

// These values live in the settings struct, and the setter writes through what GetSettings
// returns, so that must stay a reference; with a copy the assignment would be lost. Numbers are
// stored without a range test.
DERUD_PR_FLOAT(LengthScale, lengthScale)
DERUD_PR_FLOAT(VelocityScale, velocityScale)
DERUD_PR_FLOAT(CameraVelocityScale, cameraVelocityScale)
DERUD_PR_FLOAT(MaxParticleSize, maxParticleSize)

#undef DERUD_PR_FLOAT

// Stored as given: a mode outside the six draws nothing.
int ParticleRenderer_Get_Custom_PropParticleRenderMode(ScriptParticleRenderer self)
{
    ParticleRenderer* renderer = self.GetReference();
    // The 0 returned without a renderer is also a value the field can hold, so it doesn't by
    // itself tell a script that the renderer was missing.
    return renderer != nullptr ? renderer->GetSettings().renderMode : 0;
}

void ParticleRenderer_Set_Custom_PropParticleRenderMode(ScriptParticleRenderer self, int value)
{
    if (ParticleRenderer* renderer = self.GetReference())
        renderer->GetSettings().renderMode = value;
}

int ParticleRenderer_Get_Custom_PropUvAnimationXTile(ScriptParticleRenderer self)
{
    ParticleRenderer* renderer = self.GetReference();
    // Read from the stored settings, so a script sees the value that SetUVAnimationXTile left
    // there, which is not necessarily the number it passed in.
    return renderer != nullptr ? renderer->GetSettings().uv.xTile : 0;
}

void ParticleRenderer_Set_Custom_PropUvAnimationXTile(ScriptParticleRenderer self, int value)
{
    // Unlike the render mode, the tile count goes through a method of the renderer. A direct store
    // to uv.xTile would skip anything else that method does.
    if (ParticleRenderer* renderer = self.GetReference())
        renderer->SetUVAnimationXTile(value);
}

int ParticleRenderer_Get_Custom_PropUvAnimationYTile(ScriptParticleRenderer self)
{
    ParticleRenderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetSettings().uv.yTile : 0;
}

void ParticleRenderer_Set_Custom_PropUvAnimationYTile(ScriptParticleRenderer self, int value)
{
    // Follows the same route as the X count; the two are set separately, so between the two calls
    // the renderer holds one new and one old value.
    if (ParticleRenderer* renderer = self.GetReference())
        renderer->SetUVAnimationYTile(value);
}

float ParticleRenderer_Get_Custom_PropUvAnimationCycles(ScriptParticleRenderer self)
{
    ParticleRenderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetSettings().uv.cycles : 0.0f;
}

void ParticleRenderer_Set_Custom_PropUvAnimationCycles(ScriptParticleRenderer self, float value)
{
    // The cycle count is a float, so fractions such as 0.5 reach the renderer unrounded.
    if (ParticleRenderer* renderer = self.GetReference())
        renderer->SetUVAnimationCycles(value);
}

ScriptingArray* ParticleRenderer_Get_Custom_PropUvTiles(ScriptParticleRenderer self)
{
    ParticleRenderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return nullptr;
    // Held by reference, so the frames are copied only once, into the script array. The list must
    // not be changed between here and the copy, because its size fixes the length of the array.
    const dynamic_array<Rectf>& frames = renderer->GetUVFrames();
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().rect, sizeof(Rectf), frames.size());
    // Taking the address of element 0 needs at least one element. With no frames the script gets
    // an array of length 0; with 4 frames, 4 rectangles are copied in order.
    if (!frames.empty())
        std::copy(frames.begin(), frames.end(), static_cast<Rectf*>(scripting_array_element_ptr(array, 0, sizeof(Rectf))));
    return array;
}

void ParticleRenderer_Set_Custom_PropUvTiles(ScriptParticleRenderer self, ScriptingArray* tiles)
{
    ParticleRenderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return;
    // The null array is refused before its length is asked for, and the renderer keeps the frames
    // it had.
    if (tiles == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return;
    }
    int length = 0;
    const Rectf* frames = ArrayElements<Rectf>(tiles, length);
    // Any length is accepted here, in contrast to the 5 colours of the animator. An empty array
    // arrives as null with length 0, so SetUVFrames must go by the length.
    renderer->SetUVFrames(frames, length);
}

namespace
{
// One row of the registration table: the full script name of a method and the address of its
// native body. The address carries no signature, so the compiler can't check that the parameters
// match the script declaration; change both sides together.
struct LegacyParticleInternalCall
{
    const char* name;
    const void* function;
};

// Adjacent string literals are joined by the compiler, so name must be a literal and not a
// variable. The cast strips the function's type so that bodies with different signatures fit in
// one table.
#define DERUD_PL_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}
// Expands to two rows. For ParticleEmitter, "minSize" and MinSize it pairs
// "VuzerAroved.ParticleEmitter::get_minSize" with ParticleEmitter_Get_Custom_PropMinSize, and
// likewise for set. The script name and the native suffix are separate arguments because their
// first letters differ in case.
#define DERUD_PL_PROPERTY(Class, script, Native)                                   \
    DERUD_PL_ICALL(#Class "::get_" script, Class##_Get_Custom_Prop##Native),       \
        DERUD_PL_ICALL(#Class "::set_" script, Class##_Set_Custom_Prop##Native)
// Also makes two rows, but takes the name once, as a token that is both quoted and pasted. For
// worldVelocity the getter row is "VuzerAroved.ParticleEmitter::INTERNAL_get_worldVelocity" with
// ParticleEmitter_CUSTOM_INTERNAL_get_worldVelocity.
#define DERUD_PL_VECTOR(Class, script)                                                       \
    DERUD_PL_ICALL(#Class "::INTERNAL_get_" #script, Class##_CUSTOM_INTERNAL_get_##script), \
        DERUD_PL_ICALL(#Class "::INTERNAL_set_" #script, Class##_CUSTOM_INTERNAL_set_##script)

// A new binding needs a row here as well as a body. A row that names a body which doesn't exist
// fails to compile, but a body without a row compiles and is never registered by the loop below.
// The particle count has only a getter row and is therefore read-only for scripts. Order among the
// rows carries no meaning.
const LegacyParticleInternalCall kLegacyParticleInternalCalls[] = {
    DERUD_PL_PROPERTY(ParticleEmitter, "emit", Emit),
    DERUD_PL_PROPERTY(ParticleEmitter, "minSize", MinSize),
    DERUD_PL_PROPERTY(ParticleEmitter, "maxSize", MaxSize),
    DERUD_PL_PROPERTY(ParticleEmitter, "minEnergy", MinEnergy),
    DERUD_PL_PROPERTY(ParticleEmitter, "maxEnergy", MaxEnergy),
    DERUD_PL_PROPERTY(ParticleEmitter, "minEmission", MinEmission),
    DERUD_PL_PROPERTY(ParticleEmitter, "maxEmission", MaxEmission),
    DERUD_PL_PROPERTY(ParticleEmitter, "emitterVelocityScale", EmitterVelocityScale),
    DERUD_PL_VECTOR(ParticleEmitter, worldVelocity),
    DERUD_PL_VECTOR(ParticleEmitter, localVelocity),
    DERUD_PL_VECTOR(ParticleEmitter, rndVelocity),
    DERUD_PL_PROPERTY(ParticleEmitter, "useWorldSpace", UseWorldSpace),
    DERUD_PL_PROPERTY(ParticleEmitter, "rndRotation", RndRotation),
    DERUD_PL_PROPERTY(ParticleEmitter, "angularVelocity", AngularVelocity),
    DERUD_PL_PROPERTY(ParticleEmitter, "rndAngularVelocity", RndAngularVelocity),
    DERUD_PL_PROPERTY(ParticleEmitter, "particles", Particles),
    DERUD_PL_ICALL("ParticleEmitter::get_particleCount", ParticleEmitter_Get_Custom_PropParticleCount),
    DERUD_PL_ICALL("ParticleEmitter::INTERNAL_CALL_ClearParticles", ParticleEmitter_CUSTOM_INTERNAL_CALL_ClearParticles),
    DERUD_PL_ICALL("ParticleEmitter::Emit2", ParticleEmitter_CUSTOM_Emit2),
    DERUD_PL_ICALL("ParticleEmitter::Emit3", ParticleEmitter_CUSTOM_Emit3),
    DERUD_PL_ICALL("ParticleEmitter::Simulate", ParticleEmitter_CUSTOM_Simulate),
    DERUD_PL_PROPERTY(ParticleEmitter, "enabled", Enabled),

    DERUD_PL_PROPERTY(ParticleAnimator, "doesAnimateColor", DoesAnimateColor),
    DERUD_PL_VECTOR(ParticleAnimator, worldRotationAxis),
    DERUD_PL_VECTOR(ParticleAnimator, localRotationAxis),
    DERUD_PL_PROPERTY(ParticleAnimator, "sizeGrow", SizeGrow),
    DERUD_PL_VECTOR(ParticleAnimator, rndForce),
    DERUD_PL_VECTOR(ParticleAnimator, force),
    DERUD_PL_PROPERTY(ParticleAnimator, "damping", Damping),
    DERUD_PL_PROPERTY(ParticleAnimator, "autodestruct", Autodestruct),
    DERUD_PL_PROPERTY(ParticleAnimator, "colorAnimation", ColorAnimation),

    DERUD_PL_PROPERTY(ParticleRenderer, "particleRenderMode", ParticleRenderMode),
    DERUD_PL_PROPERTY(ParticleRenderer, "lengthScale", LengthScale),
    DERUD_PL_PROPERTY(ParticleRenderer, "velocityScale", VelocityScale),
    DERUD_PL_PROPERTY(ParticleRenderer, "cameraVelocityScale", CameraVelocityScale),
    DERUD_PL_PROPERTY(ParticleRenderer, "maxParticleSize", MaxParticleSize),
    DERUD_PL_PROPERTY(ParticleRenderer, "uvAnimationXTile", UvAnimationXTile),
    DERUD_PL_PROPERTY(ParticleRenderer, "uvAnimationYTile", UvAnimationYTile),
    DERUD_PL_PROPERTY(ParticleRenderer, "uvAnimationCycles", UvAnimationCycles),
    DERUD_PL_PROPERTY(ParticleRenderer, "uvTiles", UvTiles),
};

#undef DERUD_PL_ICALL
#undef DERUD_PL_PROPERTY
#undef DERUD_PL_VECTOR

// Walks the table from start to end, so rows can be added or removed without adjusting a count.
void RegisterParticlesLegacyBindings()
{
    for (const LegacyParticleInternalCall& call : kLegacyParticleInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Constructing this static object hands over the function, which nothing else here calls. It is
// defined after the table on purpose of order: statics in one translation unit are initialised
// from top to bottom, so the rows are ready even if the constructor were to run the function at
// once.
InternalCallRegistration sParticlesLegacyBindingsRegistration(&RegisterParticlesLegacyBindings);
}
