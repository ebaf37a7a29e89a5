// Native bodies of GameCenterPlatform and GcLeaderboard over the engine's Game Center layer
// (External/GameKit). Without the framework every request answers at once through the layer's
// results (failed, empty), as a device without Game Center. Main thread.
#include "bindings/GameCenterBindings.h"

#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "External/GameKit/GameCenter.h"
#include "External/GameKit/GameCenterAchievements.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

using GameCenter::GcLocalUser;

// The native leaderboard a script GcLeaderboard owns, with the weak handle its results are
// addressed to (the script object may move; the handle follows it).
struct ScriptLeaderboard
{
    GameCenter::GcLeaderboard leaderboard;
    // Zero means no handle. It is set after the record has been stored in the script object, so a
    // record deleted before that has nothing to free.
    ScriptingGCHandle self = 0;

    ~ScriptLeaderboard()
    {
        if (self != 0)
            scripting_gchandle_free(self);
    }
};


namespace
{
// The length is passed along, so a zero byte inside the text does not end the string early.
ScriptingString* NewString(const std::string& text)
{
    return scripting_string_new(text.c_str(), unsigned(text.size()));
}

// Copies a script string array into native strings. A null array gives an empty list; a null
// element becomes an empty string, so positions and count are kept: {"a", null, "b"} gives "a",
// "", "b".
std::vector<std::string> Strings(ScriptingArray* array)
{
    std::vector<std::string> strings;
    if (array == nullptr)
        return strings;
    for (uintptr_t i = 0; i < scripting_array_length(array); ++i)
    {
        // The elements are references, so the element size is that of a pointer and the slot has
        // to be read once more to reach the string.
        ScriptingString* text = *static_cast<ScriptingString**>(scripting_array_element_ptr(array, int(i), sizeof(ScriptingString*)));
        strings.push_back(text != nullptr ? scripting_cpp_string_for(text) : std::string());
    }
    return strings;
}

// Tells whether the image holds a complete picture at four bytes a pixel. A 76 x 76 photo needs 76
// * 76 * 4 = 23104 bytes; with fewer it counts as having no pixels, which keeps the copy in
// NewTexture inside the buffer. The casts make the product size_t, not int.
bool HasPixels(const GameCenter::GcImage& image)
{
    const host::GKImage& photo = image.pixels;
    return photo && !photo->Empty() && photo->rgba.size() >= size_t(photo->width) * size_t(photo->height) * 4;
}

// A new ARGB32 texture of the image's pixels, or an empty one of its size (the 76 x 76
// placeholder; 0 x 0, left uninitialised, for an answer without a photo).
ScriptingObject* NewTexture(const GameCenter::GcImage& image)
{
    const bool pixels = HasPixels(image);
    // The size comes from the photo when there is one, otherwise from the image record, which is
    // how the placeholder gets its 76 x 76.
    const int width = pixels ? image.pixels->width : image.width, height = pixels ? image.pixels->height : image.height;
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    // The size test comes first, so InitTexture is not called for 0 x 0. If it fails, the texture
    // object is still wrapped and returned, just without pixels.
    if (width > 0 && height > 0 && texture->InitTexture(width, height, kTexFormatARGB32, 0, 1, 1, 0))
    {
        if (pixels)
            texture->SetPixels32(0, reinterpret_cast<const ColorRGBA32*>(image.pixels->rgba.data()), width * height);
        // Runs for the placeholder too, whose pixels were not set here.
        texture->Apply(false, false);
    }
    return Scripting::ScriptingWrapperFor(texture);
}

// Takes void* to fit the release queue's callback. The cast back to the real type matters: it
// makes delete run the destructor, which frees the weak handle.
void DeleteLeaderboard(void* owned)
{
    delete static_cast<ScriptLeaderboard*>(owned);
}

// The script object's finaliser disposes it on the runtime's finaliser thread, while the main
// thread may be delivering the board's scores: the record goes on the main thread.
void DisposeLeaderboard(ICallLeaderboard self)
{
    ScriptLeaderboard* owned = self.GetPtr();
    if (owned == nullptr)
        return;
    // Cleared before the record is queued, so a second call, such as the finaliser after an
    // explicit Dispose, finds null and does not queue the same record twice.
    self.SetPtr(nullptr);
    Scripting::ReleaseOnMainThread(&DeleteLeaderboard, owned);
}

// A fresh native leaderboard in the instance, replacing (and deleting) one an earlier load made.
ScriptLeaderboard* NewLeaderboard(ICallLeaderboard self)
{
    // Checked before anything is allocated: a null object raises the script exception and the load
    // stops with nothing to undo.
    if (self.GetScriptingObject() == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return nullptr;
    }
    // Takes the old record out of the field first; otherwise SetPtr would overwrite the last
    // pointer to it.
    DisposeLeaderboard(self);
    ScriptLeaderboard* owned = new ScriptLeaderboard();
    self.SetPtr(owned);
    // Reads the pointer back to learn whether it was really stored. Without an owner in script
    // nothing would ever dispose of the record.
    if (self.GetPtr() != owned)
    {
        delete owned;  // the class has no field to own it in
        return nullptr;
    }
    // Weak on purpose: a strong handle would keep the script object alive, its finaliser would not
    // run, and the record would stay with it.
    owned->self = scripting_gchandle_new_weak(self.GetScriptingObject());
    return owned;
}
}

// ---- GameCenterPlatform ---------------------------------------------------------------------

void GameCenterPlatform_CUSTOM_Internal_Authenticate()
{
    // Returns nothing: the outcome comes back as a separate call into script through
    // InvokeScriptResult. The other load and report requests below follow the same pattern.
    GcLocalUser::GetInstance().Authenticate();
}

bool GameCenterPlatform_CUSTOM_Internal_Authenticated()
{
    return GcLocalUser::GetInstance().GetAuthenticated();
}

ScriptingString* GameCenterPlatform_CUSTOM_Internal_UserName()
{
    return NewString(GcLocalUser::GetInstance().GetUserName());
}

ScriptingString* GameCenterPlatform_CUSTOM_Internal_UserID()
{
    return NewString(GcLocalUser::GetInstance().GetUserID());
}

bool GameCenterPlatform_CUSTOM_Internal_Underage()
{
    return GcLocalUser::GetInstance().GetIsUnderage();
}

// The user's photo, or the empty 76 x 76 placeholder while there is none (signed out, or
// without Game Center): the local user always has an image.
ScriptingObject* GameCenterPlatform_CUSTOM_Internal_UserImage()
{
    return NewTexture(GcLocalUser::GetInstance().GetUserImage());
}

void GameCenterPlatform_CUSTOM_Internal_LoadFriends()
{
    GcLocalUser::GetInstance().LoadFriends();
}

void GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions()
{
    GameCenter::GcAchievementDescription::LoadAchievementDescriptions();
}

void GameCenterPlatform_CUSTOM_Internal_LoadAchievements()
{
    GameCenter::GcAchievement::LoadAchievements();
}

void GameCenterPlatform_CUSTOM_Internal_ReportProgress(ICallString id, double progress)
{
    // The script string is turned into UTF-8 for the layer, as with every identifier passed in
    // this group of calls.
    GameCenter::GcAchievement::ReportProgress(id.AsUTF8(), progress);
}

void GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t score, ICallString leaderboardID)
{
    // The score goes out as one 64-bit number; on the way back Fill splits it into two 32-bit
    // fields.
    GameCenter::GcScore::ReportScore(score, leaderboardID.AsUTF8());
}

void GameCenterPlatform_CUSTOM_Internal_LoadScores(ICallString leaderboardID)
{
    GameCenter::GcScore::LoadScores(leaderboardID.AsUTF8());
}

void GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI()
{
    GameCenter::GcAchievementDescription::ShowAchievementsUI();
}

void GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI()
{
    GameCenter::GcLeaderboard::ShowLeaderboardUI();
}

void GameCenterPlatform_CUSTOM_Internal_LoadUsers(ScriptingArray* userIDs)
{
    // A null array from script becomes an empty list of users here, and null entries become empty
    // identifiers.
    GcLocalUser::GetInstance().LoadUsers(Strings(userIDs));
}

void GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements()
{
    GameCenter::GcAchievement::ResetAllAchievements();
}

void GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(unsigned char show)
{
    GameCenter::GcAchievement::ShowDefaultAchievementBanner(show != 0);
}

void GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI(ICallString leaderboardID, int timeScope)
{
    GameCenter::GcLeaderboard::ShowLeaderboardUI(leaderboardID.AsUTF8(), timeScope);
}

// ---- GcLeaderboard --------------------------------------------------------------------------

void GcLeaderboard_CUSTOM_Internal_LoadScores(ICallLeaderboard self, ICallString leaderboardID, int rangeStart, int rangeCount,
                                             int userScope, int timeScope)
{
    // Each load starts with a fresh record, so nothing from an earlier load of the same board
    // carries over. Null means the exception was raised or the object cannot own a record.
    ScriptLeaderboard* owned = NewLeaderboard(self);
    if (owned == nullptr)
        return;
    owned->leaderboard.Create();
    // The handle's number travels as a pointer-sized value; it is not an address and must not be
    // dereferenced. InvokeScriptResult casts it back to a handle. This has to come before
    // LoadScores, which may answer at once and needs to know which board to answer.
    owned->leaderboard.RegisterManagedSelf(reinterpret_cast<void*>(uintptr_t(owned->self)));
    owned->leaderboard.LoadScores(leaderboardID.AsUTF8(), rangeStart, rangeCount, userScope, timeScope);
}

// With users: the first ten scores, all users' scope.
void GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers(ICallLeaderboard self, ICallString leaderboardID, int timeScope,
                                                      ScriptingArray* userIDs)
{
    ScriptLeaderboard* owned = NewLeaderboard(self);
    if (owned == nullptr)
        return;
    // The user list goes in at creation, where the other load calls Create with no arguments. The
    // order of the three steps matters here for the same reason as in Internal_LoadScores.
    owned->leaderboard.Create(Strings(userIDs));
    owned->leaderboard.RegisterManagedSelf(reinterpret_cast<void*>(uintptr_t(owned->self)));
    owned->leaderboard.LoadScores(leaderboardID.AsUTF8(), kLeaderboardUsersRangeStart, kLeaderboardUsersRangeCount, 0, timeScope);
}

bool GcLeaderboard_CUSTOM_Loading(ICallLeaderboard self)
{
    ScriptLeaderboard* owned = self.GetPtr();
    // A board that was never loaded, or was already disposed, has no record and reports that it is
    // not loading.
    return owned != nullptr && owned->leaderboard.Loading();
}

void GcLeaderboard_CUSTOM_Dispose(ICallLeaderboard self)
{
    // Reached from the finaliser's thread as well, so it unhooks the record here and leaves the
    // deletion to the main thread.
    DisposeLeaderboard(self);
}

// ---- Results into script code -----------------------------------------------------------------

namespace
{
// One record of a result class, filled field by field by name: the runtime's offsets, its
// barriers for the references. Lives boxed, held in place by a pinned handle, until it is copied
// into an argument or an array.
class Record
{
public:
    // The box is allocated in the initialiser list, after the class it depends on. If that fails,
    // no handle is made and Valid answers false, which callers have to check before filling or
    // reading the record.
    explicit Record(ScriptingClass* klass) : m_Class(klass), m_Box(scripting_object_new(klass))
    {
        if (m_Box != nullptr)
            m_Handle = scripting_gchandle_new(m_Box);
    }
    ~Record()
    {
        if (m_Handle != 0)
            scripting_gchandle_free(m_Handle);
    }
    // Not copyable, because two records sharing one handle would both free it.
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    bool Valid() const { return m_Box != nullptr; }
    // Points inside the box, past its object header. It stays good while the record lives, since
    // the handle holds the box in place.
    void* Value() const { return scripting_object_unbox(m_Box); }

    // Stores a reference through the runtime's barrier, so the collector learns of it. A null
    // value is allowed and clears the field.
    void Reference(const char* name, ScriptingObject* value)
    {
        if (ScriptingField* field = Field(name))
            scripting_object_set_ref_field(m_Box, field, value);
    }
    void Text(const char* name, const std::string& text) { Reference(name, NewString(text)); }
    // The runtime copies the field's own size from the address of value, so T has to match the
    // script field's width exactly. Callers therefore name the type, as in Number<int32_t>,
    // instead of letting it follow from the argument.
    template <typename T>
    void Number(const char* name, T value)
    {
        if (ScriptingField* field = Field(name))
            scripting_field_set_value(m_Box, field, &value);
    }

private:
    // Looks the field up by name on each call. A name the script class lacks is logged and gives
    // null; the setters then skip that field and the rest of the record is still filled.
    ScriptingField* Field(const char* name)
    {
        ScriptingField* field = scripting_class_get_field_from_name(m_Class, name);
        if (field == nullptr)
            ErrorString(std::string("Game Center: the record ") + scripting_class_get_name(m_Class) + " has no field " + name);
        return field;
    }

    ScriptingClass* m_Class;
    ScriptingObject* m_Box;
    // Initialised here because the constructor sets it just when the allocation worked; zero tells
    // the destructor there is nothing to free.
    ScriptingGCHandle m_Handle = 0;
};

void Fill(Record& record, const GameCenter::GcUserProfileData& data)
{
    // A missing name or identifier is passed as null, so script can tell it from one that is
    // present but empty.
    record.Reference("userName", data.hasUserName ? NewString(data.userName) : nullptr);
    record.Reference("userID", data.hasUserID ? NewString(data.userID) : nullptr);
    // Flags are stored as 32-bit integers in these records, not as bools, so the width written
    // matches the other number fields.
    record.Number<int32_t>("isFriend", data.isFriend);
    record.Reference("image", NewTexture(data.image));
}

void Fill(Record& record, const GameCenter::GcAchievementDescriptionData& data)
{
    record.Text("identifier", data.identifier);
    record.Text("title", data.title);
    record.Text("achievedDescription", data.achievedDescription);
    record.Text("unachievedDescription", data.unachievedDescription);
    // The icon comes by itself, later; until then the description has none.
    record.Reference("image", nullptr);
    record.Number<int32_t>("hidden", data.hidden);
    record.Number<int32_t>("points", data.points);
}

void Fill(Record& record, const GameCenter::GcAchievementData& data)
{
    record.Text("identifier", data.identifier);
    record.Number<double>("percentCompleted", data.percentCompleted);
    record.Number<int32_t>("completed", data.completed);
    record.Number<int32_t>("hidden", data.hidden);
    record.Number<int32_t>("lastReportedSeconds", data.lastReportedDate);
}

void Fill(Record& record, const GameCenter::GcScoreData& data)
{
    record.Text("category", data.category);
    // The 64-bit score is split in two halves. 5000000000 gives valueHigh 1 and valueLow
    // 705032704, as 4294967296 + 705032704 is the whole. The low half is a bit pattern: 4294967295
    // is stored as valueLow -1 with valueHigh 0, so whoever joins them has to read it as unsigned.
    record.Number<int32_t>("valueLow", int32_t(uint32_t(uint64_t(data.value) & 0xffffffffu)));
    record.Number<int32_t>("valueHigh", int32_t(data.value >> 32));
    record.Number<int32_t>("dateSeconds", data.date);
    record.Text("formattedValue", data.formattedValue);
    record.Text("playerID", data.playerID);
    record.Number<int32_t>("rank", data.rank);
}

// These overloads pick the script class from the type of the data; the value itself is not looked
// at. A new kind of record needs an overload here and a Fill beside it.
ScriptingClass* RecordClass(const GameCenter::GcUserProfileData&, CoreScriptingClasses& core) { return core.gcUserProfileData; }
ScriptingClass* RecordClass(const GameCenter::GcAchievementDescriptionData&, CoreScriptingClasses& core)
{
    return core.gcAchievementDescriptionData;
}
ScriptingClass* RecordClass(const GameCenter::GcAchievementData&, CoreScriptingClasses& core) { return core.gcAchievementData; }
ScriptingClass* RecordClass(const GameCenter::GcScoreData&, CoreScriptingClasses& core) { return core.gcScoreData; }

// The records an invocation's arguments point into, held until the call returns.
struct ScriptArguments
{
    // A deque, because adding at its end leaves the existing records where they are; a growing
    // vector would have to move them, and Record can be neither copied nor moved.
    std::deque<Record> records;
    // Set when script memory could not be allocated; InvokeScriptResult then stops collecting
    // arguments and drops the call.
    bool failed = false;
};

template <typename Data>
void AddRecord(ScriptingInvocation& invocation, ScriptArguments& held, const Data& data, CoreScriptingClasses& core)
{
    // Built in place inside held and not as a local: the argument added below points into its box,
    // which has to stay pinned until the invocation has run.
    held.records.emplace_back(RecordClass(data, core));
    Record& record = held.records.back();
    if (!record.Valid())
    {
        held.failed = true;
        return;
    }
    Fill(record, data);
    invocation.arguments.AddStruct(record.Value());
}

// An array of records: each one filled in a box, then copied into its element through the
// barrier (the records hold strings).
template <typename Data>
void AddRecords(ScriptingInvocation& invocation, ScriptArguments& held, const std::vector<Data>& data, CoreScriptingClasses& core)
{
    // Data() is a throwaway value that selects the overload. No records give an empty array, not
    // null, so script can loop over the result without a test.
    ScriptingClass* klass = RecordClass(Data(), core);
    ScriptingArray* array = scripting_array_new(klass, 0, data.size());
    if (array == nullptr)
    {
        held.failed = true;
        return;
    }
    for (size_t i = 0; i < data.size(); ++i)
    {
        // Unlike in AddRecord, a local is enough: the element receives a copy, so the box may go
        // at the end of each round.
        Record record(klass);
        if (!record.Valid())
        {
            held.failed = true;
            return;
        }
        Fill(record, data[i]);
        // The element is a struct stored inline, so the unboxed value is passed, not the box.
        scripting_array_set_value(array, i, klass, record.Value());
    }
    invocation.arguments.AddArray(array);
}

// The layer sends flags as whole numbers; members that take a bool get one.
bool BooleanParameter(ScriptingMethod method, int index)
{
    const int kTypeBoolean = 0x02;  // the runtime's type code of bool
    ScriptingType* type = scripting_method_get_nth_argumenttype(method, index);
    // A missing parameter type counts as not bool, and the number is then passed as an int.
    return type != nullptr && scripting_type_get_type(type) == kTypeBoolean;
}

// Turns the layer's results into calls of GameCenterPlatform's static members, or of a
// GcLeaderboard's members when the result names one (by its weak handle: a collected board
// hears nothing). Main thread, or a service thread the layer attached.
void InvokeScriptResult(const GameCenter::GcInvocation& call)
{
    CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
    // Without the script runtime or the platform class there is nobody to tell, so the result is
    // dropped without a log line.
    if (GetMonoManagerPtr() == nullptr || core == nullptr || core->gameCenterPlatform == nullptr)
        return;
    ScriptingObject* target = nullptr;
    ScriptingClass* klass = core->gameCenterPlatform;
    if (call.target != nullptr)
    {
        // Undoes the cast made when the board registered itself. A null target means the script
        // object was collected, and the result ends here quietly.
        target = scripting_gchandle_get_target(ScriptingGCHandle(uintptr_t(call.target)));
        if (target == nullptr)
            return;
        // For a board the member is looked up in the object's own class; without a target the
        // static members of GameCenterPlatform are used and the object stays null.
        klass = scripting_object_get_class(target);
    }
    // Found by name and parameter count alone, so the layer's argument list has to be as long as
    // the script member's parameter list. Two overloads with the same count could not be told
    // apart here.
    ScriptingMethod method = scripting_class_get_method_from_name(klass, call.method, int(call.arguments.size()));
    if (method.IsNull())
    {
        ErrorString(std::string("Game Center: no member ") + call.method + " to answer in " + scripting_class_get_name(klass));
        return;
    }
    ScriptingInvocation invocation(method);
    invocation.object = target;
    // Declared at this level so that the records outlive the loop and are still pinned during
    // Invoke.
    ScriptArguments held;
    // Arguments are added in the layer's order, which has to be the order of the script
    // parameters. The loop ends at the first record or array that could not be made.
    for (size_t i = 0; i < call.arguments.size() && !held.failed; ++i)
    {
        const GameCenter::GcArgument& argument = call.arguments[i];
        if (const int* number = std::get_if<int>(&argument))
        {
            // The script parameter decides the form: a 1 from the layer arrives as true where the
            // member takes a bool, and as the number 1 where it takes an int.
            if (BooleanParameter(method, int(i)))
                invocation.arguments.AddBoolean(*number != 0);
            else
                invocation.arguments.AddInt(*number);
        }
        else if (const uint32_t* count = std::get_if<uint32_t>(&argument))
            invocation.arguments.AddInt(int(*count));
        else if (const std::string* text = std::get_if<std::string>(&argument))
            invocation.arguments.AddObject(NewString(*text));
        else if (const GameCenter::GcImage* image = std::get_if<GameCenter::GcImage>(&argument))
            invocation.arguments.AddObject(NewTexture(*image));
        else if (const auto* profile = std::get_if<GameCenter::GcUserProfileData>(&argument))
            AddRecord(invocation, held, *profile, *core);
        else if (const auto* description = std::get_if<GameCenter::GcAchievementDescriptionData>(&argument))
            AddRecord(invocation, held, *description, *core);
        else if (const auto* score = std::get_if<GameCenter::GcScoreData>(&argument))
            AddRecord(invocation, held, *score, *core);
        else if (const auto* achievements = std::get_if<std::vector<GameCenter::GcAchievementData>>(&argument))
            AddRecords(invocation, held, *achievements, *core);
        else if (const auto* scores = std::get_if<std::vector<GameCenter::GcScoreData>>(&argument))
            AddRecords(invocation, held, *scores, *core);
    }
    // The whole call is given up, since invoking with a shorter argument list would not fit the
    // method's signature.
    if (held.failed)
    {
        ErrorString(std::string("Game Center: the answer ") + call.method + " could not be made in script memory");
        return;
    }
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
}

// Has static lifetime, so the pointer handed to the layer stays valid however late a result
// arrives.
const GameCenter::GameCenterScriptSink kScriptSink = {&InvokeScriptResult};
}

// Sits outside the unnamed namespace so that other code can get at the sink, while the table and
// the function behind it keep internal linkage.
const GameCenter::GameCenterScriptSink* GameCenterScriptResults() { return &kScriptSink; }

namespace
{
struct GameCenterInternalCall
{
    const char* name;
    const void* function;
};

// Takes class and member in one literal, as both classes share the namespace:
// "GcLeaderboard::Loading" becomes
// "VuzerAroved.SocialPlatforms.GameCenter.GcLeaderboard::Loading". The cast hides the signature
// from the compiler, so a changed parameter list has to be matched in script by hand.
#define DERUD_GC_ICALL(name, function) \
    {"VuzerAroved.SocialPlatforms.GameCenter." name, reinterpret_cast<const void*>(&function)}

const GameCenterInternalCall kGameCenterInternalCalls[] = {
    DERUD_GC_ICALL("GameCenterPlatform::Internal_Authenticate", GameCenterPlatform_CUSTOM_Internal_Authenticate),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_Authenticated", GameCenterPlatform_CUSTOM_Internal_Authenticated),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_UserName", GameCenterPlatform_CUSTOM_Internal_UserName),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_UserID", GameCenterPlatform_CUSTOM_Internal_UserID),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_Underage", GameCenterPlatform_CUSTOM_Internal_Underage),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_UserImage", GameCenterPlatform_CUSTOM_Internal_UserImage),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_LoadFriends", GameCenterPlatform_CUSTOM_Internal_LoadFriends),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_LoadAchievementDescriptions", GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_LoadAchievements", GameCenterPlatform_CUSTOM_Internal_LoadAchievements),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_ReportProgress", GameCenterPlatform_CUSTOM_Internal_ReportProgress),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_ReportScore", GameCenterPlatform_CUSTOM_Internal_ReportScore),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_LoadScores", GameCenterPlatform_CUSTOM_Internal_LoadScores),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_ShowAchievementsUI", GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_ShowLeaderboardUI", GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_LoadUsers", GameCenterPlatform_CUSTOM_Internal_LoadUsers),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_ResetAllAchievements", GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_ShowDefaultAchievementBanner", GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_ShowSpecificLeaderboardUI", GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI),
    DERUD_GC_ICALL("GcLeaderboard::Internal_LoadScores", GcLeaderboard_CUSTOM_Internal_LoadScores),
    DERUD_GC_ICALL("GcLeaderboard::Internal_LoadScoresWithUsers", GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers),
    DERUD_GC_ICALL("GcLeaderboard::Loading", GcLeaderboard_CUSTOM_Loading),
    DERUD_GC_ICALL("GcLeaderboard::Dispose", GcLeaderboard_CUSTOM_Dispose),
};

#undef DERUD_GC_ICALL

void RegisterGameCenterBindings()
{
    for (const GameCenterInternalCall& call : kGameCenterInternalCalls)
        scripting_add_internal_call(call.name, call.function);
    // Connects the way back: the table lets script call the engine, and this sink lets the layer's
    // results reach script. Without it InvokeScriptResult would not be called by the layer.
    GameCenter::SetGameCenterScriptSink(GameCenterScriptResults());
}

InternalCallRegistration sGameCenterBindingsRegistration(&RegisterGameCenterBindings);
}
