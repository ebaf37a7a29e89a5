/*
 * Turns a content folder's build.json, and the scene and mixer files it lists, into plain
 * description structs, and refuses bad input with a message that names the place.
 * LoadDataDescription reads build.json, then hands each listed file's text to
 * ParseSceneDescription or ParseMixerDescription; these run the JSON through Parse and pass its
 * values down to one parser per component or setting. The parsers share one contract: true means
 * success, false means `error` is filled and `out` may be half written, so a caller stops at the
 * first false. An absent optional member succeeds and leaves the default already in `out`. Several
 * parsers append to their output vectors or test whether `error` is empty, so both must come in
 * empty.
 */
#include "Tools/DataBuilder/DataDescription.h"
#include "Tools/DataBuilder/DescriptionReading.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/error/en.h>

namespace
{
// Whole file into memory, or false when it cannot be opened. An empty file still returns true with
// an empty string, which then fails in Parse as malformed JSON rather than as an unreadable file.
bool ReadText(const std::string& path, std::string& out)
{
    // Binary mode keeps the bytes as they are on disk, so the offsets in JSON error messages match
    // positions in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// JSON nesting allowed in a description: well above what a scene of kMaxDepth nested game
// objects takes (two levels per game object, its object and its "children" array), so such a
// scene still gets the message that names the game-object bound.
constexpr unsigned kMaxJsonDepth = 256;

// Forwards the reader's events to the document and ends the parse once arrays and objects nest
// deeper than kMaxJsonDepth. With the iterative reader neither the parse nor this bound uses
// the machine stack, so 500,000 nested "[" are a clean error, not a stack overflow.
struct DepthBoundedHandler
{
    // The document being built. The handler only borrows it, so it must outlive the parse; Parse
    // makes both on its own stack frame.
    rapidjson::Document& document;
    // Arrays and objects open at this moment, the top-level one included. A flat object gives 1,
    // an array inside it 2.
    unsigned depth = 0;
    // Tells a parse that this handler stopped from one the reader rejected: the reader reports
    // both as errors, and Parse looks here first to choose the message.
    bool tooDeep = false;

    // Counts one more open container and says whether it may be opened. The 256th nested level
    // still passes; the 257th sets tooDeep and returns false, which makes the reader end the
    // parse.
    bool Enter()
    {
        if (++depth > kMaxJsonDepth)
        {
            tooDeep = true;
            return false;
        }
        return true;
    }
    // The scalar events pass straight through. Their return values must be handed back, because a
    // false from a handler is how the reader learns to stop.
    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned u) { return document.Uint(u); }
    bool Int64(int64_t i) { return document.Int64(i); }
    bool Uint64(uint64_t u) { return document.Uint64(u); }
    bool Double(double d) { return document.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) { return document.RawNumber(text, length, copy); }
    bool String(const char* text, rapidjson::SizeType length, bool copy) { return document.String(text, length, copy); }
    // Enter comes first, so a container beyond the bound is refused before the document hears of
    // it. EndObject and EndArray follow only a start that succeeded, so the counter cannot drop
    // below zero.
    bool StartObject() { return Enter() && document.StartObject(); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return document.Key(text, length, copy); }
    bool EndObject(rapidjson::SizeType members)
    {
        --depth;
        return document.EndObject(members);
    }
    bool StartArray() { return Enter() && document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements)
    {
        --depth;
        return document.EndArray(elements);
    }
};

// Builds `document` from `json` and makes sure that the top level is an object, which lets callers
// use HasMember on it at once. `source` is the file's path and serves only as the prefix of
// messages. Strings in the document belong to it, so parsers copy what they keep into std::string
// before it goes out of scope.
bool Parse(const std::string& json, const std::string& source, rapidjson::Document& document, std::string& error)
{
    DepthBoundedHandler handler{document};
    // Declared outside the lambda because it is read after Populate has returned, for the error
    // code and the offset.
    rapidjson::ParseResult result;
    auto generate = [&](rapidjson::Document&) {
        // Bounded by the text's length, as Document::Parse(text, length) is (a NUL inside is an
        // error, not the end).
        rapidjson::MemoryStream bytes(json.data(), json.size());
        // The encoded stream skips a UTF-8 byte order mark at the start of the text, which the
        // bare memory stream would hand to the reader as an unexpected character.
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        // Populate takes the finished root value over from the handler's events only when this
        // returns true. After a failed parse the document holds no tree, so the error returns
        // below must come before any use of it.
        return !result.IsError();
    };
    document.Populate(generate);
    // Tested before the general error: a stop by the handler also shows up in `result`, but there
    // its text would speak of a termination and not of the nesting.
    if (handler.tooDeep)
    {
        error = source + ": JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at offset " +
                std::to_string(result.Offset());
        return false;
    }
    if (result.IsError())
    {
        error = source + ": malformed JSON at offset " + std::to_string(result.Offset()) + ": " +
                rapidjson::GetParseError_En(result.Code());
        return false;
    }
    if (!document.IsObject())
    {
        error = source + ": the top level must be an object";
        return false;
    }
    return true;
}

// A number member within [lo, hi], or the default when absent.
bool ReadNumber(const rapidjson::Value& object, const char* key, double lo, double hi, const std::string& where, double& out,
                std::string& error)
{
    // Absent means success with `out` untouched, so callers put the default into `out` beforehand.
    // A member written as null is present, and fails the type test below instead of giving the
    // default.
    if (!object.HasMember(key))
        return true;
    const rapidjson::Value& value = object[key];
    // The type test has to come first, since GetDouble may be called only on a number. The range
    // is written as a negated "inside" test so that a value that compares false with everything
    // would be refused too. Both ends are allowed: with lo 0 and hi 1, the values 0 and 1 pass and
    // 1.5 fails.
    if (!value.IsNumber() || !(value.GetDouble() >= lo && value.GetDouble() <= hi))
    {
        error = where + ": \"" + key + "\" must be a number from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = value.GetDouble();
    return true;
}

// Takes JSON true or false alone; 0, 1 and "true" are refused. Absent leaves `out` as the caller
// set it.
bool ReadBool(const rapidjson::Value& object, const char* key, const std::string& where, bool& out, std::string& error)
{
    if (!object.HasMember(key))
        return true;
    if (!object[key].IsBool())
    {
        error = where + ": \"" + key + "\" must be true or false";
        return false;
    }
    out = object[key].GetBool();
    return true;
}

// Absent leaves `out` as it was. An empty string is accepted, so callers that need text test for
// it themselves.
bool ReadString(const rapidjson::Value& object, const char* key, const std::string& where, std::string& out, std::string& error)
{
    if (!object.HasMember(key))
        return true;
    if (!object[key].IsString())
    {
        error = where + ": \"" + key + "\" must be a string";
        return false;
    }
    // Copied with its length, so a string with an escaped NUL inside keeps its full size and is
    // not cut at the first zero byte.
    out.assign(object[key].GetString(), object[key].GetStringLength());
    return true;
}

// An object of names to numbers ("volumes": {"Music": -6}), each within [lo, hi].
bool ReadNamedNumbers(const rapidjson::Value& object, const char* key, double lo, double hi, const std::string& where,
                      std::vector<std::pair<std::string, float>>& out, std::string& error)
{
    if (!object.HasMember(key))
        return true;
    const rapidjson::Value& value = object[key];
    if (!value.IsObject())
    {
        error = where + ": \"" + key + "\" must be an object of names to numbers";
        return false;
    }
    // Pairs are appended in the order of the file, and pairs before a bad one stay in `out`.
    // {"Music": -6, "Voice": 0} gives ("Music", -6) and ("Voice", 0). The names themselves are not
    // checked here against groups or parameters.
    for (const auto& member : value.GetObject())
    {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        double number = 0;
        if (!ReadNumber(value, name.c_str(), lo, hi, where + ": \"" + key + "\"", number, error))
            return false;
        out.emplace_back(name, float(number));
    }
    return true;
}

// Nesting of mixer groups is bounded as game objects are.
constexpr int kMaxMixerGroupDepth = 32;

// Reads one group and, through recursion, its subtree. The master group comes in at depth 0, so
// groups up to 32 levels below it pass and one at depth 33 is refused before its members are read.
bool ParseMixerGroup(const rapidjson::Value& value, const std::string& where, int depth, MixerGroupDescription& out, std::string& error)
{
    if (depth > kMaxMixerGroupDepth)
    {
        error = where + ": groups nested deeper than " + std::to_string(kMaxMixerGroupDepth);
        return false;
    }
    if (!value.IsObject() || !value.HasMember("name") || !value["name"].IsString())
    {
        error = where + ": every group needs a string \"name\"";
        return false;
    }
    out.name = value["name"].GetString();
    // Messages about this group's own members name the group. The recursion below passes on the
    // plain `where` instead, so a message does not collect the names of the ancestors.
    const std::string here = where + ": group '" + out.name + "'";
    if (!ReadBool(value, "mute", here, out.mute, error) || !ReadBool(value, "solo", here, out.solo, error) ||
        !ReadBool(value, "bypassEffects", here, out.bypassEffects, error))
        return false;
    if (!value.HasMember("children"))
        return true;
    if (!value["children"].IsArray())
    {
        error = here + ": \"children\" must be an array";
        return false;
    }
    for (const rapidjson::Value& child : value["children"].GetArray())
    {
        // The child is added first and filled in place. The reference from back() stays valid
        // through the recursive call, because that call grows the child's own `children` and not
        // this vector.
        out.children.emplace_back();
        if (!ParseMixerGroup(child, where, depth + 1, out.children.back(), error))
            return false;
    }
    return true;
}

// The members of array `key` of the document, each an object; false naming the key otherwise.
bool ObjectArray(const rapidjson::Value& document, const char* key, const std::string& where, std::string& error)
{
    // An absent array is accepted. The callers test HasMember again before they walk it.
    if (!document.HasMember(key))
        return true;
    bool ok = document[key].IsArray();
    for (size_t i = 0; ok && i < document[key].Size(); ++i)
        ok = document[key][rapidjson::SizeType(i)].IsObject();
    if (!ok)
        error = where + ": \"" + key + "\" must be an array of objects";
    return ok;
}

// `value` must already be an object, since HasMember needs one; ObjectArray has checked that
// before ParseMixerDescription comes here. `group` and `type` are stored as plain names, without a
// look at whether such a group exists.
bool ParseMixerEffect(const rapidjson::Value& value, const std::string& where, MixerEffectDescription& out, std::string& error)
{
    if (!value.HasMember("group") || !value["group"].IsString() || !value.HasMember("type") || !value["type"].IsString())
    {
        error = where + ": every effect needs a string \"group\" and \"type\"";
        return false;
    }
    out.group = value["group"].GetString();
    out.type = value["type"].GetString();
    double target = out.target, wet = 0;
    if (!ReadNamedNumbers(value, "parameters", -1e6, 1e6, where, out.parameters, error) ||
        !ReadNumber(value, "target", 0, 65535, where, target, error) || !ReadNumber(value, "wet", -80, 20, where, wet, error) ||
        !ReadBool(value, "bypass", where, out.bypass, error))
        return false;
    // The range check has already bounded the number, so the conversion to int is well defined. 3
    // converts to 3 and passes; 3.5 converts to 3, differs and is refused. An absent target skips
    // the test and keeps the default.
    if (value.HasMember("target") && target != double(int(target)))
    {
        error = where + ": \"target\" must be a whole number";
        return false;
    }
    out.target = int(target);
    // Records whether "wet" was written at all. An absent one also ends up as 0 in `wet`, which is
    // a legal level, so the number alone cannot tell the two cases apart.
    out.hasWet = value.HasMember("wet");
    out.wet = float(wet);
    return true;
}

// As for effects, `value` must already be an object. Volumes and pitches are stored by name;
// whether these names belong to groups of the mixer is not looked at here.
bool ParseMixerSnapshot(const rapidjson::Value& value, const std::string& where, MixerSnapshotDescription& out, std::string& error)
{
    if (!value.HasMember("name") || !value["name"].IsString())
    {
        error = where + ": every snapshot needs a string \"name\"";
        return false;
    }
    out.name = value["name"].GetString();
    const std::string here = where + ": snapshot '" + out.name + "'";
    if (!ReadNamedNumbers(value, "volumes", -80, 20, here, out.volumes, error) ||
        !ReadNamedNumbers(value, "pitches", 0.01, 10, here, out.pitches, error))
        return false;
    if (value.HasMember("transitions"))
    {
        const rapidjson::Value& transitions = value["transitions"];
        bool ok = transitions.IsObject();
        for (auto it = ok ? transitions.MemberBegin() : transitions.MemberEnd(); ok && it != transitions.MemberEnd(); ++it)
        {
            ok = it->value.IsString();
            if (ok)
                out.transitions.emplace_back(it->name.GetString(), it->value.GetString());
        }
        if (!ok)
        {
            error = here + ": \"transitions\" must be an object of group names to transition names";
            return false;
        }
    }
    return true;
}

// One exposed name for a parameter of a group or of an effect. The two HasMember results must
// differ: with both members or with neither the comparison is equal and the entry is refused.
bool ParseMixerExposed(const rapidjson::Value& value, const std::string& where, MixerExposedDescription& out, std::string& error)
{
    if (!value.HasMember("name") || !value["name"].IsString() || !value.HasMember("parameter") || !value["parameter"].IsString() ||
        value.HasMember("group") == value.HasMember("effect"))
    {
        error = where + ": every exposed parameter needs a string \"name\" and \"parameter\" and either a \"group\" or an \"effect\"";
        return false;
    }
    out.name = value["name"].GetString();
    out.parameter = value["parameter"].GetString();
    // The -1 survives when the parameter belongs to a group, since an effect index read from the
    // file starts at 0. A negative `effect` thus means that `group` applies.
    double effect = -1;
    if (!ReadString(value, "group", where, out.group, error) || !ReadNumber(value, "effect", 0, 65535, where, effect, error))
        return false;
    out.effect = int(effect);
    return true;
}

// Reads a source and the clip it plays: "clip" holds what describes the sound, while volume, loop
// and the other playing settings stand beside it in `value`. ParseRawFiles uses it as well,
// passing a whole raw-file entry whose "clip" member has the same form.
bool ParseAudioSource(const rapidjson::Value& value, const std::string& where, AudioSourceDescription& out, std::string& error)
{
    if (!value.IsObject() || !value.HasMember("clip") || !value["clip"].IsObject())
    {
        error = where + ": \"audioSource\" needs a \"clip\" object";
        return false;
    }
    const rapidjson::Value& clip = value["clip"];
    if (!clip.HasMember("name") || !clip["name"].IsString())
    {
        error = where + ": the clip needs a string \"name\"";
        return false;
    }
    out.present = true;
    out.clip.name = clip["name"].GetString();
    // ReadNumber writes doubles, while the fields are float or int. The locals start from the
    // fields' defaults, so an absent member comes through unchanged when all of them are copied
    // back at the end. The other component parsers use the same pattern.
    double tone = out.clip.toneHz, seconds = out.clip.seconds, rate = out.clip.rate, channels = out.clip.channels;
    double amplitude = out.clip.amplitude, volume = out.volume, loadType = out.clip.loadType;
    // Bounds keep a generated sound within what the audio engine holds (8 channels, 10 minutes).
    if (!ReadNumber(clip, "tone", 0, 20000, where, tone, error) || !ReadNumber(clip, "seconds", 0.01, 600, where, seconds, error) ||
        !ReadNumber(clip, "rate", 8000, 96000, where, rate, error) || !ReadNumber(clip, "channels", 1, 8, where, channels, error) ||
        !ReadNumber(clip, "amplitude", 0, 1, where, amplitude, error) || !ReadNumber(value, "volume", 0, 1, where, volume, error) ||
        !ReadBool(value, "loop", where, out.loop, error) || !ReadBool(value, "playOnAwake", where, out.playOnAwake, error) ||
        !ReadString(value, "outputAudioMixerGroup", where, out.outputAudioMixerGroup, error) ||
        !ReadString(clip, "format", where, out.clip.format, error) || !ReadString(clip, "file", where, out.clip.file, error) ||
        !ReadNumber(clip, "loadType", 0, 2, where, loadType, error))
        return false;
    // Tested after reading, so the default format has to pass as well. The comparison is exact:
    // "WAV" is refused.
    if (out.clip.format != "wav" && out.clip.format != "ogg")
    {
        error = where + ": the clip's \"format\" is \"wav\" or \"ogg\", not \"" + out.clip.format + "\"";
        return false;
    }
    // A file of the content folder, named below it: no absolute path, no way up and out.
    if (!out.clip.file.empty() && (out.clip.file[0] == '/' || ("/" + out.clip.file + "/").find("/../") != std::string::npos))
    {
        error = where + ": the clip's \"file\" must lie inside the content folder: \"" + out.clip.file + "\"";
        return false;
    }
    out.clip.loadType = int(loadType);
    out.clip.toneHz = float(tone);
    out.clip.seconds = float(seconds);
    out.clip.rate = int(rate);
    out.clip.channels = int(channels);
    out.clip.amplitude = float(amplitude);
    out.volume = float(volume);
    return true;
}

// Each filter keeps just the values the file gives; a value left out is not added with some
// default. AudioFilterValueRanges decides which types exist and which names and ranges each of
// them takes.
bool ParseAudioFilters(const rapidjson::Value& value, const std::string& where, std::vector<AudioFilterDescription>& out, std::string& error)
{
    if (!value.IsArray())
    {
        error = where + ": \"audioFilters\" must be an array of filters";
        return false;
    }
    for (const rapidjson::Value& item : value.GetArray())
    {
        AudioFilterDescription filter;
        if (!item.IsObject() || !item.HasMember("type") || !item["type"].IsString())
        {
            error = where + ": every audio filter needs a string \"type\"";
            return false;
        }
        filter.type = item["type"].GetString();
        const std::vector<AudioFilterValueRange>* ranges = AudioFilterValueRanges(filter.type);
        if (ranges == nullptr)
        {
            error = where + ": unknown audio filter type \"" + filter.type + "\"";
            return false;
        }
        // Walks the members that are there rather than the table's names, so a misspelt value is
        // refused instead of being ignored. For "echo", "delay" is found in the table and read
        // within 10 to 5000, while "cutoffFrequency" belongs to other types and ends the parse.
        for (auto member = item.MemberBegin(); member != item.MemberEnd(); ++member)
        {
            const std::string name = member->name.GetString();
            if (name == "type")
                continue;
            const AudioFilterValueRange* range = nullptr;
            for (const AudioFilterValueRange& r : *ranges)
                if (name == r.name)
                    range = &r;
            if (range == nullptr)
            {
                error = where + ": the " + filter.type + " filter has no value \"" + name + "\"";
                return false;
            }
            // This start value is never stored: the member exists, so ReadNumber either overwrites
            // it or fails.
            double v = 0;
            if (!ReadNumber(item, range->name, range->lo, range->hi, where, v, error))
                return false;
            filter.values.emplace_back(name, float(v));
        }
        out.push_back(filter);
    }
    return true;
}

// Fills the zone from an object whose members are all optional. `present` is set after the numbers
// have passed, so a refused zone is not marked as there.
bool ParseAudioReverbZone(const rapidjson::Value& value, const std::string& where, AudioReverbZoneDescription& out, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"audioReverbZone\" must be an object";
        return false;
    }
    double minDistance = out.minDistance, maxDistance = out.maxDistance, preset = out.preset;
    if (!ReadNumber(value, "minDistance", 0, 1e6, where, minDistance, error) || !ReadNumber(value, "maxDistance", 0, 1e6, where, maxDistance, error) ||
        !ReadNumber(value, "preset", 0, 27, where, preset, error))
        return false;
    out.present = true;
    out.minDistance = float(minDistance);
    out.maxDistance = float(maxDistance);
    out.preset = int(preset);
    return true;
}

// Exactly `count` numbers into `out`, which must have room for them. Neither more nor fewer are
// accepted: a "color" of three numbers fails and does not get a default alpha. Ranges are not
// tested here; callers that need bounds test the floats afterwards.
bool ReadFloats(const rapidjson::Value& object, const char* key, int count, const std::string& where, float* out,
                std::string& error)
{
    if (!object.HasMember(key))
        return true;
    const rapidjson::Value& value = object[key];
    bool ok = value.IsArray() && (int)value.Size() == count;
    for (int i = 0; ok && i < count; ++i)
        ok = value[i].IsNumber();
    if (!ok)
    {
        error = where + ": \"" + key + "\" must be " + std::to_string(count) + " numbers";
        return false;
    }
    // Writing starts after the last element has been checked, so a bad array leaves the caller's
    // defaults whole instead of mixing old and new numbers.
    for (int i = 0; i < count; ++i)
        out[i] = value[i].GetFloat();
    return true;
}

// A description's "rotation": Euler degrees, each within ten turns.
bool CheckRotation(const float* rotation, const char* owner, const std::string& where, std::string& error)
{
    // Written as "not within" so that a value that is not a number fails as well. -3600 and 3600
    // themselves pass.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(rotation[i]) <= 3600.0f))
        {
            error = where + ": the " + owner + "'s \"rotation\" must be 3 angles from -3600 to 3600 degrees";
            return false;
        }
    return true;
}

// Fills the camera from optional members; {} alone gives a present camera with the defaults. Near
// and far may be negative here, and the two are not compared with each other.
bool ParseCamera(const rapidjson::Value& value, const std::string& where, CameraDescription& out, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"camera\" must be an object";
        return false;
    }
    out.present = true;
    double clearFlags = out.clearFlags, depth = out.depth, fov = out.fieldOfView, nearPlane = out.nearPlane;
    double farPlane = out.farPlane, size = out.orthographicSize;
    if (!ReadNumber(value, "clearFlags", 1, 4, where, clearFlags, error) || !ReadNumber(value, "depth", -100, 100, where, depth, error) ||
        !ReadNumber(value, "fieldOfView", 1, 179, where, fov, error) || !ReadNumber(value, "near", -1e6, 1e6, where, nearPlane, error) ||
        !ReadNumber(value, "far", -1e6, 1e6, where, farPlane, error) ||
        !ReadNumber(value, "orthographicSize", 0.001, 1e6, where, size, error) ||
        !ReadBool(value, "orthographic", where, out.orthographic, error) || !ReadBool(value, "enabled", where, out.enabled, error) ||
        !ReadBool(value, "guiLayer", where, out.guiLayer, error) || !ReadBool(value, "flareLayer", where, out.flareLayer, error) ||
        !ReadBool(value, "mainCamera", where, out.mainCamera, error) || !ReadFloats(value, "background", 4, where, out.background, error) || !ReadFloats(value, "rect", 4, where, out.rect, error))
        return false;
    // Conversion to int drops a fraction, which is defined because the range was checked before: a
    // "clearFlags" of 2.5 is stored as 2.
    out.clearFlags = int(clearFlags);
    out.depth = float(depth);
    out.fieldOfView = float(fov);
    out.nearPlane = float(nearPlane);
    out.farPlane = float(farPlane);
    out.orthographicSize = float(size);
    // The size of the target is written only once both numbers have passed. Without
    // "targetTexture" both fields keep their defaults. Unlike the camera's other members, width
    // and height have no default of their own and must both be given.
    if (value.HasMember("targetTexture"))
    {
        const rapidjson::Value& target = value["targetTexture"];
        double width = 0, height = 0;
        if (!target.IsObject() || !target.HasMember("width") || !target.HasMember("height"))
        {
            error = where + ": \"targetTexture\" needs \"width\" and \"height\"";
            return false;
        }
        if (!ReadNumber(target, "width", 1, 8192, where, width, error) || !ReadNumber(target, "height", 1, 8192, where, height, error))
            return false;
        out.targetWidth = int(width);
        out.targetHeight = int(height);
    }
    return true;
}

// Reads the cube's shader name, colour and sizes. "scale" is a single number and "size" three edge
// lengths; they are stored separately and not multiplied here.
bool ParseCube(const rapidjson::Value& value, const std::string& where, CubeDescription& out, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"cube\" must be an object";
        return false;
    }
    out.present = true;
    if (value.HasMember("shader"))
    {
        if (!value["shader"].IsString())
        {
            error = where + ": the cube's \"shader\" must be a string";
            return false;
        }
        out.shader = value["shader"].GetString();
    }
    double scale = out.scale;
    if (!ReadFloats(value, "color", 4, where, out.color, error) || !ReadNumber(value, "scale", 0.001, 1000, where, scale, error))
        return false;
    out.scale = float(scale);
    if (!ReadFloats(value, "size", 3, where, out.size, error) || !ReadBool(value, "static", where, out.isStatic, error))
        return false;
    // ReadFloats checks count and type but no range, so the edges are tested here. The test also
    // runs on the defaults when "size" is absent.
    for (float edge : out.size)
        if (!(edge >= 0.001f && edge <= 1000.0f))
        {
            error = where + ": the cube's \"size\" must hold 3 numbers from 0.001 to 1000";
            return false;
        }
    // Written through a local and only when the member is there, so a cube that says nothing about
    // light probes stays distinguishable from one that says false, as far as the field's own
    // default allows.
    if (value.HasMember("useLightProbes"))
    {
        bool use = false;
        if (!ReadBool(value, "useLightProbes", where, use, error))
            return false;
        out.useLightProbes = use;
    }
    return true;
}

// Reads the points and the two-ended width and colours. An absent or empty "points" is accepted
// and adds none. The count is tested before the loop, so a list that is too long is refused before
// anything is stored.
bool ParseLine(const rapidjson::Value& value, const std::string& where, LineDescription& out, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"line\" must be an object";
        return false;
    }
    out.present = true;
    if (value.HasMember("points"))
    {
        const rapidjson::Value& points = value["points"];
        if (!points.IsArray() || points.Size() > LineDescription::kMaxPoints)
        {
            error = where + ": the line's \"points\" must be an array of at most " + std::to_string(LineDescription::kMaxPoints) +
                    " points";
            return false;
        }
        for (const rapidjson::Value& point : points.GetArray())
        {
            if (!point.IsArray() || point.Size() != 3 || !point[0].IsNumber() || !point[1].IsNumber() || !point[2].IsNumber())
            {
                error = where + ": every point of the line must be three numbers";
                return false;
            }
            out.points.push_back({point[0].GetFloat(), point[1].GetFloat(), point[2].GetFloat()});
        }
    }
    return ReadFloats(value, "width", 2, where, out.width, error) && ReadFloats(value, "startColor", 4, where, out.startColor, error) &&
           ReadFloats(value, "endColor", 4, where, out.endColor, error);
}

// The edge is read as a number and cut to a whole one: 64.9 gives 64. The lower bound of 4 holds
// after the cut, since it is whole itself.
bool ParseSprite(const rapidjson::Value& value, const std::string& where, SpriteDescription& out, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"sprite\" must be an object";
        return false;
    }
    out.present = true;
    double size = out.size, pixelsPerUnit = out.pixelsPerUnit;
    if (!ReadNumber(value, "size", 4, 1024, where, size, error) ||
        !ReadNumber(value, "pixelsPerUnit", 0.01, 10000, where, pixelsPerUnit, error) ||
        !ReadBool(value, "tight", where, out.tight, error) || !ReadFloats(value, "color", 4, where, out.color, error))
        return false;
    out.size = int(size);
    out.pixelsPerUnit = float(pixelsPerUnit);
    return true;
}

// The "text" string of a text description.
bool ReadTextString(const rapidjson::Value& value, const std::string& where, std::string& out, std::string& error)
{
    if (!value.HasMember("text"))
        return true;
    const rapidjson::Value& text = value["text"];
    // The length counts UTF-8 bytes after the JSON escapes are resolved, not characters: an e with
    // an acute accent, written directly or as an escape, counts as two. TextDescription's bound
    // serves the GUI text too.
    if (!text.IsString() || text.GetStringLength() > TextDescription::kMaxLength)
    {
        error = where + ": the text's \"text\" must be a string of at most " + std::to_string(TextDescription::kMaxLength) + " bytes";
        return false;
    }
    out.assign(text.GetString(), text.GetStringLength());
    return true;
}

// The component and its string share the key: "text": {"text": "Hello"}. `value` is the outer
// object, and ReadTextString fetches the inner string from it.
bool ParseText(const rapidjson::Value& value, const std::string& where, TextDescription& out, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"text\" must be an object";
        return false;
    }
    out.present = true;
    if (!ReadTextString(value, where, out.text, error))
        return false;
    double characterSize = out.characterSize, fontSize = out.fontSize, anchor = out.anchor;
    if (!ReadNumber(value, "characterSize", 0.0001, 1000, where, characterSize, error) ||
        !ReadNumber(value, "fontSize", 0, 500, where, fontSize, error) || !ReadNumber(value, "anchor", 0, 8, where, anchor, error) ||
        !ReadFloats(value, "color", 4, where, out.color, error))
        return false;
    out.characterSize = float(characterSize);
    out.fontSize = int(fontSize);
    out.anchor = int(anchor);
    return true;
}

// Like ParseText, but with an alignment and a pixel switch in place of a character size. The
// bounds of "fontSize" and "anchor" are the same in both.
bool ParseGUIText(const rapidjson::Value& value, const std::string& where, GUITextDescription& out, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"guiText\" must be an object";
        return false;
    }
    out.present = true;
    if (!ReadTextString(value, where, out.text, error))
        return false;
    double fontSize = out.fontSize, anchor = out.anchor, alignment = out.alignment;
    if (!ReadNumber(value, "fontSize", 0, 500, where, fontSize, error) || !ReadNumber(value, "anchor", 0, 8, where, anchor, error) ||
        !ReadNumber(value, "alignment", 0, 2, where, alignment, error) ||
        !ReadBool(value, "pixelCorrect", where, out.pixelCorrect, error) || !ReadFloats(value, "color", 4, where, out.color, error))
        return false;
    out.fontSize = int(fontSize);
    out.anchor = int(anchor);
    out.alignment = int(alignment);
    return true;
}

// Size and border are checked one by one and not against each other. "pixelInset" takes four
// numbers of whatever range, since ReadFloats tests none.
bool ParseGUITexture(const rapidjson::Value& value, const std::string& where, GUITextureDescription& out, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"guiTexture\" must be an object";
        return false;
    }
    out.present = true;
    double size = out.size, border = out.border;
    if (!ReadNumber(value, "size", 4, 1024, where, size, error) || !ReadNumber(value, "border", 0, 512, where, border, error) ||
        !ReadFloats(value, "pixelInset", 4, where, out.pixelInset, error) || !ReadFloats(value, "color", 4, where, out.color, error))
        return false;
    out.size = int(size);
    out.border = int(border);
    return true;
}

// Reads the group's size and fading and its list of level heights. How the levels are tied to
// renderers is not part of this description.
bool ParseLODGroup(const rapidjson::Value& value, const std::string& where, LODGroupDescription& out, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"lodGroup\" must be an object";
        return false;
    }
    out.present = true;
    double size = out.size, fadeMode = out.fadeMode;
    if (!ReadNumber(value, "size", 0.001, 100000, where, size, error) || !ReadNumber(value, "fadeMode", 0, 2, where, fadeMode, error) ||
        !ReadBool(value, "animateCrossFading", where, out.animateCrossFading, error))
        return false;
    out.size = float(size);
    out.fadeMode = int(fadeMode);
    // Compares the number as read with its whole part: 1.5 was stored as 1 and is refused here.
    // ReadNumber has already kept it within 0 to 2, so what passes is exactly 0, 1 or 2.
    if (fadeMode != double(out.fadeMode))
    {
        error = where + ": \"fadeMode\" must be 0, 1 or 2";
        return false;
    }
    if (value.HasMember("heights"))
    {
        const rapidjson::Value& heights = value["heights"];
        bool ok = heights.IsArray() && heights.Size() >= 1 && heights.Size() <= LODGroupDescription::kMaxLevels;
        for (rapidjson::SizeType i = 0; ok && i < heights.Size(); ++i)
        {
            const bool inRange = heights[i].IsNumber() && heights[i].GetDouble() > 0.0 && heights[i].GetDouble() <= 1.0;
            // Each height must be strictly below the one before: [0.6, 0.3, 0.1] passes, while
            // [0.5, 0.5] fails. The test for i == 0 has to stand first, because i is unsigned and
            // i - 1 would wrap round to a huge index.
            ok = inRange && (i == 0 || heights[i].GetDouble() < heights[i - 1].GetDouble());
        }
        if (!ok)
        {
            error = where + ": the LOD group's \"heights\" must be 1 to " + std::to_string(LODGroupDescription::kMaxLevels) +
                    " decreasing numbers in (0, 1]";
            return false;
        }
        // Reached only when the whole list has passed, so a refused list adds no heights. Without
        // "heights" the vector keeps what it had.
        for (const rapidjson::Value& height : heights.GetArray())
            out.heights.push_back(height.GetFloat());
    }
    return true;
}

// Fills the projector from optional members, with the two checks that need more than one value or
// come after the reading: the order of the planes and the range of the angles.
bool ParseProjector(const rapidjson::Value& value, const std::string& where, ProjectorDescription& out, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"projector\" must be an object";
        return false;
    }
    out.present = true;
    double fieldOfView = out.fieldOfView, nearPlane = out.nearPlane, farPlane = out.farPlane;
    // Starts from 0 and not from the field, so an absent "ignoreLayers" is stored as 0. The upper
    // bound, 4294967295, is the largest 32-bit unsigned value; a double holds it exactly, and the
    // 64-bit field takes it without wrapping.
    double orthographicSize = out.orthographicSize, aspectRatio = out.aspectRatio, ignoreLayers = 0;
    if (!ReadFloats(value, "color", 4, where, out.color, error) || !ReadNumber(value, "fieldOfView", 0.01, 179, where, fieldOfView, error) ||
        !ReadNumber(value, "near", 0.0001, 1e6, where, nearPlane, error) || !ReadNumber(value, "far", 0.0001, 1e6, where, farPlane, error) ||
        !ReadBool(value, "orthographic", where, out.orthographic, error) ||
        !ReadNumber(value, "orthographicSize", 0.0001, 1e6, where, orthographicSize, error) ||
        !ReadNumber(value, "aspectRatio", 0.0001, 10000, where, aspectRatio, error) ||
        !ReadNumber(value, "ignoreLayers", 0, 4294967295.0, where, ignoreLayers, error) ||
        !ReadFloats(value, "rotation", 3, where, out.rotation, error))
        return false;
    // The comparison includes defaults: a file that gives only "far" is measured against the
    // default "near". Equal planes are refused too.
    if (farPlane <= nearPlane)
    {
        error = where + ": the projector's \"far\" must lie beyond its \"near\"";
        return false;
    }
    if (!CheckRotation(out.rotation, "projector", where, error))
        return false;
    out.fieldOfView = float(fieldOfView);
    out.nearPlane = float(nearPlane);
    out.farPlane = float(farPlane);
    out.orthographicSize = float(orthographicSize);
    out.aspectRatio = float(aspectRatio);
    out.ignoreLayers = int64_t(ignoreLayers);
    return true;
}

// Reads the probe's box, importance and colour. Colours are held to 0 to 1 here, unlike those of
// the camera or the cube, where ReadFloats alone checks them.
bool ParseReflectionProbe(const rapidjson::Value& value, const std::string& where, ReflectionProbeDescription& out, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"reflectionProbe\" must be an object";
        return false;
    }
    out.present = true;
    double importance = out.importance;
    if (!ReadFloats(value, "size", 3, where, out.size, error) || !ReadNumber(value, "importance", -1000, 1000, where, importance, error) ||
        !ReadFloats(value, "color", 4, where, out.color, error))
        return false;
    if (value.HasMember("boxProjection"))
    {
        if (!value["boxProjection"].IsBool())
        {
            error = where + ": the reflection probe's \"boxProjection\" must be true or false";
            return false;
        }
        out.boxProjection = value["boxProjection"].GetBool();
    }
    // Zero is refused here, unlike in the ranges that include their lower end, so the box has a
    // volume in each direction. The defaults go through this loop as well when "size" is absent.
    for (float extent : out.size)
        if (!(extent > 0.0f && extent <= 1e6f))
        {
            error = where + ": the reflection probe's \"size\" must be 3 numbers above 0";
            return false;
        }
    for (float channel : out.color)
        if (!(channel >= 0.0f && channel <= 1.0f))
        {
            error = where + ": the reflection probe's \"color\" must be 4 numbers from 0 to 1";
            return false;
        }
    out.importance = (int)importance;
    return true;
}

// A list of exactly count colours, each 4 numbers from 0 to 1; out is written only up to the
// first fault.
bool ReadColourList(const rapidjson::Value& colors, rapidjson::SizeType count, float (*out)[4])
{
    // The count test stands first and guards the indexing: with a count of 2, a list of three
    // colours is refused before one is read. Within the loop each colour is checked whole before
    // its four floats are written.
    bool ok = colors.IsArray() && colors.Size() == count;
    for (rapidjson::SizeType i = 0; ok && i < count; ++i)
    {
        ok = colors[i].IsArray() && colors[i].Size() == 4;
        for (rapidjson::SizeType c = 0; ok && c < 4; ++c)
            ok = colors[i][c].IsNumber() && colors[i][c].GetDouble() >= 0.0 && colors[i][c].GetDouble() <= 1.0;
        for (rapidjson::SizeType c = 0; ok && c < 4; ++c)
            out[i][c] = colors[i][c].GetFloat();
    }
    return ok;
}

// Ranges keep a hostile description from asking for absurd systems (the runtime clamps as well).
// The optional "shape", "sheet" and "collision" members of a particle system.
bool ParseParticleModules(const rapidjson::Value& value, const std::string& where, ParticleSystemDescription& out,
                          std::string& error)
{
    // Returns null both for an absent member and for one that is not an object; only the latter
    // sets `error`. The caller cannot tell the two apart from the pointer, which is why the
    // function ends by testing `error` and not with a plain true.
    auto member = [&](const char* key, bool& present) -> const rapidjson::Value* {
        if (!value.HasMember(key))
            return nullptr;
        if (!value[key].IsObject())
        {
            error = where + ": the particle system's \"" + key + "\" must be an object";
            return nullptr;
        }
        // Turns the module on because its object is there, even an empty one: "collision": {}
        // enables collision with the default values.
        present = true;
        return &value[key];
    };
    if (const rapidjson::Value* shape = member("shape", out.shape))
    {
        double type = out.shapeType, radius = out.shapeRadius, angle = out.shapeAngle;
        if (!ReadNumber(*shape, "type", 0, 12, where, type, error) || !ReadNumber(*shape, "radius", 0.01, 10000, where, radius, error) ||
            !ReadNumber(*shape, "angle", 0, 90, where, angle, error))
            return false;
        // Type 6 samples a mesh, which a scene entry cannot name.
        if (int(type) != type || int(type) == 6)
        {
            error = where + ": the particle shape's \"type\" must be a whole number from 0 to 12 other than 6";
            return false;
        }
        out.shapeType = int(type), out.shapeRadius = float(radius), out.shapeAngle = float(angle);
    }
    if (const rapidjson::Value* sheet = member("sheet", out.sheet))
    {
        double tilesX = out.tilesX, tilesY = out.tilesY, cycles = out.cycles;
        if (!ReadNumber(*sheet, "tilesX", 1, 16, where, tilesX, error) || !ReadNumber(*sheet, "tilesY", 1, 16, where, tilesY, error) ||
            !ReadNumber(*sheet, "cycles", 1, 100, where, cycles, error))
            return false;
        out.tilesX = int(tilesX), out.tilesY = int(tilesY), out.cycles = float(cycles);
    }
    if (const rapidjson::Value* collision = member("collision", out.collision))
    {
        double bounce = out.bounce, dampen = out.dampen, loss = out.lifetimeLoss;
        if (!ReadString(*collision, "plane", where, out.collisionPlane, error) ||
            !ReadString(*collision, "subEmitter", where, out.collisionSubEmitter, error) ||
            !ReadNumber(*collision, "bounce", 0, 2, where, bounce, error) || !ReadNumber(*collision, "dampen", 0, 1, where, dampen, error) ||
            !ReadNumber(*collision, "lifetimeLoss", 0, 1, where, loss, error))
            return false;
        out.bounce = float(bounce), out.dampen = float(dampen), out.lifetimeLoss = float(loss);
    }
    // Catches a module that was present but not an object, after which the code above simply went
    // on to the next one. It relies on `error` being empty on entry: an old message in it would
    // make a correct system fail.
    return error.empty();
}

// Ranges as for the particle system: a hostile description asks for nothing absurd.
bool ParseLegacyParticles(const rapidjson::Value& value, const std::string& where, LegacyParticlesDescription& out,
                          std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"legacyParticles\" must be an object";
        return false;
    }
    out.present = true;
    double angularVelocity = out.angularVelocity, damping = out.damping, sizeGrow = out.sizeGrow, renderMode = out.renderMode;
    if (!ReadFloats(value, "ellipsoid", 3, where, out.ellipsoid, error) || !ReadFloats(value, "emission", 2, where, out.emission, error) ||
        !ReadFloats(value, "energy", 2, where, out.energy, error) || !ReadFloats(value, "size", 2, where, out.size, error) ||
        !ReadFloats(value, "worldVelocity", 3, where, out.worldVelocity, error) ||
        !ReadFloats(value, "localVelocity", 3, where, out.localVelocity, error) ||
        !ReadFloats(value, "rndVelocity", 3, where, out.rndVelocity, error) || !ReadFloats(value, "force", 3, where, out.force, error) ||
        !ReadNumber(value, "angularVelocity", -36000, 36000, where, angularVelocity, error) ||
        !ReadNumber(value, "damping", 0, 1, where, damping, error) || !ReadNumber(value, "sizeGrow", -100, 100, where, sizeGrow, error) ||
        !ReadNumber(value, "renderMode", 0, 5, where, renderMode, error) || !ReadBool(value, "rndRotation", where, out.rndRotation, error))
        return false;
    // True when the whole list lies inside lo to hi, both included. The negated form also refuses
    // a value that compares false with everything.
    const auto within = [](const float* values, int count, float lo, float hi) {
        for (int i = 0; i < count; ++i)
            if (!(values[i] >= lo && values[i] <= hi))
                return false;
        return true;
    };
    // One test for the eight lists, with one message for them together. Velocities and force may
    // be negative down to -10000; sizes, energies, emission and the random spread start at 0.
    // {"size": [0.1, -1]} fails on its second number.
    if (!within(out.ellipsoid, 3, 0.0f, 10000.0f) || !within(out.emission, 2, 0.0f, 16250.0f) ||
        !within(out.energy, 2, 0.0f, 100000.0f) || !within(out.size, 2, 0.0f, 10000.0f) ||
        !within(out.worldVelocity, 3, -10000.0f, 10000.0f) || !within(out.localVelocity, 3, -10000.0f, 10000.0f) ||
        !within(out.rndVelocity, 3, 0.0f, 10000.0f) || !within(out.force, 3, -10000.0f, 10000.0f))
    {
        error = where + ": the legacy particles' \"ellipsoid\", \"emission\" (at most 16250), \"energy\", \"size\" and "
                        "\"rndVelocity\" must not be negative, and no value may pass 10000 (energy 100000)";
        return false;
    }
    if (value.HasMember("colors"))
    {
        // Five colours here, against two for the newer particle system. Animation is switched on
        // by the list being there, so without "colors" it stays at its default.
        if (!ReadColourList(value["colors"], 5, out.colors))
        {
            error = where + ": the legacy particles' \"colors\" must be 5 colours of 4 numbers from 0 to 1";
            return false;
        }
        out.colorAnimation = true;
    }
    if (value.HasMember("sheet"))
    {
        const rapidjson::Value& sheet = value["sheet"];
        if (!sheet.IsObject())
        {
            error = where + ": the legacy particles' \"sheet\" must be an object";
            return false;
        }
        double tilesX = out.tilesX, tilesY = out.tilesY, cycles = out.cycles;
        // "cycles" may be 0 here, while the sheet of the newer system needs at least 1. `sheet` is
        // set after the numbers have passed.
        if (!ReadNumber(sheet, "tilesX", 1, 16, where, tilesX, error) || !ReadNumber(sheet, "tilesY", 1, 16, where, tilesY, error) ||
            !ReadNumber(sheet, "cycles", 0, 100, where, cycles, error))
            return false;
        out.sheet = true;
        out.tilesX = int(tilesX), out.tilesY = int(tilesY), out.cycles = float(cycles);
    }
    out.angularVelocity = float(angularVelocity);
    out.damping = float(damping);
    out.sizeGrow = float(sizeGrow);
    out.renderMode = int(renderMode);
    return true;
}

// Reads the newer particle component: its own numbers first, then colours, bursts and the optional
// modules. The numbers held in locals are copied to `out` last, so a failure on the way leaves
// those fields at their defaults.
bool ParseParticleSystem(const rapidjson::Value& value, const std::string& where, ParticleSystemDescription& out,
                         std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"particleSystem\" must be an object";
        return false;
    }
    out.present = true;
    double seed = out.seed, duration = out.duration, rate = out.rate, lifetime = out.lifetime, gravity = out.gravity;
    double rotationSpeed = out.rotationSpeed, renderMode = out.renderMode, sortMode = out.sortMode;
    double maxParticles = out.maxParticles;
    // The seed runs from 1 to 4294967295, the largest value of the 32-bit field it goes into; 0 is
    // refused. Doubles hold whole numbers of this size exactly, so the seed arrives unchanged.
    if (!ReadNumber(value, "seed", 1, 4294967295.0, where, seed, error) ||
        !ReadNumber(value, "duration", 0.1, 100000, where, duration, error) ||
        !ReadNumber(value, "rate", 0, 10000, where, rate, error) ||
        !ReadNumber(value, "lifetime", 0.05, 100000, where, lifetime, error) ||
        !ReadNumber(value, "gravity", -100, 100, where, gravity, error) ||
        !ReadNumber(value, "rotationSpeed", -36000, 36000, where, rotationSpeed, error) ||
        !ReadNumber(value, "renderMode", 0, 3, where, renderMode, error) ||
        !ReadNumber(value, "sortMode", 0, 3, where, sortMode, error) ||
        !ReadNumber(value, "maxParticles", 1, 100000, where, maxParticles, error) ||
        !ReadFloats(value, "speed", 2, where, out.speed, error) || !ReadFloats(value, "size", 2, where, out.size, error) ||
        !ReadFloats(value, "rotation", 3, where, out.rotation, error))
        return false;
    // "speed" may be negative and is bounded by its magnitude, "size" may not. Both have two
    // entries, hence the shared loop.
    for (int i = 0; i < 2; ++i)
        if (!(std::fabs(out.speed[i]) <= 10000.0f) || !(out.size[i] >= 0.0f && out.size[i] <= 10000.0f))
        {
            error = where + ": the particle system's \"speed\" and \"size\" must be 2 numbers of at most 10000 (sizes not negative)";
            return false;
        }
    if (!CheckRotation(out.rotation, "particle system", where, error))
        return false;
    if (value.HasMember("colors"))
    {
        if (!ReadColourList(value["colors"], 2, out.colors))
        {
            error = where + ": the particle system's \"colors\" must be 2 colours of 4 numbers from 0 to 1";
            return false;
        }
        out.colorOverLifetime = true;
    }
    if (value.HasMember("bursts"))
    {
        const rapidjson::Value& bursts = value["bursts"];
        bool ok = bursts.IsArray() && bursts.Size() <= ParticleSystemDescription::kMaxBursts;
        for (rapidjson::SizeType i = 0; ok && i < bursts.Size(); ++i)
        {
            const rapidjson::Value& burst = bursts[i];
            // A burst is a [time, count] pair: [0.5, 20] is stored as 0.5 and 20. The checks run
            // in this order so that the elements are read only when there are exactly two and both
            // are numbers.
            ok = burst.IsArray() && burst.Size() == 2 && burst[0].IsNumber() && burst[1].IsNumber() &&
                 burst[0].GetDouble() >= 0.0 && burst[0].GetDouble() <= 100000.0 && burst[1].GetDouble() >= 0.0 &&
                 burst[1].GetDouble() <= 65535.0;
            if (ok)
                out.bursts.push_back({burst[0].GetFloat(), burst[1].GetFloat()});
        }
        if (!ok)
        {
            error = where + ": the particle system's \"bursts\" must be at most 4 pairs [time, count] (count at most 65535)";
            return false;
        }
    }
    // Runs while `error` is still empty, as ParseParticleModules needs; each earlier failure has
    // already returned.
    if (!ParseParticleModules(value, where, out, error))
        return false;
    out.seed = uint32_t(seed);
    out.duration = float(duration);
    out.rate = float(rate);
    out.lifetime = float(lifetime);
    out.gravity = float(gravity);
    out.rotationSpeed = float(rotationSpeed);
    out.renderMode = int(renderMode);
    out.sortMode = int(sortMode);
    out.maxParticles = int(maxParticles);
    return true;
}

// Reads a light whose type, shadows and render mode are words in the file and numbers in the
// description. Each word is looked up in a table, and its position there is the stored number.
bool ParseLight(const rapidjson::Value& value, const std::string& where, LightDescription& out, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"light\" must be an object";
        return false;
    }
    out.present = true;
    // These words, and not the fields of `out`, are the defaults: a light that names none of them
    // becomes a point light with automatic render mode and no shadows, whatever `out` held before.
    std::string type = "point", renderMode = "auto", shadows = "none";
    double intensity = out.intensity, range = out.range, spotAngle = out.spotAngle;
    if (!ReadString(value, "type", where, type, error) || !ReadFloats(value, "color", 4, where, out.color, error) ||
        !ReadNumber(value, "intensity", 0, 8, where, intensity, error) || !ReadNumber(value, "range", 0.0001, 1e6, where, range, error) ||
        !ReadNumber(value, "spotAngle", 1, 179, where, spotAngle, error) || !ReadString(value, "renderMode", where, renderMode, error) ||
        !ReadFloats(value, "rotation", 3, where, out.rotation, error) || !ReadBool(value, "drawHalo", where, out.drawHalo, error) ||
        !ReadBool(value, "flare", where, out.flare, error) || !ReadString(value, "shadows", where, shadows, error))
        return false;
    static const char* const kShadows[] = {"none", "hard", "soft"};
    // -1 marks "no match", so a word that is missing from the table is noticed after the loop.
    // "soft" is found at index 2 and stored as 2.
    out.shadows = -1;
    for (int i = 0; i < 3; ++i)
        if (shadows == kShadows[i])
            out.shadows = i;
    if (out.shadows < 0)
    {
        error = where + ": the light's \"shadows\" must be \"none\", \"hard\" or \"soft\"";
        return false;
    }
    // The order is the stored value: "spot" is 0, "directional" 1 and "point" 2. Sorting the
    // table, or adding a word anywhere but at its end, would change what existing files mean.
    static const char* const kTypes[] = {"spot", "directional", "point"};
    static const char* const kRenderModes[] = {"auto", "important", "notImportant"};
    out.type = -1;
    for (int i = 0; i < 3; ++i)
        if (type == kTypes[i])
            out.type = i;
    out.renderMode = -1;
    for (int i = 0; i < 3; ++i)
        if (renderMode == kRenderModes[i])
            out.renderMode = i;
    if (out.type < 0)
    {
        error = where + ": the light's \"type\" must be \"directional\", \"point\" or \"spot\"";
        return false;
    }
    if (out.renderMode < 0)
    {
        error = where + ": the light's \"renderMode\" must be \"auto\", \"important\" or \"notImportant\"";
        return false;
    }
    if (!CheckRotation(out.rotation, "light", where, error))
        return false;
    out.intensity = float(intensity);
    out.range = float(range);
    out.spotAngle = float(spotAngle);
    return true;
}

// Appends the keys of one curve. `out.keys` must come in empty, since the first key is compared
// with the last one already there; ParseAnimationClip passes a curve it has just created.
bool ParseAnimationKeys(const rapidjson::Value& curve, const std::string& where, AnimationCurveDescription& out, std::string& error)
{
    const char* shape = ": \"keys\" must be 1 to 4096 keys [time, value] or [time, value, inSlope, outSlope] of finite numbers, "
                        "times increasing";
    if (!curve.HasMember("keys") || !curve["keys"].IsArray() || curve["keys"].Size() < 1 ||
        curve["keys"].Size() > AnimationCurveDescription::kMaxKeys)
    {
        error = where + shape;
        return false;
    }
    for (const rapidjson::Value& key : curve["keys"].GetArray())
    {
        bool ok = key.IsArray() && (key.Size() == 2 || key.Size() == 4);
        // Zeroed for each key, so the short form gets flat slopes: [1, 5] becomes time 1, value 5,
        // and both slopes 0.
        float numbers[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (rapidjson::SizeType i = 0; ok && i < key.Size(); ++i)
        {
            // The test is on the float and not on the JSON number: 1e300 is a valid double but
            // becomes infinite as a float, and is refused here.
            ok = key[i].IsNumber() && std::isfinite(key[i].GetFloat());
            if (ok)
                numbers[i] = key[i].GetFloat();
        }
        // Strictly increasing, compared as the floats that are stored. Times 1 and 1.00000001
        // differ in the file but are the same float, so the second key is refused.
        ok = ok && (out.keys.empty() || numbers[0] > out.keys.back().time);
        if (!ok)
        {
            error = where + shape;
            return false;
        }
        out.keys.push_back({numbers[0], numbers[1], numbers[2], numbers[3]});
    }
    return true;
}

// Reads one named clip: wrap mode and curves. From the name on, messages carry the clip's name,
// and those about keys the curve's property too, so a fault can be found in a file with many
// curves.
bool ParseAnimationClip(const rapidjson::Value& value, const std::string& where, AnimationClipDescription& out, std::string& error)
{
    // Unlike the light's words, these need their numbers written out, because they are not
    // consecutive: after "loop" at 2 come 4 and 8, so a position in the table could not stand for
    // the value.
    static const std::pair<const char*, int> kWrapModes[] = {
        {"default", 0}, {"once", 1}, {"loop", 2}, {"pingPong", 4}, {"clampForever", 8},
    };
    if (!value.IsObject() || !value.HasMember("name") || !value["name"].IsString() || value["name"].GetStringLength() == 0)
    {
        error = where + ": each animation clip must be an object with a non-empty \"name\"";
        return false;
    }
    out.name = value["name"].GetString();
    const std::string clipWhere = where + ", clip '" + out.name + "'";
    std::string wrapMode = "default";
    if (!ReadString(value, "wrapMode", clipWhere, wrapMode, error))
        return false;
    auto mode = std::find_if(std::begin(kWrapModes), std::end(kWrapModes), [&](const auto& m) { return wrapMode == m.first; });
    if (mode == std::end(kWrapModes))
    {
        error = clipWhere + ": \"wrapMode\" must be \"default\", \"once\", \"loop\", \"pingPong\" or \"clampForever\"";
        return false;
    }
    out.wrapMode = mode->second;
    if (!value.HasMember("curves") || !value["curves"].IsArray() || value["curves"].Size() < 1 ||
        value["curves"].Size() > AnimationClipDescription::kMaxCurves)
    {
        error = clipWhere + ": \"curves\" must be an array of 1 to " + std::to_string(AnimationClipDescription::kMaxCurves) + " curves";
        return false;
    }
    for (const rapidjson::Value& curve : value["curves"].GetArray())
    {
        out.curves.emplace_back();
        // Filled in place. The reference holds until the next emplace_back, which comes in the
        // next round after its last use.
        AnimationCurveDescription& c = out.curves.back();
        if (!curve.IsObject())
        {
            error = clipWhere + ": each curve must be an object";
            return false;
        }
        if (!ReadString(curve, "path", clipWhere, c.path, error) || !ReadString(curve, "type", clipWhere, c.type, error) ||
            !ReadString(curve, "property", clipWhere, c.property, error))
            return false;
        // ReadString lets absent and empty strings through, so this one test covers both. An empty
        // "path" is allowed.
        if (c.type.empty() || c.property.empty())
        {
            error = clipWhere + ": each curve needs a \"type\" and a \"property\"";
            return false;
        }
        if (!ParseAnimationKeys(curve, clipWhere + ", curve '" + c.property + "'", c, error))
            return false;
    }
    return true;
}

// Reads the clips of an animation, at least one. `out.clips` should come in empty: clips already
// there would take part in the test for equal names.
bool ParseAnimation(const rapidjson::Value& value, const std::string& where, AnimationDescription& out, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"animation\" must be an object";
        return false;
    }
    out.present = true;
    if (!ReadBool(value, "playAutomatically", where, out.playAutomatically, error))
        return false;
    if (!value.HasMember("clips") || !value["clips"].IsArray() || value["clips"].Size() < 1 ||
        value["clips"].Size() > AnimationDescription::kMaxClips)
    {
        error = where + ": the animation's \"clips\" must be an array of 1 to " + std::to_string(AnimationDescription::kMaxClips) + " clips";
        return false;
    }
    for (const rapidjson::Value& clip : value["clips"].GetArray())
    {
        out.clips.emplace_back();
        if (!ParseAnimationClip(clip, where, out.clips.back(), error))
            return false;
        // Compares the clip just read with those before it; i + 1 < size leaves out the clip
        // itself. With three clips the third is compared with indices 0 and 1. The names therefore
        // stay unique after each step.
        for (size_t i = 0; i + 1 < out.clips.size(); ++i)
            if (out.clips[i].name == out.clips.back().name)
            {
                error = where + ": two animation clips are named '" + out.clips.back().name + "'";
                return false;
            }
    }
    return true;
}

// A dotted name part: letters, digits and underscores, not starting with a digit.
bool IsIdentifier(const std::string& text)
{
    // The empty test protects text[0] and also refuses the empty parts that SplitClassName
    // produces from stray dots.
    if (text.empty() || (text[0] >= '0' && text[0] <= '9'))
        return false;
    for (char c : text)
    {
        // Plain ASCII ranges rather than the character functions of the C library, so the answer
        // does not depend on the locale. Letters with accents are refused, and so is a NUL byte.
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

// "Namespace.Inner.Class" into namespace and class; every dotted part an identifier.
bool SplitClassName(const std::string& full, std::string& nameSpace, std::string& className)
{
    size_t start = 0;
    for (;;)
    {
        const size_t end = full.find('.', start);
        if (!IsIdentifier(full.substr(start, end == std::string::npos ? std::string::npos : end - start)))
            return false;
        if (end == std::string::npos)
            break;
        // For a name that ends in a dot, start becomes the length of the string, substr returns an
        // empty part, and the next round refuses it. "A." and "A..B" both fail this way.
        start = end + 1;
    }
    const size_t dot = full.rfind('.');
    nameSpace = dot == std::string::npos ? std::string() : full.substr(0, dot);
    className = dot == std::string::npos ? full : full.substr(dot + 1);
    return true;
}

// An assembly is named by a bare file name of the "Managed" folder: no folder part, so a
// description cannot make the build open files elsewhere.
bool IsAssemblyFileName(const std::string& name)
{
    const std::string suffix = ".dll";
    // The size is tested first, since name.size() - suffix.size() would wrap for a shorter name;
    // being strictly greater also refuses a bare ".dll". The suffix is compared exactly, so
    // "Game.DLL" fails. Refusing a NUL byte means that the later copy through a C string cannot
    // shorten the name.
    return name.size() > suffix.size() && name.size() <= ScriptDescription::kMaxNameLength &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name[0] != '.' && name.find('\0') == std::string::npos;
}

// Picks the field's kind from the JSON type alone; whether the script class has such a field, or
// one of that type, is not known here. null, arrays and objects fall through to the error.
bool ParseScriptField(const std::string& name, const rapidjson::Value& value, const std::string& where, ScriptFieldDescription& out,
                      std::string& error)
{
    out.name = name;
    if (value.IsBool())
    {
        out.kind = ScriptFieldDescription::Kind::kBool;
        out.boolean = value.GetBool();
    }
    else if (value.IsInt64())
    {
        out.kind = ScriptFieldDescription::Kind::kInteger;
        out.integer = value.GetInt64();
        out.number = double(out.integer);
    }
    else if (value.IsNumber())
    {
        out.kind = ScriptFieldDescription::Kind::kNumber;
        out.number = value.GetDouble();
    }
    else if (value.IsString() && value.GetStringLength() <= ScriptDescription::kMaxStringLength)
    {
        out.kind = ScriptFieldDescription::Kind::kString;
        out.text.assign(value.GetString(), value.GetStringLength());
    }
    else
    {
        error = where + ": field \"" + name + "\" must be a number, true or false, or a string of at most " +
                std::to_string(ScriptDescription::kMaxStringLength) + " bytes";
        return false;
    }
    return true;
}

// Reads one script: class, assembly, switch and field values. The first condition also does work:
// SplitClassName at its end fills the namespace and class that FullClassName needs for the
// messages below.
bool ParseScript(const rapidjson::Value& value, const std::string& where, ScriptDescription& out, std::string& error)
{
    if (!value.IsObject() || !value.HasMember("class") || !value["class"].IsString() ||
        value["class"].GetStringLength() > ScriptDescription::kMaxNameLength ||
        !SplitClassName(std::string(value["class"].GetString(), value["class"].GetStringLength()), out.nameSpace, out.className))
    {
        error = where + ": every script needs a \"class\" \"Namespace.Class\" of identifiers (at most " +
                std::to_string(ScriptDescription::kMaxNameLength) + " bytes)";
        return false;
    }
    const std::string script = where + " script '" + out.FullClassName() + "'";
    if (!value.HasMember("assembly") || !value["assembly"].IsString() ||
        !IsAssemblyFileName(std::string(value["assembly"].GetString(), value["assembly"].GetStringLength())))
    {
        error = script + ": \"assembly\" must be a file name \"Name.dll\" of the Managed folder";
        return false;
    }
    out.assembly = value["assembly"].GetString();
    if (!ReadBool(value, "enabled", script, out.enabled, error))
        return false;
    if (!value.HasMember("fields"))
        return true;
    const rapidjson::Value& fields = value["fields"];
    if (!fields.IsObject() || fields.MemberCount() > ScriptDescription::kMaxFields)
    {
        error = script + ": \"fields\" must be an object of at most " + std::to_string(ScriptDescription::kMaxFields) + " fields";
        return false;
    }
    for (const auto& member : fields.GetObject())
    {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        if (!IsIdentifier(name))
        {
            error = script + ": field name \"" + name + "\" is not an identifier";
            return false;
        }
        // The JSON reader keeps members with equal names, so a field written twice shows up twice
        // in this walk and is caught here. The number of fields is bounded above, which also
        // bounds this search.
        for (const ScriptFieldDescription& earlier : out.fields)
        {
            if (earlier.name == name)
            {
                error = script + ": field \"" + name + "\" is given twice";
                return false;
            }
        }
        out.fields.emplace_back();
        // Uses the member's own value rather than a lookup by name.
        if (!ParseScriptField(name, member.value, script, out.fields.back(), error))
            return false;
    }
    return true;
}

// Scripts are appended in the order of the file, up to the bound per game object. The same class
// may appear more than once; nothing here compares them.
bool ParseScripts(const rapidjson::Value& value, const std::string& where, std::vector<ScriptDescription>& out, std::string& error)
{
    if (!value.IsArray() || value.Size() > ScriptDescription::kMaxScriptsPerObject)
    {
        error = where + ": \"scripts\" must be an array of at most " + std::to_string(ScriptDescription::kMaxScriptsPerObject) +
                " scripts";
        return false;
    }
    for (const rapidjson::Value& script : value.GetArray())
    {
        out.emplace_back();
        if (!ParseScript(script, where, out.back(), error))
            return false;
    }
    return true;
}

// Nesting is bounded so a hostile description cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// Reads one game object with its components and, through recursion, its children. Roots come in at
// depth 0, so 64 levels below a root pass and depth 65 is refused. An object at depth d opens at
// JSON level 3 + 2d, so depth 65 sits at level 133, well inside the 256 that Parse allows, and
// this message is the one that appears.
bool ParseGameObject(const rapidjson::Value& value, const std::string& source, int depth, GameObjectDescription& out,
                     std::string& error)
{
    if (depth > kMaxDepth)
    {
        error = source + ": game objects nested deeper than " + std::to_string(kMaxDepth);
        return false;
    }
    if (!value.IsObject() || !value.HasMember("name") || !value["name"].IsString())
    {
        error = source + ": every game object needs a string \"name\"";
        return false;
    }
    out.name = value["name"].GetString();
    if (value.HasMember("position"))
    {
        const rapidjson::Value& position = value["position"];
        if (!position.IsArray() || position.Size() != 3 || !position[0].IsNumber() || !position[1].IsNumber() ||
            !position[2].IsNumber())
        {
            error = source + ": \"position\" of '" + out.name + "' must be three numbers";
            return false;
        }
        for (int i = 0; i < 3; ++i)
            out.position[i] = position[i].GetFloat();
    }
    // Prefix for the messages of the components, as in: scene.json: 'Player'. It can be built only
    // now that the name has been read.
    const std::string where = source + ": '" + out.name + "'";
    if (!ReadBool(value, "audioListener", where, out.audioListener, error))
        return false;
    // The same form repeats for each component: an absent key skips its parser and the description
    // stays as it was, so "not there" is never an error. Each parser tests the type of its value
    // itself.
    if (value.HasMember("audioSource") && !ParseAudioSource(value["audioSource"], where, out.audioSource, error))
        return false;
    if (value.HasMember("audioFilters") && !ParseAudioFilters(value["audioFilters"], where, out.audioFilters, error))
        return false;
    // Has to stand after the listener, the source and the filters have been read, since it
    // compares all three. An empty "audioFilters" array needs neither of the two.
    if (!out.audioFilters.empty() && !out.audioListener && !out.audioSource.present)
    {
        error = where + ": \"audioFilters\" need an \"audioSource\" or an \"audioListener\" on the same game object";
        return false;
    }
    if (value.HasMember("audioReverbZone") && !ParseAudioReverbZone(value["audioReverbZone"], where, out.audioReverbZone, error))
        return false;
    if (value.HasMember("camera") && !ParseCamera(value["camera"], where, out.camera, error))
        return false;
    if (value.HasMember("cube") && !ParseCube(value["cube"], where, out.cube, error))
        return false;
    if (value.HasMember("sprite") && !ParseSprite(value["sprite"], where, out.sprite, error))
        return false;
    if (value.HasMember("line") && !ParseLine(value["line"], where, out.line, error))
        return false;
    if (value.HasMember("text") && !ParseText(value["text"], where, out.text, error))
        return false;
    if (value.HasMember("guiText") && !ParseGUIText(value["guiText"], where, out.guiText, error))
        return false;
    if (value.HasMember("guiTexture") && !ParseGUITexture(value["guiTexture"], where, out.guiTexture, error))
        return false;
    if (value.HasMember("lodGroup") && !ParseLODGroup(value["lodGroup"], where, out.lodGroup, error))
        return false;
    if (value.HasMember("projector") && !ParseProjector(value["projector"], where, out.projector, error))
        return false;
    if (value.HasMember("reflectionProbe") && !ParseReflectionProbe(value["reflectionProbe"], where, out.reflectionProbe, error))
        return false;
    if (value.HasMember("particleSystem") && !ParseParticleSystem(value["particleSystem"], where, out.particleSystem, error))
        return false;
    if (value.HasMember("legacyParticles") && !ParseLegacyParticles(value["legacyParticles"], where, out.legacyParticles, error))
        return false;
    if (value.HasMember("light") && !ParseLight(value["light"], where, out.light, error))
        return false;
    if (value.HasMember("animation") && !ParseAnimation(value["animation"], where, out.animation, error))
        return false;
    if (value.HasMember("scripts") && !ParseScripts(value["scripts"], where, out.scripts, error))
        return false;
    if (value.HasMember("children"))
    {
        const rapidjson::Value& children = value["children"];
        if (!children.IsArray())
        {
            error = source + ": \"children\" of '" + out.name + "' must be an array";
            return false;
        }
        for (const rapidjson::Value& child : children.GetArray())
        {
            out.children.emplace_back();
            // Passes `source` and not `where`, so a message names the object at fault and not the
            // chain above it. Children keep the order of the file.
            if (!ParseGameObject(child, source, depth + 1, out.children.back(), error))
                return false;
        }
    }
    return true;
}
}

namespace
{
// An optional colour member: set only when the object has it.
bool ReadOptionalColor(const rapidjson::Value& object, const char* key, const std::string& where,
                       std::optional<RenderSettingsDescription::Color>& out, std::string& error)
{
    if (!object.HasMember(key))
        return true;
    // Read into a local first: `out` gets a value only when all four numbers are right, and stays
    // without one when the key is absent. That is how "not given" differs from a black colour.
    RenderSettingsDescription::Color color{};
    if (!ReadFloats(object, key, 4, where, color.data(), error))
        return false;
    out = color;
    return true;
}

// The optional counterpart of ReadNumber: an absent key leaves `out` without a value instead of
// with a default, so whoever uses it can tell that the scene did not set it.
bool ReadOptionalNumber(const rapidjson::Value& object, const char* key, double lo, double hi, const std::string& where,
                        std::optional<float>& out, std::string& error)
{
    if (!object.HasMember(key))
        return true;
    double value = 0.0;
    if (!ReadNumber(object, key, lo, hi, where, value, error))
        return false;
    out = float(value);
    return true;
}

// The index of `name` in `names`, or -1.
int IndexOf(const std::string& name, std::initializer_list<const char*> names)
{
    int i = 0;
    for (const char* candidate : names)
    {
        if (name == candidate)
            return i;
        ++i;
    }
    return -1;
}

// Reads the scene's fog, sky and ambient light, each optional. The mode words become numbers
// through IndexOf, whose lists are ordered, and in one case corrected, to give the stored values.
bool ParseRenderSettings(const rapidjson::Value& value, const std::string& where, RenderSettingsDescription& out, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"renderSettings\" must be an object";
        return false;
    }
    if (value.HasMember("fog"))
    {
        const rapidjson::Value& fog = value["fog"];
        if (!fog.IsObject())
        {
            error = where + ": \"fog\" must be an object";
            return false;
        }
        out.fog = true;
        std::string mode = "exp2";
        if (!ReadString(fog, "mode", where, mode, error) || !ReadOptionalColor(fog, "color", where, out.fogColor, error) ||
            !ReadOptionalNumber(fog, "start", -1e6, 1e6, where, out.fogStart, error) ||
            !ReadOptionalNumber(fog, "end", -1e6, 1e6, where, out.fogEnd, error) ||
            !ReadOptionalNumber(fog, "density", 0, 1, where, out.fogDensity, error))
            return false;
        // "off" keeps place 0 so that the others land on 1, 2 and 3. The test for less than 1
        // refuses it together with unknown words at -1: a scene without fog leaves the member out.
        // An absent "mode" gives "exp2", thus 3.
        out.fogMode = IndexOf(mode, {"off", "linear", "exp", "exp2"});
        if (out.fogMode < 1)
        {
            error = where + ": the fog's \"mode\" must be \"linear\", \"exp\" or \"exp2\"";
            return false;
        }
        // Compared only when the file gives both; one distance alone is accepted. Equal distances
        // pass.
        if (out.fogStart && out.fogEnd && *out.fogEnd < *out.fogStart)
        {
            error = where + ": the fog's \"end\" must not be nearer than its \"start\"";
            return false;
        }
    }
    if (value.HasMember("skybox"))
    {
        const rapidjson::Value& sky = value["skybox"];
        if (!sky.IsObject())
        {
            error = where + ": \"skybox\" must be an object";
            return false;
        }
        SkyDescription& d = out.sky;
        d.present = true;
        std::string kind = "sixSided";
        double size = d.size;
        if (!ReadString(sky, "kind", where, kind, error) || !ReadFloats(sky, "top", 4, where, d.top.data(), error) ||
            !ReadFloats(sky, "horizon", 4, where, d.horizon.data(), error) || !ReadFloats(sky, "bottom", 4, where, d.bottom.data(), error) ||
            !ReadNumber(sky, "size", 4, 1024, where, size, error))
            return false;
        d.size = int(size);
        if (kind != "sixSided" && kind != "cubemap")
        {
            error = where + ": the skybox's \"kind\" must be \"sixSided\" or \"cubemap\"";
            return false;
        }
        d.cubemap = kind == "cubemap";
        // A power of two has a single bit set, so clearing the lowest one leaves 0: 64 & 63 is 0,
        // while 96 & 95 is 64 and is refused. The first half catches fractions: 64.5 was cut to 64
        // and no longer equals what was read.
        if (double(d.size) != size || (d.size & (d.size - 1)) != 0)
        {
            error = where + ": the skybox's \"size\" must be a power of two from 4 to 1024";
            return false;
        }
    }
    if (value.HasMember("ambient"))
    {
        const rapidjson::Value& ambient = value["ambient"];
        if (!ambient.IsObject())
        {
            error = where + ": \"ambient\" must be an object";
            return false;
        }
        if (ambient.HasMember("mode"))
        {
            std::string mode;
            if (!ReadString(ambient, "mode", where, mode, error))
                return false;
            const int index = IndexOf(mode, {"skybox", "gradient", "flat"});
            if (index < 0)
            {
                error = where + ": the ambient \"mode\" must be \"skybox\", \"gradient\" or \"flat\"";
                return false;
            }
            // The stored numbers skip 2: "skybox" is 0, "gradient" 1 and "flat" 3, so the last
            // position has to be mapped by hand. Without "mode" the field is not touched.
            out.ambientMode = index == 2 ? 3 : index;
        }
        if (!ReadOptionalColor(ambient, "sky", where, out.ambientSky, error) ||
            !ReadOptionalColor(ambient, "equator", where, out.ambientEquator, error) ||
            !ReadOptionalColor(ambient, "ground", where, out.ambientGround, error) ||
            !ReadOptionalNumber(ambient, "intensity", 0, 8, where, out.ambientIntensity, error))
            return false;
    }
    return true;
}
}

// Parses the text of one scene file. The members it reads are reset before they are filled, so a
// used `out` does not carry roots or probes over from an earlier scene. After a failure `out` may
// hold the roots read so far and should not be used.
bool ParseSceneDescription(const std::string& json, const std::string& source, SceneDescription& out, std::string& error)
{
    rapidjson::Document document;
    if (!Parse(json, source, document, error))
        return false;
    if (!document.HasMember("path") || !document["path"].IsString())
    {
        error = source + ": a scene needs a string \"path\"";
        return false;
    }
    out.path = document["path"].GetString();
    out.roots.clear();
    if (document.HasMember("gameObjects"))
    {
        if (!document["gameObjects"].IsArray())
        {
            error = source + ": \"gameObjects\" must be an array";
            return false;
        }
        for (const rapidjson::Value& value : document["gameObjects"].GetArray())
        {
            out.roots.emplace_back();
            if (!ParseGameObject(value, source, 0, out.roots.back(), error))
                return false;
        }
    }
    // Reset outside the test below, so that a scene without "renderSettings" gets the defaults and
    // not what `out` held.
    out.renderSettings = RenderSettingsDescription();
    if (document.HasMember("renderSettings") && !ParseRenderSettings(document["renderSettings"], source, out.renderSettings, error))
        return false;
    out.realtimeGI = false;
    if (!ReadBool(document, "realtimeGI", source, out.realtimeGI, error))
        return false;
    out.lightProbes.clear();
    if (document.HasMember("lightProbes"))
    {
        const rapidjson::Value& probes = document["lightProbes"];
        if (!probes.IsArray() || probes.Size() > SceneDescription::kMaxLightProbes)
        {
            error = source + ": \"lightProbes\" must be an array of at most " + std::to_string(SceneDescription::kMaxLightProbes) +
                    " positions";
            return false;
        }
        for (const rapidjson::Value& probe : probes.GetArray())
        {
            bool ok = probe.IsArray() && probe.Size() == 3;
            std::array<float, 3> position{};
            for (rapidjson::SizeType i = 0; ok && i < 3; ++i)
            {
                // The range is tested on the double before the conversion to float, and the bound
                // itself passes on both sides.
                ok = probe[i].IsNumber() && std::fabs(probe[i].GetDouble()) <= 1e6;
                if (ok)
                    position[i] = probe[i].GetFloat();
            }
            if (!ok)
            {
                // Earlier probes have all been added, so the size of the list is the index of the
                // one at fault, counted from 0.
                error = source + ": light probe " + std::to_string(out.lightProbes.size()) +
                        " must be a position of 3 numbers from -1000000 to 1000000";
                return false;
            }
            out.lightProbes.push_back(position);
        }
    }
    return true;
}

namespace
{
// Every file build.json's array `key` names (paths below the content folder), its text handed to
// `parse` with the file's path. An absent array lists nothing.
template<class Parse>
bool ReadListedFiles(const rapidjson::Value& document, const char* key, const char* what, const std::string& contentFolder,
                     const std::string& buildPath, std::string& error, Parse parse)
{
    if (!document.HasMember(key))
        return true;
    if (!document[key].IsArray())
    {
        error = buildPath + ": \"" + key + "\" must be an array of " + what + " description files";
        return false;
    }
    // Files are read in the order of the list and the first failure ends the loop. `parse` has to
    // fill `error` itself when it returns false; the caller's lambdas share the same string with
    // this function.
    for (const rapidjson::Value& name : document[key].GetArray())
    {
        if (!name.IsString())
        {
            error = buildPath + ": \"" + key + "\" must hold file names";
            return false;
        }
        const std::string path = contentFolder + "/" + name.GetString();
        std::string text;
        if (!ReadText(path, text))
        {
            error = path + ": cannot be read";
            return false;
        }
        if (!parse(text, path))
            return false;
    }
    return true;
}
}

// Parses one mixer file: the group tree below "master", then the flat lists of effects, snapshots
// and exposed parameters, which refer to groups by name and to effects by number.
bool ParseMixerDescription(const std::string& json, const std::string& source, MixerDescription& out, std::string& error)
{
    rapidjson::Document document;
    if (!Parse(json, source, document, error))
        return false;
    // Comes after Parse, so malformed JSON leaves `out` as it was, while a fault found later
    // leaves it partly filled.
    out = MixerDescription();
    if (!document.HasMember("name") || !document["name"].IsString() || document["name"].GetStringLength() == 0)
    {
        error = source + ": a mixer needs a non-empty string \"name\"";
        return false;
    }
    out.name = document["name"].GetString();
    if (!document.HasMember("master"))
    {
        error = source + ": a mixer needs its \"master\" group";
        return false;
    }
    // The three lists are checked for shape here, before one is walked. ParseMixerEffect,
    // ParseMixerSnapshot and ParseMixerExposed rely on it, as they call HasMember without testing
    // for an object first.
    if (!ParseMixerGroup(document["master"], source, 0, out.master, error) || !ReadString(document, "startSnapshot", source, out.startSnapshot, error) ||
        !ObjectArray(document, "effects", source, error) || !ObjectArray(document, "snapshots", source, error) ||
        !ObjectArray(document, "exposed", source, error))
        return false;
    if (document.HasMember("effects"))
        for (const rapidjson::Value& value : document["effects"].GetArray())
        {
            out.effects.emplace_back();
            // Effects have no name to report, so the message gives the position, counted from 0;
            // the new element is already in the list, hence the minus one.
            if (!ParseMixerEffect(value, source + ": effect " + std::to_string(out.effects.size() - 1), out.effects.back(), error))
                return false;
        }
    if (document.HasMember("snapshots"))
        for (const rapidjson::Value& value : document["snapshots"].GetArray())
        {
            out.snapshots.emplace_back();
            if (!ParseMixerSnapshot(value, source, out.snapshots.back(), error))
                return false;
        }
    if (document.HasMember("exposed"))
        for (const rapidjson::Value& value : document["exposed"].GetArray())
        {
            out.exposed.emplace_back();
            if (!ParseMixerExposed(value, source, out.exposed.back(), error))
                return false;
        }
    return true;
}

namespace description
{
// Gives other source files access to the readers in the unnamed namespace above, which cannot be
// reached from outside. The same contracts hold: an absent key succeeds and leaves `out` alone.
bool ReadTextFile(const std::string& path, std::string& out) { return ReadText(path, out); }
bool ParseJson(const std::string& json, const std::string& source, rapidjson::Document& document, std::string& error)
{
    return Parse(json, source, document, error);
}
bool ReadNumber(const rapidjson::Value& object, const char* key, double lo, double hi, const std::string& where, double& out,
                std::string& error)
{
    // The leading :: is needed. Without it the name would be looked up in this namespace first and
    // find this very function, which would call itself without end.
    return ::ReadNumber(object, key, lo, hi, where, out, error);
}
bool ReadBool(const rapidjson::Value& object, const char* key, const std::string& where, bool& out, std::string& error)
{
    return ::ReadBool(object, key, where, out, error);
}
bool ReadString(const rapidjson::Value& object, const char* key, const std::string& where, std::string& out, std::string& error)
{
    return ::ReadString(object, key, where, out, error);
}
bool ReadFloats(const rapidjson::Value& object, const char* key, int count, const std::string& where, float* out,
                std::string& error)
{
    return ::ReadFloats(object, key, count, where, out, error);
}
}   // namespace description

// A group of settings: an object whose every key is one of `known`.
template<size_t kCount>
bool CheckSettingsGroup(const rapidjson::Value& value, const char* group, const char* what, const char* const (&known)[kCount],
                        const std::string& where, std::string& error)
{
    if (!value.IsObject())
    {
        error = where + ": \"" + group + "\" must be an object of " + what;
        return false;
    }
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it)
    {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        if (std::find(std::begin(known), std::end(known), key) == std::end(known))
        {
            error = where + ": \"" + group + "\" has no setting \"" + key + "\"";
            return false;
        }
    }
    return true;
}

// Reads the audio settings. kKnown and the keys read below have to stay in step: a setting that is
// read but not listed there would be refused as unknown.
bool ParseAudioSettings(const rapidjson::Value& value, const std::string& where, AudioSettingsDescription& out, std::string& error)
{
    static const char* const kKnown[] = {"volume",     "rolloffScale",  "dopplerFactor", "speakerMode",       "sampleRate",
                                         "dspBufferSize", "virtualVoices", "realVoices", "spatializerPlugin", "disableAudio"};
    if (!CheckSettingsGroup(value, "audio", "audio settings", kKnown, where, error))
        return false;
    const std::string at = where + ": \"audio\"";
    double volume = out.volume, rolloff = out.rolloffScale, doppler = out.dopplerFactor, speakerMode = out.speakerMode,
           sampleRate = out.sampleRate, bufferSize = out.dspBufferSize, virtualVoices = out.virtualVoices, realVoices = out.realVoices;
    if (!ReadNumber(value, "volume", 0, 1, at, volume, error) || !ReadNumber(value, "rolloffScale", 0, 1000, at, rolloff, error) ||
        !ReadNumber(value, "dopplerFactor", 0, 1000, at, doppler, error) || !ReadNumber(value, "speakerMode", 0, 7, at, speakerMode, error) ||
        !ReadNumber(value, "sampleRate", 0, 192000, at, sampleRate, error) || !ReadNumber(value, "dspBufferSize", 0, 4096, at, bufferSize, error) ||
        !ReadNumber(value, "virtualVoices", 1, 4095, at, virtualVoices, error) || !ReadNumber(value, "realVoices", 1, 255, at, realVoices, error) ||
        !ReadString(value, "spatializerPlugin", at, out.spatializerPlugin, error) || !ReadBool(value, "disableAudio", at, out.disableAudio, error))
        return false;
    // The settings that end up as int, gathered so that one loop can test them. 44100.5 differs
    // from its floor of 44100 and is refused; volume and the two factors are left out because
    // fractions are allowed there.
    const double whole[] = {speakerMode, sampleRate, bufferSize, virtualVoices, realVoices};
    for (double number : whole)
        if (number != std::floor(number))
        {
            error = at + ": speaker mode, sample rate, buffer size and voice counts must be whole numbers";
            return false;
        }
    out.volume = float(volume);
    out.rolloffScale = float(rolloff);
    out.dopplerFactor = float(doppler);
    out.speakerMode = int(speakerMode);
    out.sampleRate = int(sampleRate);
    out.dspBufferSize = int(bufferSize);
    out.virtualVoices = int(virtualVoices);
    out.realVoices = int(realVoices);
    return true;
}

// The three switches the ads and analytics groups share, then their two texts.
bool ReadServiceSettings(const rapidjson::Value& value, const char* group, const char* const (&known)[5], const std::string& where,
                         bool& enabled, bool& initializeOnStartup, bool& testMode, std::string& first, std::string& second,
                         std::string& error)
{
    if (!CheckSettingsGroup(value, group, "settings", known, where, error))
        return false;
    const std::string at = where + ": \"" + group + "\"";
    return ReadBool(value, known[0], at, enabled, error) && ReadBool(value, known[1], at, initializeOnStartup, error) &&
           ReadBool(value, known[2], at, testMode, error) && ReadString(value, known[3], at, first, error) &&
           ReadString(value, known[4], at, second, error);
}

// The key order matches the output order in the call: "iosGameId" is in place 3 and goes to
// `first`, "androidGameId" in place 4 and goes to `second`.
bool ParseAdsSettings(const rapidjson::Value& value, const std::string& where, AdsSettingsDescription& out, std::string& error)
{
    static const char* const kKnown[] = {"enabled", "initializeOnStartup", "testMode", "iosGameId", "androidGameId"};
    return ReadServiceSettings(value, "ads", kKnown, where, out.enabled, out.initializeOnStartup, out.testMode, out.iosGameId,
                               out.androidGameId, error);
}

// Differs from the ads group only in the two texts. They are stored as written, without a check of
// their form.
bool ParseAnalyticsSettings(const rapidjson::Value& value, const std::string& where, AnalyticsSettingsDescription& out, std::string& error)
{
    static const char* const kKnown[] = {"enabled", "initializeOnStartup", "testMode", "testEventUrl", "testConfigUrl"};
    return ReadServiceSettings(value, "analytics", kKnown, where, out.enabled, out.initializeOnStartup, out.testMode, out.testEventUrl,
                               out.testConfigUrl, error);
}

// "rawFiles": [{"name": N, "file": F} or {"name": N, "clip": {...}}]; a plain file name (no
// folder) and a content file named below the content folder.
bool ParseRawFiles(const rapidjson::Value& list, const std::string& where, std::vector<RawFileDescription>& out, std::string& error)
{
    if (!list.IsArray())
    {
        error = where + ": \"rawFiles\" must be an array of objects";
        return false;
    }
    for (const rapidjson::Value& entry : list.GetArray())
    {
        RawFileDescription raw;
        if (!entry.IsObject() || !ReadString(entry, "name", where, raw.name, error) || !ReadString(entry, "file", where, raw.file, error))
        {
            // The condition above fails either in ReadString, which has filled `error`, or because
            // the entry is not an object, which has not. The test keeps the more exact message in
            // the first case.
            if (error.empty())
                error = where + ": every raw file is an object";
            return false;
        }
        if (raw.name.empty() || raw.name.find('/') != std::string::npos || raw.name == "." || raw.name == "..")
        {
            error = where + ": a raw file needs a plain \"name\": \"" + raw.name + "\"";
            return false;
        }
        // Exactly one source is wanted. With neither, both sides are true; with both, both are
        // false; either way they are equal and the entry is refused. An empty "file" beside a
        // "clip" counts as not given.
        if (raw.file.empty() == !entry.HasMember("clip"))
        {
            error = where + ": the raw file \"" + raw.name + "\" needs either a \"file\" or a \"clip\"";
            return false;
        }
        if (!raw.file.empty() && (raw.file[0] == '/' || ("/" + raw.file + "/").find("/../") != std::string::npos))
        {
            error = where + ": the raw file's \"file\" must lie inside the content folder: \"" + raw.file + "\"";
            return false;
        }
        // The entry itself is passed, not its "clip" member, because ParseAudioSource looks for
        // "clip" inside the value it gets. The raw file's name is added to `where`, so messages
        // point at this entry.
        if (entry.HasMember("clip") && !ParseAudioSource(entry, where + " (" + raw.name + ")", raw.sound, error))
            return false;
        out.push_back(raw);
    }
    return true;
}

// An array of distinct, non-empty names.
bool ParseTags(const rapidjson::Value& value, const std::string& where, std::vector<std::string>& out, std::string& error)
{
    bool valid = value.IsArray();
    if (valid)
        for (const rapidjson::Value& tag : value.GetArray())
        {
            // Each tag is compared with those already in `out`, which makes the list distinct as
            // long as `out` came in empty: ["Enemy", "Enemy"] fails on the second. The type test
            // stands first, as the other two need a string.
            valid = tag.IsString() && tag.GetStringLength() > 0 &&
                    std::find(out.begin(), out.end(), tag.GetString()) == out.end();
            if (!valid)
                break;
            out.push_back(tag.GetString());
        }
    if (!valid)
        error = where + ": \"tags\" must be an array of distinct, non-empty tag names";
    return valid;
}

// Reads a comma-separated list of codes from 0 to 1000: "3,7" gives 3 and 7. Null, an empty text,
// blanks, signs and a trailing comma all give false with an empty `codes`, so a caller never sees
// half a list.
bool ParseGraphicsAPICodes(const char* text, std::vector<int>& codes)
{
    codes.clear();
    for (const char* p = text; p != nullptr;)
    {
        char* end = nullptr;
        // strtol reports a number that is too large through errno and never clears it, so an old
        // error would otherwise be taken for one of this call.
        errno = 0;
        // strtol by itself would skip blanks and accept a sign; asking for a digit first refuses "
        // 3" and "-3". The cast matters because isdigit is defined only for values of unsigned
        // char, and a plain char may be negative.
        const long code = std::isdigit((unsigned char)*p) ? std::strtol(p, &end, 10) : -1;
        // The order protects the last test: when no digit was found, `end` is still null, but the
        // code is -1 and the condition is decided before `end` is read.
        if (code < 0 || errno != 0 || code > 1000 || (*end != ',' && *end != '\0'))
        {
            codes.clear();
            return false;
        }
        codes.push_back((int)code);
        // After a comma the next round starts behind it. For "3," that is the closing NUL, which
        // is not a digit, so the list is refused; at the real end the null pointer stops the loop.
        p = *end == ',' ? end + 1 : nullptr;
    }
    return !codes.empty();
}

// Loads everything the content folder describes. build.json comes first, since it names the other
// files; the scenes follow and then the mixers. The first fault ends the load with `error` naming
// the file, and `out` is then incomplete.
bool LoadDataDescription(const std::string& contentFolder, DataDescription& out, std::string& error)
{
    const std::string buildPath = contentFolder + "/build.json";
    std::string text;
    if (!ReadText(buildPath, text))
    {
        error = buildPath + ": cannot be read";
        return false;
    }
    rapidjson::Document document;
    if (!Parse(text, buildPath, document, error))
        return false;
    // Reached only with a readable, well-formed build.json; before this point a failure leaves the
    // caller's `out` alone. The reset also empties the lists to which the parsers below append.
    out = DataDescription();
    out.contentFolder = contentFolder;
    if (document.HasMember("fixedDeltaTime"))
    {
        if (!document["fixedDeltaTime"].IsNumber())
        {
            error = buildPath + ": \"fixedDeltaTime\" must be a number";
            return false;
        }
        out.fixedDeltaTime = document["fixedDeltaTime"].GetFloat();
    }
    // Pairs each key with the field it sets, so the three switches share one test and one message.
    // An absent key leaves the default.
    for (const auto& [key, flag] : {std::pair<const char*, bool*>{"dataArchive", &out.dataArchive}, {"showSplashScreen", &out.showSplashScreen},
                                    {"bakeCollisionMeshes", &out.bakeCollisionMeshes}})
    {
        if (!document.HasMember(key))
            continue;
        if (!document[key].IsBool())
        {
            error = buildPath + ": \"" + key + "\" must be true or false";
            return false;
        }
        *flag = document[key].GetBool();
    }
    if (document.HasMember("anisotropicTextures"))
    {
        const rapidjson::Value& mode = document["anisotropicTextures"];
        // IsInt is true for a number written as a whole one; 1.0 is a double to the reader and is
        // refused.
        if (!mode.IsInt() || mode.GetInt() < 0 || mode.GetInt() > 2)
        {
            error = buildPath + ": \"anisotropicTextures\" must be 0, 1 or 2";
            return false;
        }
        out.anisotropicTextures = mode.GetInt();
    }
    if (document.HasMember("tags") && !ParseTags(document["tags"], buildPath, out.tags, error))
        return false;
    if (document.HasMember("audio") && !ParseAudioSettings(document["audio"], buildPath, out.audio, error))
        return false;
    if (document.HasMember("ads") && !ParseAdsSettings(document["ads"], buildPath, out.ads, error))
        return false;
    if (document.HasMember("analytics") && !ParseAnalyticsSettings(document["analytics"], buildPath, out.analytics, error))
        return false;
    if (document.HasMember("graphicsAPIs"))
    {
        const rapidjson::Value& apis = document["graphicsAPIs"];
        // The file's list replaces the default one instead of extending it. An empty array is
        // accepted and leaves no codes at all.
        out.graphicsAPIs.clear();
        bool valid = apis.IsArray();
        if (valid)
            for (const rapidjson::Value& api : apis.GetArray())
            {
                if (!api.IsInt())
                {
                    valid = false;
                    break;
                }
                out.graphicsAPIs.push_back(api.GetInt());
            }
        if (!valid)
        {
            error = buildPath + ": \"graphicsAPIs\" must be an array of graphics API codes";
            return false;
        }
    }
    if (!ReadString(document, "library", buildPath, out.libraryFile, error))
        return false;
    if (document.HasMember("rawFiles") && !ParseRawFiles(document["rawFiles"], buildPath, out.rawFiles, error))
        return false;
    // ReadListedFiles accepts an absent array, which suits "mixers" but not "scenes", so the
    // missing key is caught here. An empty array of scenes still passes.
    if (!document.HasMember("scenes"))
    {
        error = buildPath + ": \"scenes\" must be an array of scene description files";
        return false;
    }
    // The && makes the order fixed: mixers are read after the scenes have all succeeded. Each
    // lambda adds an element and fills it in place, so scenes and mixers keep the order of the
    // lists, and the scene's position there is its index.
    return ReadListedFiles(document, "scenes", "scene", contentFolder, buildPath, error,
                           [&](const std::string& text, const std::string& path) {
                               out.scenes.emplace_back();
                               return ParseSceneDescription(text, path, out.scenes.back(), error);
                           }) &&
           ReadListedFiles(document, "mixers", "mixer", contentFolder, buildPath, error, [&](const std::string& text, const std::string& path) {
               out.mixers.emplace_back();
               return ParseMixerDescription(text, path, out.mixers.back(), error);
           });
}

// Values and ranges a filter type accepts, or null for an unknown type. The table is built on the
// first call and lives until the program ends, so callers may keep the pointer but must not delete
// it. A value added here is at once accepted by ParseAudioFilters, which has no list of its own.
const std::vector<AudioFilterValueRange>* AudioFilterValueRanges(const std::string& type)
{
    // The ranges the filters' consistency checks keep (a preset of 27 is the filter's own values).
    static const std::map<std::string, std::vector<AudioFilterValueRange>> kRanges = {
        {"lowPass", {{"cutoffFrequency", 10, 22000}, {"resonanceQ", 1, 10}}},
        {"highPass", {{"cutoffFrequency", 10, 22000}, {"resonanceQ", 1, 10}}},
        {"echo", {{"delay", 10, 5000}, {"decayRatio", 0, 1}, {"wetMix", 0, 1}, {"dryMix", 0, 1}}},
        {"chorus", {{"dryMix", 0, 1}, {"wetMix1", 0, 1}, {"wetMix2", 0, 1}, {"wetMix3", 0, 1}, {"delay", 0.1f, 100}, {"rate", 0, 20}, {"depth", 0, 1}}},
        {"distortion", {{"level", 0, 1}}},
        {"reverb", {{"preset", 0, 27}}},
    };
    // find rather than operator[], which would add an empty entry for each unknown type and does
    // not compile on a const map.
    auto it = kRanges.find(type);
    return it != kRanges.end() ? &it->second : nullptr;
}
