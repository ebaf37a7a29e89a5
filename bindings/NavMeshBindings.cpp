// Native bodies of the navigation script classes' internal calls ("VuzerAroved.NavMeshAgent::",
// "VuzerAroved.NavMesh::", "VuzerAroved.NavMeshObstacle::", "VuzerAroved.NavMeshPath::",
// "VuzerAroved.OffMeshLink::" and "VuzerAroved.OffMeshLinkData::"). Components are resolved
// through their wrappers (a null or destroyed one raises NullReferenceException with an empty
// message and nothing else happens) and forward to one member, which applies its own rules.
// NavMesh's static queries go to the global manager: the player makes none, so there they find
// nothing, paths stay empty and the manager's settings read 0. Main thread, except
// DestroyNavMeshPath (the finaliser thread).

#include "bindings/NavMeshBindings.h"

#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/NavMeshAreas.h"
#include "Runtime/AI/NavMeshManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingSerializationBackend.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "bindings/ObjectMemberCalls.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

// Script calls arrive through static tables that pair a script-visible name with a function
// address; RegisterNavMeshBindings walks the tables and hands the rows to the scripting runtime.
// An entry function resolves its target first, then forwards, and converts what differs between
// the two sides: masks, byte booleans, hit records, arrays. Hit queries go through HitQuery, path
// arguments through PathOf or GetReference. A script path owns its native object through a pointer
// field, set in the constructor call and cleared by the finaliser's call, which queues the delete.
// The class table is built on the first GetAIScriptingClasses call.
static_assert(sizeof(ScriptingNavMeshHit) == 36, "the script NavMeshHit: nine 32-bit fields");
// This native struct is itself returned by value to the script, with no separate script-side copy
// as NavMeshHit has, so its layout is the contract: 4 * 4 bytes of integers plus 2 * 12 bytes of
// vectors make 40. A field added to it fails here at compile time instead of shifting what the
// script reads.
static_assert(sizeof(OffMeshLinkData) == 40, "the script OffMeshLinkData: four integers and two vectors");

// Goes field by field because the two records are separate types. The script's has no padding to
// spare: two vectors of three floats, then distance, mask and hit, nine fields of four bytes.
void CopyNavMeshHitToScript(const NavMeshHit& hit, ScriptingNavMeshHit& out)
{
    out.position = hit.position;
    out.normal = hit.normal;
    out.distance = hit.distance;
    out.mask = hit.mask;
    // Widened from bool to a full 32-bit 0 or 1, since the script record keeps a whole field for
    // it.
    out.hit = hit.hit ? 1 : 0;
}

namespace
{
using namespace member_calls;
using PathField = ScriptingObjectWithIntPtrField<NavMeshPath>;

// Null until the first GetAIScriptingClasses call and again after cleanup; null is what tells both
// the getter and the initialiser that a table has to be made.
AIScriptingClasses* s_AIScriptingClasses = nullptr;

// Can run again on a live table: the allocation happens only while the pointer is null, but the
// class lookup is repeated each time, so references handed out earlier see the refreshed handle.
void InitializeAIScriptingClasses()
{
    if (s_AIScriptingClasses == nullptr)
        s_AIScriptingClasses = DERUD_NEW(AIScriptingClasses, kMemAI)();
    // The type is looked up as optional, so the handle may be null;
    // NavMesh_CUSTOM_TriangulateInternal tests for that before using it.
    s_AIScriptingClasses->navMeshTriangulation = OptionalType(kEngineAssemblyName, "VuzerAroved", "NavMeshTriangulation");
}

// References obtained from GetAIScriptingClasses dangle after this.
void CleanupAIScriptingClasses()
{
    if (s_AIScriptingClasses != nullptr)
        DERUD_DELETE(s_AIScriptingClasses, kMemAI);
    // Cleared so that the next initialise allocates a new table instead of writing into the freed
    // one.
    s_AIScriptingClasses = nullptr;
}

// ---- shared pieces ---------------------------------------------------------------------------

// A filter of the mask's areas at cost 1 each (ray casts, edges and samples ignore the costs).
dtQueryFilter MaskFilter(int areaMask)
{
    dtQueryFilter filter;
    // The script's signed mask keeps its bits in the cast: -1 becomes 0xFFFFFFFF, every area
    // included, and 5 includes areas 0 and 2.
    filter.setIncludeFlags(unsigned(areaMask));
    return filter;
}

// Path searches weigh each area with its cost from the area table (1 without a table).
dtQueryFilter CostedFilter(int areaMask)
{
    // Starts from the plain mask filter, so the costs stay at 1 when there is no area table to
    // read.
    dtQueryFilter filter = MaskFilter(areaMask);
    if (const NavMeshAreas* areas = GetNavMeshAreasPtr())
    {
        // Costs are read afresh for each filter, so a cost changed through SetAreaCost counts from
        // the next NavMesh path search on. All areas are set, including those the mask leaves out.
        for (int i = 0; i < NavMeshAreas::kAreaCount; ++i)
            filter.setAreaCost(i, areas->GetArea(i).cost);
    }
    return filter;
}

// Runs a query that fills a native hit and hands its record to the script; without a manager the
// record is the one a query that found nothing leaves.
template<class Query>
bool HitQuery(ScriptingNavMeshHit& out, Query query)
{
    // A fresh native hit for each query: whatever the script's record held before the call plays
    // no part in the result.
    NavMeshHit hit;
    const bool found = query(hit);
    // Copied whether or not the query succeeded, so the script's record is always overwritten;
    // callers that must leave it alone have to stop before reaching HitQuery, as the agent's calls
    // do for a missing agent.
    CopyNavMeshHitToScript(hit, out);
    return found;
}

// Copies the points into a new script array in one block, which works because the elements are
// plain floats with no references for the collector to track. Five points copy 60 bytes. A count
// of zero gives an empty array, not null; null comes back only when the allocation gave none.
ScriptingArray* NewVector3Array(const Vector3f* points, size_t count)
{
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().vector3, sizeof(Vector3f), count);
    // With a count of zero there is no element 0 to take the address of, and `points` may be null,
    // as an empty vector's data() can be.
    if (array != nullptr && count > 0)
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Vector3f)), points, count * sizeof(Vector3f));
    return array;
}

// The integer counterpart of NewVector3Array, with the same results for empty input and a failed
// allocation. The block copy relies on int and int32_t having the same size.
ScriptingArray* NewIntArray(const std::vector<int>& values)
{
    ScriptingArray* array = scripting_array_new(GetMonoManager().GetCommonClasses().int32, sizeof(int32_t), values.size());
    if (array != nullptr && !values.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(int32_t)), values.data(), values.size() * sizeof(int32_t));
    return array;
}

// Without a manager the lists stay empty, so callers build zero-length arrays and need no test of
// their own.
NavMeshManager::Triangulation TriangulateMesh()
{
    NavMeshManager::Triangulation triangulation;
    if (const NavMeshManager* manager = GetNavMeshManager())
        manager->Triangulate(triangulation);
    return triangulation;
}

// Getters of vectors the components hand out by reference.
template<class C, const Vector3f& (C::*Get)() const>
void GetVector(Target<C> self, Vector3f& value)
{
    // The caller's vector is written only when the component resolves; otherwise it keeps its
    // value and the exception raised by GetReference is the outcome.
    if (C* object = self.GetReference())
        value = (object->*Get)();
}

// Commands without arguments or result.
template<class C, void (C::*Method)()>
void CallMember(Target<C> self)
{
    // The method is a template argument, so each command gets its own function with its own
    // address, which is what a table row needs.
    if (C* object = self.GetReference())
        (object->*Method)();
}

// Script booleans arrive as one byte.
template<class C, void (C::*Set)(bool)>
void SetFlag(Target<C> self, unsigned char value)
{
    // Compared with zero instead of being read as a C++ bool: any non-zero byte, 2 as well as 1,
    // counts as true.
    if (C* object = self.GetReference())
        (object->*Set)(value != 0);
}

// ---- NavMeshAgent ----------------------------------------------------------------------------

bool NavMeshAgent_CUSTOM_INTERNAL_CALL_SetDestination(Target<NavMeshAgent> self, const Vector3f& target)
{
    // False stands both for a missing agent, with the exception raised, and for a destination the
    // agent did not accept.
    NavMeshAgent* agent = self.GetReference();
    return agent && agent->SetDestination(target);
}

// The property setter behind `destination`. It does the same as the SetDestination call but has no
// way to report the agent's answer, so the result is dropped.
void NavMeshAgent_CUSTOM_INTERNAL_set_destination(Target<NavMeshAgent> self, const Vector3f& target)
{
    if (NavMeshAgent* agent = self.GetReference())
        agent->SetDestination(target);
}

float NavMeshAgent_Get_Custom_PropRemainingDistance(Target<NavMeshAgent> self)
{
    NavMeshAgent* agent = self.GetReference();
    // The 0 for a missing agent only fills the return value; the exception is what the script
    // sees.
    return agent ? agent->GetRemainingDistance() : 0.0f;
}

// The agent writes into a local record that goes back by value, so the 40-byte layout checked at
// the top is what the script receives.
OffMeshLinkData NavMeshAgent_CUSTOM_GetCurrentOffMeshLinkDataInternal(Target<NavMeshAgent> self)
{
    // Default-constructed, and returned in that state when the agent is missing.
    OffMeshLinkData data;
    if (NavMeshAgent* agent = self.GetReference())
        agent->GetCurrentOffMeshLinkData(&data);
    return data;
}

// Same pattern as the current link's call, asking for the next link on the path instead.
OffMeshLinkData NavMeshAgent_CUSTOM_GetNextOffMeshLinkDataInternal(Target<NavMeshAgent> self)
{
    OffMeshLinkData data;
    if (NavMeshAgent* agent = self.GetReference())
        agent->GetNextOffMeshLinkData(&data);
    return data;
}

bool NavMeshAgent_CUSTOM_INTERNAL_CALL_Warp(Target<NavMeshAgent> self, const Vector3f& position)
{
    NavMeshAgent* agent = self.GetReference();
    // Short-circuits on a missing agent, so Warp is not reached and the script gets false.
    return agent && agent->Warp(position);
}

void NavMeshAgent_CUSTOM_INTERNAL_CALL_Move(Target<NavMeshAgent> self, const Vector3f& offset)
{
    if (NavMeshAgent* agent = self.GetReference())
        agent->Move(offset);
}

// The path's native object; a null path (or one already released) raises the null-reference
// exception (empty message, as for a destroyed component).
NavMeshPath* PathOf(PathField path)
{
    // GetPtr only reads the field; the raise is done by hand below, so that a null path object and
    // a path whose native pointer was cleared end in the same exception.
    NavMeshPath* native = path.GetPtr();
    if (native == nullptr)
        Scripting::RaiseNullExceptionObject(path.GetScriptingObject());
    // Raising does not leave this function: the null return is what stops callers, and each has to
    // test it before using the path.
    return native;
}

// The agent is resolved before the path, and a missing one returns at once. With both missing, one
// exception is raised, the agent's, and PathOf is not run on top of it.
bool NavMeshAgent_CUSTOM_SetPath(Target<NavMeshAgent> self, PathField path)
{
    NavMeshAgent* agent = self.GetReference();
    if (agent == nullptr)
        return false;
    NavMeshPath* native = PathOf(path);
    // False for an unusable path as well as for one the agent refuses.
    return native && agent->SetPath(native);
}

// Copies the other way from SetPath: the agent fills the script's path object, which must already
// have its native half from the constructor call. The same order of checks applies, agent first.
void NavMeshAgent_CUSTOM_CopyPathTo(Target<NavMeshAgent> self, PathField path)
{
    NavMeshAgent* agent = self.GetReference();
    if (agent == nullptr)
        return;
    if (NavMeshPath* native = PathOf(path))
        agent->CopyPath(native);
}

bool NavMeshAgent_CUSTOM_FindClosestEdge(Target<NavMeshAgent> self, ScriptingNavMeshHit& out)
{
    NavMeshAgent* agent = self.GetReference();
    // With a missing agent HitQuery is not entered, so the script's record is left untouched; with
    // an agent it is overwritten even when no edge was found.
    return agent && HitQuery(out, [&](NavMeshHit& hit) { return agent->DistanceToEdge(&hit); });
}

bool NavMeshAgent_CUSTOM_INTERNAL_CALL_Raycast(Target<NavMeshAgent> self, const Vector3f& target, ScriptingNavMeshHit& out)
{
    NavMeshAgent* agent = self.GetReference();
    // The agent supplies the start point and its own filter, which is why only the target crosses,
    // unlike NavMesh's Raycast with its source and mask.
    return agent && HitQuery(out, [&](NavMeshHit& hit) { return agent->Raycast(target, &hit); });
}

bool NavMeshAgent_CUSTOM_INTERNAL_CALL_CalculatePathInternal(Target<NavMeshAgent> self, const Vector3f& target, PathField path)
{
    NavMeshAgent* agent = self.GetReference();
    if (agent == nullptr)
        return false;
    NavMeshPath* native = PathOf(path);
    // The native call returns a number and the script wants a yes or no: 0 or less reads as false,
    // 1 or more as true. The finer outcome is kept in the path and read through get_status.
    return native && agent->CalculatePolygonPath(target, native) > 0;
}

bool NavMeshAgent_CUSTOM_SamplePathPosition(Target<NavMeshAgent> self, int areaMask, float maxDistance, ScriptingNavMeshHit& out)
{
    NavMeshAgent* agent = self.GetReference();
    // The mask goes on as the signed value the script passed; no filter is built here.
    return agent && HitQuery(out, [&](NavMeshHit& hit) { return agent->SamplePathPosition(areaMask, maxDistance, &hit); });
}

// Reaches the agent only. The NavMesh call of the same name changes the area table instead.
void NavMeshAgent_CUSTOM_SetAreaCost(Target<NavMeshAgent> self, int area, float cost)
{
    if (NavMeshAgent* agent = self.GetReference())
        agent->SetAreaCost(area, cost);
}

float NavMeshAgent_CUSTOM_GetAreaCost(Target<NavMeshAgent> self, int area)
{
    NavMeshAgent* agent = self.GetReference();
    return agent ? agent->GetAreaCost(area) : 0.0f;
}

int NavMeshAgent_Get_Custom_PropAreaMask(Target<NavMeshAgent> self)
{
    NavMeshAgent* agent = self.GetReference();
    // The unsigned mask keeps its bits on the way out, so a mask with all 32 bits set reads as -1
    // in the script, and setting -1 restores the same mask.
    return agent ? int(agent->GetAreaMask()) : 0;
}

void NavMeshAgent_Set_Custom_PropAreaMask(Target<NavMeshAgent> self, int mask)
{
    if (NavMeshAgent* agent = self.GetReference())
        agent->SetAreaMask(unsigned(mask));
}

// Being on the mesh is answered by membership in the crowd system; there is no separate position
// test here.
bool NavMeshAgent_Get_Custom_PropIsOnNavMesh(Target<NavMeshAgent> self)
{
    NavMeshAgent* agent = self.GetReference();
    return agent && agent->InCrowdSystem();
}

// Adjacent string literals join into the full name, so "Resume" becomes
// "VuzerAroved.NavMeshAgent::Resume". Template functions must be passed in their own parentheses,
// or the preprocessor would split them at the commas of their argument lists.
#define DERUD_AGENT(member, function) {"VuzerAroved.NavMeshAgent::" member, reinterpret_cast<const void*>(&function)}
// One line gives two rows, a getter and a setter: "speed" yields get_speed and set_speed. T has to
// be the type both members use.
#define DERUD_AGENT_VALUE(prop, T, getter, setter)                                     \
    DERUD_AGENT("get_" prop, (GetValue<NavMeshAgent, T, &NavMeshAgent::getter>)),      \
        DERUD_AGENT("set_" prop, (SetValue<NavMeshAgent, T, &NavMeshAgent::setter>))
// Not folded into the value macro because the setter must go through SetFlag, which turns the
// script's byte into a bool.
#define DERUD_AGENT_FLAG(prop, getter, setter)                                         \
    DERUD_AGENT("get_" prop, (GetValue<NavMeshAgent, bool, &NavMeshAgent::getter>)),   \
        DERUD_AGENT("set_" prop, (SetFlag<NavMeshAgent, &NavMeshAgent::setter>))
// Vectors use the INTERNAL_get_ prefix, since they are handed over through a reference parameter,
// not as a return value.
#define DERUD_AGENT_GET_VECTOR(prop, getter) \
    DERUD_AGENT("INTERNAL_get_" prop, (GetRecord<NavMeshAgent, Vector3f, &NavMeshAgent::getter>))

// Names are matched as text and addresses lose their type in the cast, so the compiler checks
// neither against the script side: a changed signature here needs the matching change in the
// script declaration. Rows may stand in any order, and a new one is picked up by registration
// through the array's size.
const InternalCall kNavMeshAgentCalls[] = {
    DERUD_AGENT("INTERNAL_CALL_SetDestination", NavMeshAgent_CUSTOM_INTERNAL_CALL_SetDestination),
    DERUD_AGENT("INTERNAL_set_destination", NavMeshAgent_CUSTOM_INTERNAL_set_destination),
    DERUD_AGENT_GET_VECTOR("destination", GetDestination),
    DERUD_AGENT_VALUE("stoppingDistance", float, GetStoppingDistance, SetStoppingDistance),
    DERUD_AGENT_GET_VECTOR("velocity", GetVelocity),
    DERUD_AGENT("INTERNAL_set_velocity", (SetRecord<NavMeshAgent, Vector3f, &NavMeshAgent::SetVelocity>)),
    DERUD_AGENT_GET_VECTOR("nextPosition", GetPosition),
    DERUD_AGENT("INTERNAL_set_nextPosition", (SetRecord<NavMeshAgent, Vector3f, &NavMeshAgent::SetPosition>)),
    DERUD_AGENT_GET_VECTOR("steeringTarget", GetSteeringTarget),
    DERUD_AGENT_GET_VECTOR("desiredVelocity", GetDesiredVelocity),
    DERUD_AGENT("get_remainingDistance", NavMeshAgent_Get_Custom_PropRemainingDistance),
    DERUD_AGENT_VALUE("baseOffset", float, GetBaseOffset, SetBaseOffset),
    DERUD_AGENT("get_isOnOffMeshLink", (GetValue<NavMeshAgent, bool, &NavMeshAgent::IsOnOffMeshLink>)),
    DERUD_AGENT("ActivateCurrentOffMeshLink", (SetFlag<NavMeshAgent, &NavMeshAgent::ActivateCurrentOffMeshLink>)),
    DERUD_AGENT("GetCurrentOffMeshLinkDataInternal", NavMeshAgent_CUSTOM_GetCurrentOffMeshLinkDataInternal),
    DERUD_AGENT("GetNextOffMeshLinkDataInternal", NavMeshAgent_CUSTOM_GetNextOffMeshLinkDataInternal),
    DERUD_AGENT("CompleteOffMeshLink", (CallMember<NavMeshAgent, &NavMeshAgent::CompleteOffMeshLink>)),
    DERUD_AGENT_FLAG("autoTraverseOffMeshLink", GetAutoTraverseOffMeshLink, SetAutoTraverseOffMeshLink),
    DERUD_AGENT_FLAG("autoBraking", GetAutoBraking, SetAutoBraking),
    DERUD_AGENT_FLAG("autoRepath", GetAutoRepath, SetAutoRepath),
    DERUD_AGENT("get_hasPath", (GetValue<NavMeshAgent, bool, &NavMeshAgent::HasPath>)),
    DERUD_AGENT("get_pathPending", (GetValue<NavMeshAgent, bool, &NavMeshAgent::PathPending>)),
    DERUD_AGENT("get_isPathStale", (GetValue<NavMeshAgent, bool, &NavMeshAgent::IsPathStale>)),
    DERUD_AGENT("get_pathStatus", (GetValue<NavMeshAgent, int, &NavMeshAgent::GetPathStatus>)),
    DERUD_AGENT_GET_VECTOR("pathEndPosition", GetEndPositionOfCurrentPath),
    DERUD_AGENT("INTERNAL_CALL_Warp", NavMeshAgent_CUSTOM_INTERNAL_CALL_Warp),
    DERUD_AGENT("INTERNAL_CALL_Move", NavMeshAgent_CUSTOM_INTERNAL_CALL_Move),
    DERUD_AGENT("StopInternal", (CallMember<NavMeshAgent, &NavMeshAgent::Stop>)),
    DERUD_AGENT("Resume", (CallMember<NavMeshAgent, &NavMeshAgent::Resume>)),
    DERUD_AGENT("ResetPath", (CallMember<NavMeshAgent, &NavMeshAgent::ResetPath>)),
    DERUD_AGENT("SetPath", NavMeshAgent_CUSTOM_SetPath),
    DERUD_AGENT("CopyPathTo", NavMeshAgent_CUSTOM_CopyPathTo),
    DERUD_AGENT("FindClosestEdge", NavMeshAgent_CUSTOM_FindClosestEdge),
    DERUD_AGENT("INTERNAL_CALL_Raycast", NavMeshAgent_CUSTOM_INTERNAL_CALL_Raycast),
    DERUD_AGENT("INTERNAL_CALL_CalculatePathInternal", NavMeshAgent_CUSTOM_INTERNAL_CALL_CalculatePathInternal),
    DERUD_AGENT("SamplePathPosition", NavMeshAgent_CUSTOM_SamplePathPosition),
    // The layer names are the older names of the same calls.
    DERUD_AGENT("SetAreaCost", NavMeshAgent_CUSTOM_SetAreaCost),
    DERUD_AGENT("SetLayerCost", NavMeshAgent_CUSTOM_SetAreaCost),
    DERUD_AGENT("GetAreaCost", NavMeshAgent_CUSTOM_GetAreaCost),
    DERUD_AGENT("GetLayerCost", NavMeshAgent_CUSTOM_GetAreaCost),
    DERUD_AGENT("get_areaMask", NavMeshAgent_Get_Custom_PropAreaMask),
    DERUD_AGENT("set_areaMask", NavMeshAgent_Set_Custom_PropAreaMask),
    DERUD_AGENT("get_walkableMask", NavMeshAgent_Get_Custom_PropAreaMask),
    DERUD_AGENT("set_walkableMask", NavMeshAgent_Set_Custom_PropAreaMask),
    DERUD_AGENT_VALUE("speed", float, GetSpeed, SetSpeed),
    DERUD_AGENT_VALUE("angularSpeed", float, GetAngularSpeed, SetAngularSpeed),
    DERUD_AGENT_VALUE("acceleration", float, GetAcceleration, SetAcceleration),
    DERUD_AGENT_FLAG("updatePosition", GetUpdatePosition, SetUpdatePosition),
    DERUD_AGENT_FLAG("updateRotation", GetUpdateRotation, SetUpdateRotation),
    DERUD_AGENT_VALUE("radius", float, GetRadius, SetRadius),
    DERUD_AGENT_VALUE("height", float, GetHeight, SetHeight),
    DERUD_AGENT_VALUE("obstacleAvoidanceType", int, GetObstacleAvoidanceType, SetObstacleAvoidanceType),
    DERUD_AGENT_VALUE("avoidancePriority", int, GetAvoidancePriority, SetAvoidancePriority),
    DERUD_AGENT("get_isOnNavMesh", NavMeshAgent_Get_Custom_PropIsOnNavMesh),
};

#undef DERUD_AGENT_GET_VECTOR
#undef DERUD_AGENT_FLAG
#undef DERUD_AGENT_VALUE
#undef DERUD_AGENT

// ---- NavMesh ---------------------------------------------------------------------------------

bool NavMesh_CUSTOM_INTERNAL_CALL_Raycast(const Vector3f& source, const Vector3f& target, ScriptingNavMeshHit& out, int areaMask)
{
    const NavMeshManager* manager = GetNavMeshManager();
    // The manager is tested inside the query, not before it, so that HitQuery still overwrites the
    // script's record when there is no manager.
    return HitQuery(out, [&](NavMeshHit& hit) { return manager && manager->Raycast(&hit, source, target, MaskFilter(areaMask)); });
}

bool NavMesh_CUSTOM_INTERNAL_CALL_CalculatePathInternal(const Vector3f& source, const Vector3f& target, int areaMask, PathField path)
{
    // Resolved before the manager is looked up, so a null path raises its exception even where no
    // manager exists.
    NavMeshPath* native = PathOf(path);
    if (native == nullptr)
        return false;
    NavMeshManager* manager = GetNavMeshManager();
    // The costed filter is built only when there is a manager, and lives until the search returns.
    // Without a manager the result is false and this function leaves the path as it was.
    return manager && manager->CalculatePolygonPath(native, source, target, CostedFilter(areaMask)) > 0;
}

bool NavMesh_CUSTOM_INTERNAL_CALL_FindClosestEdge(const Vector3f& position, ScriptingNavMeshHit& out, int areaMask)
{
    const NavMeshManager* manager = GetNavMeshManager();
    // Uses the plain mask filter: the areas decide which polygons count, and costs play no part in
    // the distance to an edge.
    return HitQuery(out, [&](NavMeshHit& hit) { return manager && manager->DistanceToEdge(&hit, position, MaskFilter(areaMask)); });
}

bool NavMesh_CUSTOM_INTERNAL_CALL_SamplePosition(const Vector3f& position, ScriptingNavMeshHit& out, float maxDistance, int areaMask)
{
    const NavMeshManager* manager = GetNavMeshManager();
    return HitQuery(out, [&](NavMeshHit& hit) {
        // The last two arguments change places: the script passes distance then mask, the manager
        // takes the filter then the distance.
        return manager && manager->SamplePosition(&hit, position, MaskFilter(areaMask), maxDistance);
    });
}

// A negative area is far out of bounds: the table refuses it with its message.
void NavMesh_CUSTOM_SetAreaCost(int area, float cost)
{
    // Area -1 becomes 4294967295 in the cast, so one upper-bound test in the table covers negative
    // and too-large numbers alike.
    if (NavMeshAreas* areas = GetNavMeshAreasPtr())
        areas->SetAreaCost(unsigned(area), cost);
}

float NavMesh_CUSTOM_GetAreaCost(int area)
{
    const NavMeshAreas* areas = GetNavMeshAreasPtr();
    // The cast matches the setter's. The 0 without a table differs from CostedFilter, which uses
    // cost 1 in that case.
    return areas ? areas->GetAreaCost(unsigned(area)) : 0.0f;
}

int NavMesh_CUSTOM_GetAreaFromName(ICallString name)
{
    const NavMeshAreas* areas = GetNavMeshAreasPtr();
    // Conversion and lookup stay in one expression, so a temporary string made by AsUTF8 lives
    // until the lookup has returned. Without a table the answer is -1, which is no valid area.
    return areas ? areas->GetAreaFromName(DerudStr(name.AsUTF8().c_str())) : -1;
}

ScriptingObject* NavMesh_CUSTOM_TriangulateInternal()
{
    // Checked before any work: without the script type there is nothing to box the result as, and
    // the script gets null.
    ScriptingClass* klass = GetAIScriptingClasses().navMeshTriangulation;
    if (klass == nullptr)
        return nullptr;
    // The vectors in here own the data, so it has to outlive the three array copies below.
    const NavMeshManager::Triangulation triangulation = TriangulateMesh();
    ScriptingNavMeshTriangulation value;
    value.vertices = NewVector3Array(triangulation.vertices.data(), triangulation.vertices.size());
    value.indices = NewIntArray(triangulation.indices);
    value.areas = NewIntArray(triangulation.areas);
    // Boxing copies the struct into a script object, so the local may go out of scope. An empty
    // mesh still gives an object, holding three zero-length arrays.
    return scripting_value_box(klass, &value);
}

// The two-array form of TriangulateInternal: the area of each triangle is computed but not handed
// over. Both arrays are made before either of the script's variables is written.
void NavMesh_CUSTOM_Triangulate(ScriptingArray** vertices, ScriptingArray** indices)
{
    const NavMeshManager::Triangulation triangulation = TriangulateMesh();
    ScriptingArray* vertexArray = NewVector3Array(triangulation.vertices.data(), triangulation.vertices.size());
    ScriptingArray* indexArray = NewIntArray(triangulation.indices);
    // The slots belong to the script and may lie in collected memory, so the references are stored
    // through the write barrier; a plain assignment could hide them from the collector.
    scripting_gc_wbarrier_set_ref(vertices, reinterpret_cast<ScriptingObject*>(vertexArray));
    scripting_gc_wbarrier_set_ref(indices, reinterpret_cast<ScriptingObject*>(indexArray));
}

// Shared by AddOffMeshLinks and RestoreNavMesh: the names stay registered, so scripts calling them
// still resolve, and the calls have no effect.
void NavMesh_CUSTOM_Nothing() {}

void NavMesh_CUSTOM_SetAvoidancePredictionTime(float seconds)
{
    // Without a manager the value is dropped, not kept for later, and the getter goes on reading
    // 0.
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->SetAvoidancePredictionTime(seconds);
}

float NavMesh_CUSTOM_GetAvoidancePredictionTime()
{
    const NavMeshManager* manager = GetNavMeshManager();
    return manager ? manager->GetAvoidancePredictionTime() : 0.0f;
}

void NavMesh_CUSTOM_SetPathfindingIterationsPerFrame(int iterations)
{
    // The count is passed on unchecked; limits, if any, are the manager's to apply.
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->SetPathfindingIterationsPerFrame(iterations);
}

int NavMesh_CUSTOM_GetPathfindingIterationsPerFrame()
{
    const NavMeshManager* manager = GetNavMeshManager();
    return manager ? manager->GetPathfindingIterationsPerFrame() : 0;
}

#define DERUD_NAVMESH(member, function) {"VuzerAroved.NavMesh::" member, reinterpret_cast<const void*>(&function)}

// Several names lead to one function: SetLayerCost and SetAreaCost, GetLayerCost and GetAreaCost,
// GetNavMeshLayerFromName and GetAreaFromName. A change to such a function therefore reaches both
// script names.
const InternalCall kNavMeshCalls[] = {
    DERUD_NAVMESH("INTERNAL_CALL_Raycast", NavMesh_CUSTOM_INTERNAL_CALL_Raycast),
    DERUD_NAVMESH("INTERNAL_CALL_CalculatePathInternal", NavMesh_CUSTOM_INTERNAL_CALL_CalculatePathInternal),
    DERUD_NAVMESH("INTERNAL_CALL_FindClosestEdge", NavMesh_CUSTOM_INTERNAL_CALL_FindClosestEdge),
    DERUD_NAVMESH("INTERNAL_CALL_SamplePosition", NavMesh_CUSTOM_INTERNAL_CALL_SamplePosition),
    DERUD_NAVMESH("SetAreaCost", NavMesh_CUSTOM_SetAreaCost),
    DERUD_NAVMESH("SetLayerCost", NavMesh_CUSTOM_SetAreaCost),
    DERUD_NAVMESH("GetAreaCost", NavMesh_CUSTOM_GetAreaCost),
    DERUD_NAVMESH("GetLayerCost", NavMesh_CUSTOM_GetAreaCost),
    DERUD_NAVMESH("GetAreaFromName", NavMesh_CUSTOM_GetAreaFromName),
    DERUD_NAVMESH("GetNavMeshLayerFromName", NavMesh_CUSTOM_GetAreaFromName),
    DERUD_NAVMESH("TriangulateInternal", NavMesh_CUSTOM_TriangulateInternal),
    DERUD_NAVMESH("Triangulate", NavMesh_CUSTOM_Triangulate),
    DERUD_NAVMESH("AddOffMeshLinks", NavMesh_CUSTOM_Nothing),
    DERUD_NAVMESH("RestoreNavMesh", NavMesh_CUSTOM_Nothing),
    DERUD_NAVMESH("SetAvoidancePredictionTime", NavMesh_CUSTOM_SetAvoidancePredictionTime),
    DERUD_NAVMESH("GetAvoidancePredictionTime", NavMesh_CUSTOM_GetAvoidancePredictionTime),
    DERUD_NAVMESH("SetPathfindingIterationsPerFrame", NavMesh_CUSTOM_SetPathfindingIterationsPerFrame),
    DERUD_NAVMESH("GetPathfindingIterationsPerFrame", NavMesh_CUSTOM_GetPathfindingIterationsPerFrame),
};

#undef DERUD_NAVMESH

// ---- NavMeshObstacle -------------------------------------------------------------------------

void NavMeshObstacle_CUSTOM_INTERNAL_get_size(Target<NavMeshObstacle> self, Vector3f& size)
{
    // The component keeps half sizes and the script sees full ones: extents of (0.5, 1, 0.5) read
    // as a size of (1, 2, 1).
    if (NavMeshObstacle* obstacle = self.GetReference())
        size = obstacle->GetExtents() * 2.0f;
}

void NavMeshObstacle_CUSTOM_INTERNAL_set_size(Target<NavMeshObstacle> self, const Vector3f& size)
{
    // The inverse of the getter, so a size read and written back leaves the extents as they were.
    // Both factors must change together.
    if (NavMeshObstacle* obstacle = self.GetReference())
        obstacle->SetExtents(size * 0.5f);
}

#define DERUD_OBSTACLE(member, function) {"VuzerAroved.NavMeshObstacle::" member, reinterpret_cast<const void*>(&function)}
#define DERUD_OBSTACLE_VALUE(prop, T, getter, setter)                                      \
    DERUD_OBSTACLE("get_" prop, (GetValue<NavMeshObstacle, T, &NavMeshObstacle::getter>)), \
        DERUD_OBSTACLE("set_" prop, (SetValue<NavMeshObstacle, T, &NavMeshObstacle::setter>))
// As with the agent, the setter goes through SetFlag to turn the script's byte into a bool.
#define DERUD_OBSTACLE_FLAG(prop, getter, setter)                                             \
    DERUD_OBSTACLE("get_" prop, (GetValue<NavMeshObstacle, bool, &NavMeshObstacle::getter>)), \
        DERUD_OBSTACLE("set_" prop, (SetFlag<NavMeshObstacle, &NavMeshObstacle::setter>))
// Uses GetVector because the obstacle's vector getters return a const reference, where the agent's
// rows go through GetRecord.
#define DERUD_OBSTACLE_VECTOR(prop, getter, setter)                                                   \
    DERUD_OBSTACLE("INTERNAL_get_" prop, (GetVector<NavMeshObstacle, &NavMeshObstacle::getter>)),     \
        DERUD_OBSTACLE("INTERNAL_set_" prop, (SetRecord<NavMeshObstacle, Vector3f, &NavMeshObstacle::setter>))

// Size has its own two functions because it needs the factor of two; center and velocity pass
// through unchanged and can use the vector macro.
const InternalCall kNavMeshObstacleCalls[] = {
    DERUD_OBSTACLE_VALUE("height", float, GetHeight, SetHeight),
    DERUD_OBSTACLE_VALUE("radius", float, GetRadius, SetRadius),
    DERUD_OBSTACLE_VECTOR("velocity", GetVelocity, SetVelocity),
    DERUD_OBSTACLE_FLAG("carving", GetCarving, SetCarving),
    DERUD_OBSTACLE_FLAG("carveOnlyStationary", GetCarveOnlyStationary, SetCarveOnlyStationary),
    DERUD_OBSTACLE_VALUE("carvingMoveThreshold", float, GetMoveThreshold, SetMoveThreshold),
    DERUD_OBSTACLE_VALUE("carvingTimeToStationary", float, GetTimeToStationary, SetTimeToStationary),
    DERUD_OBSTACLE_VALUE("shape", int, GetShape, SetShape),
    DERUD_OBSTACLE_VECTOR("center", GetCenter, SetCenter),
    DERUD_OBSTACLE("INTERNAL_get_size", NavMeshObstacle_CUSTOM_INTERNAL_get_size),
    DERUD_OBSTACLE("INTERNAL_set_size", NavMeshObstacle_CUSTOM_INTERNAL_set_size),
    DERUD_OBSTACLE("FitExtents", (CallMember<NavMeshObstacle, &NavMeshObstacle::FitExtents>)),
};

#undef DERUD_OBSTACLE_VECTOR
#undef DERUD_OBSTACLE_FLAG
#undef DERUD_OBSTACLE_VALUE
#undef DERUD_OBSTACLE

// ---- NavMeshPath -----------------------------------------------------------------------------

void DeletePath(void* path)
{
    // The release queue only knows a void pointer. The cast back gives the delete its type, so the
    // polygon list is destroyed too, and the label must be the one the constructor call allocated
    // with.
    DERUD_DELETE(static_cast<NavMeshPath*>(path), kMemAI);
}

void NavMeshPath_CUSTOM_ctor(PathField self)
{
    // Without a script object there is no field to keep the pointer in, so nothing is allocated.
    // From here on the script object owns the path until DestroyNavMeshPath takes it out of the
    // field.
    if (self.GetScriptingObject() != nullptr)
        self.SetPtr(DERUD_NEW(NavMeshPath, kMemAI)());
}

// The finaliser's: an agent or a query on the main thread may be reading the path, so it is
// deleted there (queued); the field is cleared at once.
void NavMeshPath_CUSTOM_DestroyNavMeshPath(PathField self)
{
    // GetPtr, not GetReference: a path without a native object is an ordinary case for the
    // finaliser and must end quietly, not in an exception.
    NavMeshPath* path = self.GetPtr();
    if (path == nullptr)
        return;
    // Cleared before queueing, so a second call finds null and cannot queue the same pointer
    // twice, and later uses of the object meet a null path instead of one about to be deleted.
    self.SetPtr(nullptr);
    Scripting::ReleaseOnMainThread(&DeletePath, path);
}

// A null array is refused before anything is written.
int NavMeshPath_CUSTOM_GetCornersNonAlloc(PathField self, ScriptingArray* results)
{
    // The path is checked before the array, so with both null it is the path's exception that is
    // raised.
    NavMeshPath* path = self.GetReference();
    if (path == nullptr)
        return 0;
    if (results == nullptr)
    {
        Scripting::RaiseNullException("results array is null");
        return 0;
    }
    const uintptr_t length = scripting_array_length(results);
    const NavMeshManager* manager = GetNavMeshManager();
    // An empty array has no element 0 whose address could be taken below, and without a manager
    // there is nothing to compute corners with. Both give 0 without an exception.
    if (length == 0 || manager == nullptr)
        return 0;
    // The array length is pointer-sized but the manager takes an int. A length of 3000000000 would
    // turn negative in a plain cast, so it is held at 2147483647.
    const int room = length > uintptr_t(INT32_MAX) ? INT32_MAX : int(length);
    // Corners are written straight into the script's array with no copy in between; `room` is the
    // only bound the manager is given. Elements past the returned count are not cleared here.
    Vector3f* corners = static_cast<Vector3f*>(scripting_array_element_ptr(results, 0, sizeof(Vector3f)));
    return manager->CalculatePathCorners(corners, room, *path);
}

ScriptingArray* NavMeshPath_CUSTOM_CalculateCornersInternal(PathField self)
{
    NavMeshPath* path = self.GetReference();
    if (path == nullptr)
        return nullptr;
    // Sized from the polygon count with two to spare. Three polygons give room for 5 corners,
    // while a straightened path through them needs at most 4: its two ends and one bend at each of
    // the two shared edges.
    std::vector<Vector3f> corners(path->polygons.size() + 2);
    const NavMeshManager* manager = GetNavMeshManager();
    const int count = manager ? manager->CalculatePathCorners(corners.data(), int(corners.size()), *path) : 0;
    // Only the corners found are copied, so the script's array has the exact length and not the
    // buffer's. Without a manager the count is 0 and the array is empty, not null.
    return NewVector3Array(corners.data(), size_t(count));
}

void NavMeshPath_CUSTOM_ClearCornersInternal(PathField self)
{
    // Corners are not stored anywhere: both corner calls compute them from the polygon list on
    // request, so the list is what has to be emptied. The status field is not touched.
    if (NavMeshPath* path = self.GetReference())
        path->polygons.clear();
}

int NavMeshPath_Get_Custom_PropStatus(PathField self)
{
    NavMeshPath* path = self.GetReference();
    // A missing path reports the invalid status, alongside the exception.
    return path ? path->status : int(kPathInvalid);
}

#define DERUD_PATH(member, function) {"VuzerAroved.NavMeshPath::" member, reinterpret_cast<const void*>(&function)}

// The script constructor itself is bound as ".ctor", so a path gets its native object while it is
// being constructed and the other calls can expect one.
const InternalCall kNavMeshPathCalls[] = {
    DERUD_PATH(".ctor", NavMeshPath_CUSTOM_ctor),
    DERUD_PATH("DestroyNavMeshPath", NavMeshPath_CUSTOM_DestroyNavMeshPath),
    DERUD_PATH("GetCornersNonAlloc", NavMeshPath_CUSTOM_GetCornersNonAlloc),
    DERUD_PATH("CalculateCornersInternal", NavMeshPath_CUSTOM_CalculateCornersInternal),
    DERUD_PATH("ClearCornersInternal", NavMeshPath_CUSTOM_ClearCornersInternal),
    DERUD_PATH("get_status", NavMeshPath_Get_Custom_PropStatus),
};

#undef DERUD_PATH

// ---- OffMeshLink and OffMeshLinkData ---------------------------------------------------------

int OffMeshLink_Get_Custom_PropArea(Target<OffMeshLink> self)
{
    OffMeshLink* link = self.GetReference();
    return link ? int(link->GetArea()) : 0;
}

void OffMeshLink_Set_Custom_PropArea(Target<OffMeshLink> self, int area)
{
    // A negative area turns into a very large unsigned number; accepting or refusing it is left to
    // the link.
    if (OffMeshLink* link = self.GetReference())
        link->SetArea(unsigned(area));
}

// The null test lets an endpoint that is not set read as null in the script, without asking for a
// wrapper of nothing.
ScriptingObject* WrapperOf(Object* object)
{
    return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

ScriptingObject* OffMeshLink_Get_Custom_PropStartTransform(Target<OffMeshLink> self)
{
    OffMeshLink* link = self.GetReference();
    return link ? WrapperOf(link->GetStartTransform()) : nullptr;
}

ScriptingObject* OffMeshLink_Get_Custom_PropEndTransform(Target<OffMeshLink> self)
{
    OffMeshLink* link = self.GetReference();
    return link ? WrapperOf(link->GetEndTransform()) : nullptr;
}

void OffMeshLink_Set_Custom_PropStartTransform(Target<OffMeshLink> self, ReadOnlyScriptingObjectOfType<Transform> transform)
{
    // Only the link is required to exist. The transform is passed on as GetPtr gives it, with no
    // null test here, so what a null endpoint means is up to the link.
    if (OffMeshLink* link = self.GetReference())
        link->SetStartTransform(transform.GetPtr());
}

void OffMeshLink_Set_Custom_PropEndTransform(Target<OffMeshLink> self, ReadOnlyScriptingObjectOfType<Transform> transform)
{
    if (OffMeshLink* link = self.GetReference())
        link->SetEndTransform(transform.GetPtr());
}

ScriptingObject* OffMeshLinkData_CUSTOM_GetOffMeshLinkInternal(int instanceID)
{
    // Link data carries the link as an instance id, not a pointer, so a link destroyed since the
    // data was read is simply not found.
    Object* object = Object::IDToPointer(instanceID);
    // The id can come from anywhere in the script, so the type is checked before the object is
    // handed out as a link. An unknown id and an object of another type both give null, without an
    // exception.
    return object != nullptr && object->IsDerivedFrom<OffMeshLink>() ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

#define DERUD_LINK(member, function) {"VuzerAroved.OffMeshLink::" member, reinterpret_cast<const void*>(&function)}
#define DERUD_LINK_FLAG(prop, getter, setter)                                          \
    DERUD_LINK("get_" prop, (GetValue<OffMeshLink, bool, &OffMeshLink::getter>)),      \
        DERUD_LINK("set_" prop, (SetFlag<OffMeshLink, &OffMeshLink::setter>))

// The navMeshLayer rows lead to the area functions. The last row is written out in full because it
// belongs to OffMeshLinkData, whose name the macro's prefix does not cover.
const InternalCall kOffMeshLinkCalls[] = {
    DERUD_LINK_FLAG("activated", GetActivated, SetActivated),
    DERUD_LINK("get_occupied", (GetValue<OffMeshLink, bool, &OffMeshLink::GetOccupied>)),
    DERUD_LINK("get_costOverride", (GetValue<OffMeshLink, float, &OffMeshLink::GetCostOverride>)),
    DERUD_LINK("set_costOverride", (SetValue<OffMeshLink, float, &OffMeshLink::SetCostOverride>)),
    DERUD_LINK_FLAG("biDirectional", GetBiDirectional, SetBiDirectional),
    DERUD_LINK("UpdatePositions", (CallMember<OffMeshLink, &OffMeshLink::UpdatePositions>)),
    DERUD_LINK("get_area", OffMeshLink_Get_Custom_PropArea),
    DERUD_LINK("set_area", OffMeshLink_Set_Custom_PropArea),
    DERUD_LINK("get_navMeshLayer", OffMeshLink_Get_Custom_PropArea),
    DERUD_LINK("set_navMeshLayer", OffMeshLink_Set_Custom_PropArea),
    DERUD_LINK_FLAG("autoUpdatePositions", GetAutoUpdatePositions, SetAutoUpdatePositions),
    DERUD_LINK("get_startTransform", OffMeshLink_Get_Custom_PropStartTransform),
    DERUD_LINK("set_startTransform", OffMeshLink_Set_Custom_PropStartTransform),
    DERUD_LINK("get_endTransform", OffMeshLink_Get_Custom_PropEndTransform),
    DERUD_LINK("set_endTransform", OffMeshLink_Set_Custom_PropEndTransform),
    {"VuzerAroved.OffMeshLinkData::GetOffMeshLinkInternal", reinterpret_cast<const void*>(&OffMeshLinkData_CUSTOM_GetOffMeshLinkInternal)},
};

#undef DERUD_LINK_FLAG
#undef DERUD_LINK

void RegisterNavMeshBindings()
{
    // Sizes are taken here, where the arrays still have their full type; once stored as pointers
    // in the pair, their lengths could no longer be recovered. A new table has to be listed here
    // or its calls stay unregistered.
    const std::pair<const InternalCall*, size_t> tables[] = {
        {kNavMeshAgentCalls, std::size(kNavMeshAgentCalls)},   {kNavMeshCalls, std::size(kNavMeshCalls)},
        {kNavMeshObstacleCalls, std::size(kNavMeshObstacleCalls)}, {kNavMeshPathCalls, std::size(kNavMeshPathCalls)},
        {kOffMeshLinkCalls, std::size(kOffMeshLinkCalls)},
    };
    for (const auto& table : tables)
    {
        for (size_t i = 0; i < table.second; ++i)
            scripting_add_internal_call(table.first[i].name, table.first[i].function);
    }
}

// Constructed during static initialisation with the function's address. Nothing else in the file
// refers to RegisterNavMeshBindings, so without this object none of the calls would be registered.
InternalCallRegistration sNavMeshBindingsRegistration(&RegisterNavMeshBindings);
} // namespace

// Builds the table on first use and returns the existing one afterwards. There is no lock around
// the test, so it depends on being called from the main thread.
const AIScriptingClasses& GetAIScriptingClasses()
{
    if (s_AIScriptingClasses == nullptr)
    {
        InitializeAIScriptingClasses();
        // Passes the same pair of functions on for later use. The table is already filled at this
        // point, so the caller does not depend on when they are run.
        SetupModuleScriptingClasses(&InitializeAIScriptingClasses, &CleanupAIScriptingClasses);
    }
    // The reference holds until CleanupAIScriptingClasses runs, so callers should fetch it again
    // for each use instead of keeping it.
    return *s_AIScriptingClasses;
}
