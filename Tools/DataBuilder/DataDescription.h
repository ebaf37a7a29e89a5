#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the data builder makes, read from the JSON descriptions in the content folder:
//
//   build.json            {"fixedDeltaTime": 0.02, "dataArchive": true, "showSplashScreen": false, "bakeCollisionMeshes": true,
//                          "anisotropicTextures": 1, "tags": ["Snapshot"],
//                          "scenes": ["Scenes/Start.json", ...]}
//   Scenes/<name>.json    {"path": "Assets/Scenes/Start.derud",
//                          "gameObjects": [{"name": "Stage", "position": [0, 0, 0],
//                                           "children": [...]}, ...]}
//
// A game object may carry "cube": {"shader": "Unlit/Color", "color": [r, g, b, a], "scale": 1}
// and a "line" (LineDescription below), and "sprite": {"size": 64, "pixelsPerUnit": 64, "tight": true,
// "color": [r, g, b, a]} (SpriteDescription below).
// A game object may carry "camera": {"clearFlags": 2, "background": [r, g, b, a], "depth": 0,
// "fieldOfView": 60, "near": 0.3, "far": 1000, "orthographic": false, "orthographicSize": 5,
// "rect": [x, y, w, h], "enabled": true, "targetTexture": {"width": 1280, "height": 720},
// "mainCamera": false}.
// A game object may also carry "audioListener": true and an "audioSource": {"clip": {...},
// "loop": false, "playOnAwake": true, "volume": 1, "outputAudioMixerGroup": "Main/Music"}. The clip is a generated sound written into
// the scene's "sharedassets<i>.resource": {"name": "Tone", "tone": 440 (Hz; 0 = white noise),
// "seconds": 1, "rate": 44100, "channels": 1, "amplitude": 0.5, "format": "wav" or "ogg" (Ogg
// Vorbis by libvorbisenc), "loadType": 0 (decompressed on load), 1 (kept compressed) or 2
// (streamed)}; with "file": "Sounds/x.ogg" the clip is that WAV or Ogg Vorbis file of the content
// folder instead. Channels, rate, bits and length are read back from the encoded sound.
//
// Scene i of the list becomes "level<i>" with its "sharedassets<i>.assets"; the scene paths go
// into the build settings in list order. Managers not named here take their class defaults.
// A mixer, one file per mixer listed in build.json's "mixers" (["Mixers/Main.json", ...]):
//   {"name": "Main",
//    "master": {"name": "Master", "children": [{"name": "Music"},
//               {"name": "SFX", "mute": false, "solo": false, "bypassEffects": false}]},
//    "effects": [{"group": "SFX", "type": "Duck Volume", "parameters": {"Threshold": -20}, "wet": 0},
//                {"group": "Music", "type": "Send", "target": 0, "wet": -80, "bypass": false}],
//    "snapshots": [{"name": "Loud"}, {"name": "Quiet", "volumes": {"Music": -6}, "pitches": {"SFX": 1},
//                   "transitions": {"Music": "smoothstep"}}],
//    "startSnapshot": "Loud",
//    "exposed": [{"name": "MusicVolume", "group": "Music", "parameter": "volume"},
//                {"name": "DuckThreshold", "effect": 0, "parameter": "Threshold"}]}
// Effect types are the mixer's own ("Duck Volume", "Send", "Receive"); a Send's "target" is the
// index of the effect it feeds; volumes and wet levels in dB. An audio source plays into a group
// with "outputAudioMixerGroup": "Main/Music" (the mixer's name, then the group's). The mixer
// and its groups and snapshots go into the shared assets of every scene whose sources use it.
// Names are checked when the data is built (MixerBuilder.h), types when it is read.
struct MixerGroupDescription
{
    std::string name;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;
    std::vector<MixerGroupDescription> children;
};

struct MixerEffectDescription
{
    std::string group;
    std::string type;
    std::vector<std::pair<std::string, float>> parameters;
    bool hasWet = false;
    float wet = 0.0f;
    int target = -1;
    bool bypass = false;
};

struct MixerSnapshotDescription
{
    std::string name;
    std::vector<std::pair<std::string, float>> volumes;
    std::vector<std::pair<std::string, float>> pitches;
    std::vector<std::pair<std::string, std::string>> transitions;
};

struct MixerExposedDescription
{
    std::string name;
    std::string group;   // a group's "volume" or "pitch"
    int effect = -1;     // or an effect's parameter or "wet"
    std::string parameter;
};

struct MixerDescription
{
    std::string name;
    MixerGroupDescription master;
    std::vector<MixerEffectDescription> effects;
    std::vector<MixerSnapshotDescription> snapshots;
    std::string startSnapshot;
    std::vector<MixerExposedDescription> exposed;
};

struct AudioClipDescription
{
    std::string name;
    float toneHz = 440.0f;
    float seconds = 1.0f;
    int rate = 44100;
    int channels = 1;
    float amplitude = 0.5f;
    std::string format = "wav";   // the generated sound's encoding: "wav" (16-bit PCM) or "ogg"
    std::string file;             // a WAV or Ogg Vorbis file of the content folder instead
    int loadType = 0;             // 0 decompressed on load, 1 kept compressed, 2 streamed
};

struct AudioSourceDescription
{
    bool present = false;
    AudioClipDescription clip;
    bool loop = false;
    bool playOnAwake = true;
    float volume = 1.0f;
    // "<mixer>/<group>" of a described mixer; empty: the audio manager's own groups.
    std::string outputAudioMixerGroup;
};

// A camera: clear flags 1 to 4, background colour (r, g, b, a), depth, field of view, planes,
// orthographic size, viewport rect, enabled, and optionally a render texture it draws into
// (written into the scene's shared assets).
struct CameraDescription
{
    bool present = false;
    int clearFlags = 1;
    float background[4] = {49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f};
    float depth = 0.0f;
    float fieldOfView = 60.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    bool enabled = true;
    int targetWidth = 0;   // 0: no target texture
    int targetHeight = 0;
    bool guiLayer = false;  // "guiLayer": the camera draws the screen-space GUI texts and textures
    bool flareLayer = false;  // "flareLayer": the camera draws lens flares
    bool mainCamera = false;  // "mainCamera": its game object carries the MainCamera tag (Camera.main)
};

// A cube drawn by a mesh renderer: a generated cube mesh shaded in grey (vertex colours) and a
// material of the named built shader whose "_Color" is the colour (both written into the scene's
// shared assets).
struct CubeDescription
{
    bool present = false;
    std::string shader = "Unlit/Color";
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float scale = 1.0f;
    // "useLightProbes": true lights the cube from the scene's light probes (blended at its
    // bounds' centre); left out, the renderer keeps its class default.
    std::optional<bool> useLightProbes;
    // "size": [x, y, z], a box of its own proportions (the local scale, times "scale").
    float size[3] = {1.0f, 1.0f, 1.0f};
    // "static": the cube stays in place, so a scene with "realtimeGI" makes it part of its GI
    // systems (its light bounces off it).
    bool isStatic = false;
};

// A polyline drawn by a line renderer in world space, in its vertex colours through a material of
// "Hidden/Internal-Colored": "line": {"points": [[x, y, z], ...], "width": [start, end],
// "startColor": [r, g, b, a], "endColor": [r, g, b, a]}. At most kMaxPoints points.
struct LineDescription
{
    static constexpr size_t kMaxPoints = 4096;
    bool present = false;
    std::vector<std::array<float, 3>> points;
    float width[2] = {0.1f, 0.1f};
    float startColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float endColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// A sprite drawn by a sprite renderer: a generated size x size disc texture, a sprite over all of
// it (tight or the full rectangle) and a material of "Sprites/Default", tinted by the colour.
struct SpriteDescription
{
    bool present = false;
    int size = 64;
    float pixelsPerUnit = 64.0f;
    bool tight = true;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// A text in the scene: a text mesh in the built-in font drawn by a mesh renderer with the font's
// material. "text": {"text": "...", "characterSize": s, "fontSize": px, "anchor": 0..8,
// "color": [r, g, b, a]}. At most kMaxLength bytes of text.
struct TextDescription
{
    static constexpr size_t kMaxLength = 4096;
    bool present = false;
    std::string text;
    float characterSize = 1.0f;
    int fontSize = 0;  // 0: the font's own size
    int anchor = 0;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// A screen-space text drawn by the GUI layers of the cameras, in the built-in font; the game
// object's position is the viewport point (0 to 1) it hangs on. "guiText": {"text": "...",
// "fontSize": px, "anchor": 0..8, "alignment": 0..2, "pixelCorrect": true, "color": [r, g, b, a]}.
struct GUITextDescription
{
    bool present = false;
    std::string text;   // at most TextDescription::kMaxLength bytes
    int fontSize = 0;   // 0: the font's own size
    int anchor = 0;
    int alignment = 0;
    bool pixelCorrect = true;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// A screen-space image drawn by the GUI layers: a generated disc of `size` pixels, its box the
// pixel inset around the game object's position (a viewport point), nine-sliced by `border`.
// "guiTexture": {"size": 4..1024, "pixelInset": [x, y, w, h], "border": px, "color": [r, g, b, a]}.
struct GUITextureDescription
{
    bool present = false;
    int size = 64;
    float pixelInset[4] = {-32.0f, -32.0f, 64.0f, 64.0f};
    int border = 0;
    float color[4] = {0.5f, 0.5f, 0.5f, 0.5f};
};

// A level-of-detail group over the game object's children: child i's renderer draws level i,
// which gives way to the next below the screen-relative height heights[i] (strictly decreasing,
// each in (0, 1]); below the last one the group draws nothing. "lodGroup": {"size": 1,
// "heights": [0.6, 0.3, 0.1], "fadeMode": 0 (none), 1 (cross-fade) or 2 (percentage),
// "animateCrossFading": false}. At most kMaxLevels levels.
struct LODGroupDescription
{
    static constexpr size_t kMaxLevels = 8;
    bool present = false;
    float size = 1.0f;
    std::vector<float> heights;
    int fadeMode = 0;
    bool animateCrossFading = false;
};

// A projector casting a "Projector/Tint" material of the colour over the renderers in its frustum
// (which looks down the game object's forward axis, turned by "rotation", Euler degrees):
// "projector": {"color": [r, g, b, a], "fieldOfView": 30, "near": 0.1, "far": 100,
// "orthographic": false, "orthographicSize": 10, "aspectRatio": 1, "ignoreLayers": 0,
// "rotation": [x, y, z]}.
struct ProjectorDescription
{
    bool present = false;
    float color[4] = {1.0f, 0.5f, 0.0f, 0.5f};
    float fieldOfView = 30.0f;
    float nearPlane = 0.1f;
    float farPlane = 100.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    float aspectRatio = 1.0f;
    int64_t ignoreLayers = 0;
    float rotation[3] = {0.0f, 0.0f, 0.0f};
};

// A looping particle emitter throwing soft discs (a generated 64-pixel disc drawn by
// "Particles/Alpha Blended") along the game object's forward axis, turned by "rotation" (Euler
// degrees): "particleSystem": {"seed": 1, "duration": 5, "rate": 10, "bursts": [[time, count]],
// "lifetime": 2, "speed": [min, max], "size": [min, max], "gravity": 0, "rotationSpeed": degrees
// per second (0: no rotation over lifetime), "colors": [[r, g, b, a], [r, g, b, a]] (colour
// over lifetime from the first to the second), "renderMode": 0 to 3, "sortMode": 0 to 3,
// "maxParticles": 1000, "rotation": [x, y, z]}. At most four bursts. Optional modules:
// "shape": {"type": 0 to 12, "radius": 1, "angle": 25} (the particle shapes without a mesh;
// absent: the default cone), "sheet": {"tilesX": 1, "tilesY": 1, "cycles": 1} (a texture sheet
// of tilesX × tilesY numbered discs, played over each particle's life), "collision": {"plane":
// name, "bounce": 1, "dampen": 0, "lifetimeLoss": 0, "subEmitter": name} (bouncing off the plane
// of the child game object so named, its y axis the plane's normal; the named child's particle
// system emits at each collision).
struct ParticleSystemDescription
{
    static constexpr size_t kMaxBursts = 4;
    bool present = false;
    uint32_t seed = 1;
    float duration = 5.0f;
    float rate = 10.0f;
    std::vector<std::array<float, 2>> bursts;
    float lifetime = 2.0f;
    float speed[2] = {1.0f, 1.0f};
    float size[2] = {0.5f, 0.5f};
    float gravity = 0.0f;
    float rotationSpeed = 0.0f;
    float colors[2][4] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}};
    bool colorOverLifetime = false;
    int renderMode = 0;
    int sortMode = 0;
    int maxParticles = 1000;
    float rotation[3] = {0.0f, 0.0f, 0.0f};
    bool shape = false;
    int shapeType = 4;
    float shapeRadius = 1.0f;
    float shapeAngle = 25.0f;
    bool sheet = false;
    int tilesX = 1;
    int tilesY = 1;
    float cycles = 1.0f;
    bool collision = false;
    std::string collisionPlane;
    std::string collisionSubEmitter;
    float bounce = 1.0f;
    float dampen = 0.0f;
    float lifetimeLoss = 0.0f;
};

// A legacy particle system of soft discs (or, with a "sheet", numbered cells) drawn by
// "Particles/Alpha Blended": an ellipsoid emitter, an animator and a renderer on the game object.
// "legacyParticles": {"ellipsoid": [x, y, z], "emission": [min, max] per second, "energy":
// [min, max] seconds, "size": [min, max], "worldVelocity": [x, y, z], "localVelocity": [x, y, z],
// "rndVelocity": [x, y, z], "angularVelocity": degrees per second, "rndRotation": false,
// "force": [x, y, z], "damping": 1 (share of speed kept per second), "sizeGrow": 0, "colors":
// five [r, g, b, a] over the life, "renderMode": 0 to 5, "sheet": {"tilesX": 1, "tilesY": 1,
// "cycles": 1}}.
struct LegacyParticlesDescription
{
    bool present = false;
    float ellipsoid[3] = {1.0f, 1.0f, 1.0f};
    float emission[2] = {10.0f, 10.0f};
    float energy[2] = {2.0f, 2.0f};
    float size[2] = {0.3f, 0.3f};
    float worldVelocity[3] = {0.0f, 0.0f, 0.0f};
    float localVelocity[3] = {0.0f, 0.0f, 0.0f};
    float rndVelocity[3] = {0.0f, 0.0f, 0.0f};
    float angularVelocity = 0.0f;
    bool rndRotation = false;
    float force[3] = {0.0f, 0.0f, 0.0f};
    float damping = 1.0f;
    float sizeGrow = 0.0f;
    bool colorAnimation = false;
    float colors[5][4] = {};
    int renderMode = 0;
    bool sheet = false;
    int tilesX = 1;
    int tilesY = 1;
    float cycles = 1.0f;
};

// A light shining down the game object's forward axis, turned by "rotation" (Euler degrees):
// "light": {"type": "directional" | "point" | "spot", "color": [r, g, b, a], "intensity": 1,
// "range": 10, "spotAngle": 30, "renderMode": "auto" | "important" | "notImportant",
// "rotation": [x, y, z], "drawHalo": false, "flare": false, "shadows": "none" | "hard" | "soft"}.
// "flare" gives the light the data builder's own sun flare (a generated texture of layout 1,
// written into the scene's shared assets); "shadows" makes it cast realtime shadows.
struct LightDescription
{
    bool present = false;
    int type = 2;  // the light's own type numbers: 0 spot, 1 directional, 2 point
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    int renderMode = 0;  // 0 auto, 1 important (per pixel), 2 not important (per vertex)
    float rotation[3] = {0.0f, 0.0f, 0.0f};
    bool drawHalo = false;
    bool flare = false;
    int shadows = 0;  // the light's shadow type: 0 none, 1 hard, 2 soft
};

// A baked reflection probe: "reflectionProbe": {"size": [x, y, z], "importance": 1,
// "boxProjection": false, "color": [r, g, b, a]}, its baked texture a 16 x 16 cube map of the
// one colour (written into the scene's shared assets), its box of influence "size" around the
// game object.
struct ReflectionProbeDescription
{
    bool present = false;
    float size[3] = {10.0f, 10.0f, 10.0f};
    int importance = 1;
    bool boxProjection = false;
    float color[4] = {0.5f, 0.5f, 0.5f, 1.0f};
};

// A legacy animation playing clips made from curves, as script code makes them through the
// clip editing calls: "animation": {"playAutomatically": true, "clips": [{"name": "bob",
// "wrapMode": "loop", "curves": [{"path": "", "type": "Transform", "property": "localPosition.y",
// "keys": [[0, 0], [0.5, 0.6, 0, 0], [1, 0]]}]}]}. A key is [time, value] (flat, as a script's
// Keyframe(time, value)) or [time, value, inSlope, outSlope], times in seconds, strictly
// increasing. "path" names a transform below the game object ("" the object itself), "type" a
// component class, "property" its animated property. Wrap modes: "default", "once", "loop",
// "pingPong", "clampForever". The first clip is the component's own clip, played on start when
// "playAutomatically". Bounds keep a hostile description small.
struct AnimationCurveDescription
{
    static constexpr size_t kMaxKeys = 4096;
    std::string path;
    std::string type = "Transform";
    std::string property;
    struct Key
    {
        float time = 0.0f, value = 0.0f, inSlope = 0.0f, outSlope = 0.0f;
    };
    std::vector<Key> keys;
};

struct AnimationClipDescription
{
    static constexpr size_t kMaxCurves = 256;
    std::string name;
    int wrapMode = 0;   // the script API's WrapMode value
    std::vector<AnimationCurveDescription> curves;
};

struct AnimationDescription
{
    static constexpr size_t kMaxClips = 64;
    bool present = false;
    bool playAutomatically = true;
    std::vector<AnimationClipDescription> clips;
};

// A script component: "scripts": [{"class": "Namespace.Class", "assembly": "Name.dll",
// "enabled": true, "fields": {"count": 3, "speed": 1.5, "loud": true, "title": "..."}}]. The class
// is looked up in the named assembly of the data folder's "Managed" folder when the build runs;
// each field value must suit the script field of that name (integers for integer fields, any
// number for float fields, true/false, strings). Bounds keep a hostile description small.
struct ScriptFieldDescription
{
    enum class Kind
    {
        kInteger,
        kNumber,
        kBool,
        kString,
    };
    std::string name;
    Kind kind = Kind::kInteger;
    int64_t integer = 0;
    double number = 0.0;
    bool boolean = false;
    std::string text;
};

struct ScriptDescription
{
    static constexpr size_t kMaxScriptsPerObject = 64;
    static constexpr size_t kMaxFields = 256;
    static constexpr size_t kMaxNameLength = 256;
    static constexpr size_t kMaxStringLength = 4096;
    std::string nameSpace;   // empty for a class outside any namespace
    std::string className;
    std::string assembly;    // a file name of the "Managed" folder, "Name.dll"
    bool enabled = true;
    std::vector<ScriptFieldDescription> fields;

    // "Namespace.Class" (the class name alone without a namespace).
    std::string FullClassName() const { return nameSpace.empty() ? className : nameSpace + "." + className; }
};

// An effect filter of a game object's source or listener, in the order of "audioFilters":
// {"type": "lowPass", "cutoffFrequency": 5000, "resonanceQ": 1}, {"type": "highPass", ...same},
// {"type": "echo", "delay": 500, "decayRatio": 0.5, "wetMix": 1, "dryMix": 1},
// {"type": "chorus", "dryMix": 0.5, "wetMix1": 0.5, "wetMix2": 0.5, "wetMix3": 0.5, "delay": 40,
//  "rate": 0.8, "depth": 0.03}, {"type": "distortion", "level": 0.5}, {"type": "reverb",
// "preset": 27}. Omitted values keep the component's defaults; values outside the ranges the
// engine keeps are refused. The game object needs an "audioSource" or "audioListener": a filter
// requires an AudioBehaviour.
struct AudioFilterDescription
{
    std::string type;
    std::vector<std::pair<std::string, float>> values;   // in the description's order
};

// "audioReverbZone": {"minDistance": 10, "maxDistance": 15, "preset": 1} (presets 0 to 26, 27 the
// zone's own values).
struct AudioReverbZoneDescription
{
    bool present = false;
    float minDistance = 10.0f;
    float maxDistance = 15.0f;
    int preset = 1;
};

// The value names each filter type takes, with the ranges the engine keeps: null for an unknown type.
struct AudioFilterValueRange
{
    const char* name;
    float lo, hi;
};
const std::vector<AudioFilterValueRange>* AudioFilterValueRanges(const std::string& type);

struct GameObjectDescription
{
    std::string name;
    float position[3] = {0.0f, 0.0f, 0.0f};
    std::vector<GameObjectDescription> children;
    bool audioListener = false;
    AudioSourceDescription audioSource;
    std::vector<AudioFilterDescription> audioFilters;
    AudioReverbZoneDescription audioReverbZone;
    CameraDescription camera;
    CubeDescription cube;
    LineDescription line;
    SpriteDescription sprite;
    TextDescription text;
    GUITextDescription guiText;
    GUITextureDescription guiTexture;
    LODGroupDescription lodGroup;
    ProjectorDescription projector;
    LightDescription light;
    ReflectionProbeDescription reflectionProbe;
    ParticleSystemDescription particleSystem;
    LegacyParticlesDescription legacyParticles;
    AnimationDescription animation;
    std::vector<ScriptDescription> scripts;
};

// The scene's render settings, each value optional (what is left out keeps the class defaults):
// "renderSettings": {"fog": {"mode": "linear" | "exp" | "exp2", "color": [r, g, b, a], "start": 0,
// "end": 300, "density": 0.01}, "ambient": {"mode": "skybox" | "gradient" | "flat",
// "sky": [r, g, b, a], "equator": [r, g, b, a], "ground": [r, g, b, a], "intensity": 1},
// "skybox": {...}}.
// "skybox": {"kind": "sixSided" | "cubemap", "top": [r, g, b, a], "horizon": [r, g, b, a],
// "bottom": [r, g, b, a], "size": 64} is a generated sky, blending from the horizon's colour up
// to the top and down to the bottom, drawn by "Skybox/6 Sided" over six size x size textures or
// by "Skybox/Cubemap" over one cube map (written into the scene's shared assets); the scene's
// cameras with clear flags 1 draw it.
// A "fog" object turns fog on. Every scene gets its render settings and lightmap settings.
struct SkyDescription
{
    using Color = std::array<float, 4>;
    bool present = false;
    bool cubemap = false;
    Color top = {0.36f, 0.52f, 0.78f, 1.0f};
    Color horizon = {0.78f, 0.82f, 0.86f, 1.0f};
    Color bottom = {0.3f, 0.28f, 0.26f, 1.0f};
    int size = 64;  // a power of two from 4 to 1024
};

struct RenderSettingsDescription
{
    using Color = std::array<float, 4>;
    SkyDescription sky;
    bool fog = false;
    int fogMode = 3;  // the settings' own numbers: 1 linear, 2 exponential, 3 exponential squared
    std::optional<Color> fogColor;
    std::optional<float> fogStart, fogEnd, fogDensity;
    std::optional<int> ambientMode;  // 0 skybox, 1 gradient, 3 flat
    std::optional<Color> ambientSky, ambientEquator, ambientGround;
    std::optional<float> ambientIntensity;
};

// "lightProbes": [[x, y, z], ...], world positions of the scene's light probes (at least four,
// not all in one plane; at most kMaxLightProbes). The build bakes each probe from the scene's
// ambient and lights, decomposes the probes' space into cells and writes them as the scene's
// light probes, which its lightmap settings name.
// "realtimeGI": true precomputes the scene's realtime global illumination over its static cubes
// (GIPrecompute.h): its GI folder beside the scene's path, the mapping in its lightmap settings.
struct SceneDescription
{
    static constexpr size_t kMaxLightProbes = 4096;
    std::string path;
    std::vector<GameObjectDescription> roots;
    RenderSettingsDescription renderSettings;
    std::vector<std::array<float, 3>> lightProbes;
    bool realtimeGI = false;
};

// build.json's "audio": the AudioManager's settings (global slot 3), each optional:
// {"volume": 1, "rolloffScale": 1, "dopplerFactor": 1, "speakerMode": 2, "sampleRate": 0,
//  "dspBufferSize": 0, "virtualVoices": 512, "realVoices": 32, "spatializerPlugin": "",
//  "disableAudio": false}. Sample rate and buffer size 0 keep the device's own.
struct AudioSettingsDescription
{
    float volume = 1.0f;
    float rolloffScale = 1.0f;
    float dopplerFactor = 1.0f;
    int speakerMode = 2;
    int sampleRate = 0;
    int dspBufferSize = 0;
    int virtualVoices = 512;
    int realVoices = 32;
    std::string spatializerPlugin;
    bool disableAudio = false;
};

// build.json's "ads": the ads settings (global slot 17), each optional: {"enabled": false,
// "initializeOnStartup": true, "testMode": false, "iosGameId": "", "androidGameId": ""}.
struct AdsSettingsDescription
{
    bool enabled = false;
    bool initializeOnStartup = true;
    bool testMode = false;
    std::string iosGameId;
    std::string androidGameId;
};

// build.json's "analytics": the connect settings' analytics group (global slot 22), each
// optional: {"enabled": false, "initializeOnStartup": true, "testMode": false,
// "testEventUrl": "", "testConfigUrl": ""}.
struct AnalyticsSettingsDescription
{
    bool enabled = false;
    bool initializeOnStartup = true;
    bool testMode = false;
    std::string testEventUrl;
    std::string testConfigUrl;
};

// One file the player reads by URL from "<data>/Raw/" ("rawFiles"): a file of the content folder
// copied as it is, or a generated sound (the clip fields of an audio source) as its file.
struct RawFileDescription
{
    std::string name;
    std::string file;
    AudioSourceDescription sound;
};

struct DataDescription
{
    // The folder the description was read from (its shaders and other sources live there).
    std::string contentFolder;
    float fixedDeltaTime = 0.02f;
    // The build settings' "m_GraphicsAPIs" in preference order ("graphicsAPIs"): OpenGL ES 3 (11)
    // then OpenGL ES 2 (8) unless the description says otherwise.
    std::vector<int> graphicsAPIs = {11, 8};
    // "dataArchive": pack the folder's files into the player data archive "data.zoriv3o" too.
    bool dataArchive = false;
    // "showSplashScreen": the player settings' "m_ShowDerudSplashScreen". Off unless asked for:
    // the runs of built data are unpaced, so their frames would all fall inside the splash's
    // 4.5 seconds.
    bool showSplashScreen = false;
    // "bakeCollisionMeshes": the player settings' "bakeCollisionMeshes"; when on, every mesh the
    // folder writes carries its convex and triangle collision streams, so a load creates its
    // collision meshes from them instead of cooking.
    bool bakeCollisionMeshes = false;
    // "anisotropicTextures": every quality level's anisotropic filtering mode (0 off, 1 as each
    // texture asks, 2 forced); -1, the default, keeps the levels' own.
    int anisotropicTextures = -1;
    // "tags": the tag manager's user tags, numbered from 20000 in list order (scripts can only
    // set a tag the manager knows). Distinct, non-empty, none of the built-in names.
    std::vector<std::string> tags;
    AudioSettingsDescription audio;
    AdsSettingsDescription ads;
    AnalyticsSettingsDescription analytics;
    std::vector<SceneDescription> scenes;
    std::vector<MixerDescription> mixers;
    // "library": the asset library's description file (AssetLibrary.h), relative to the content
    // folder; empty: no library.
    std::string libraryFile;
    std::vector<RawFileDescription> rawFiles;
};

// Reads build.json and the scene files it lists. False with a message naming the file and
// what is wrong in it (missing file, malformed JSON, a field of the wrong type).
bool LoadDataDescription(const std::string& contentFolder, DataDescription& out, std::string& error);
// A command line's graphics API list, "16,11": whole non-negative codes separated by commas.
// False (and `codes` empty) for anything else, an empty list included.
bool ParseGraphicsAPICodes(const char* text, std::vector<int>& codes);
// The same from JSON text already in memory (a scene's text; `source` names it in messages).
bool ParseSceneDescription(const std::string& json, const std::string& source, SceneDescription& out, std::string& error);
// A mixer's file from its text.
bool ParseMixerDescription(const std::string& json, const std::string& source, MixerDescription& out, std::string& error);
