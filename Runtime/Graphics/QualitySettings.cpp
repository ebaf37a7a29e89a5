/*
 * Keeps a list of rendering presets with one current index and hands the current preset's values
 * to other systems through a table of function pointers. CheckConsistency forces fields and index
 * into range; AwakeFromLoad lets the stored user preference override the loaded index and pushes
 * the preset without a display reset. SetCurrentIndex does the same at run time, but also writes
 * the preference and may reset the display. The setters edit the current preset in place: one
 * group only stores the value, the other also runs CheckConsistency and passes the result on. The
 * function table belongs to the process, not to an instance.
 */
#include "Runtime/Graphics/QualitySettings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Starts with null entries, so a level can be applied before a module has installed its functions;
// ApplySettings skips the null ones.
QualitySettings::Targets gTargets;

int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

float NonNegative(float value)
{
    return value < 0.0f ? 0.0f : value;
}

// Cascade counts the shadow code supports: 1, 2 and 4.
int ClampCascades(int cascades)
{
    // A request for 3 goes down to 2, not up to 4; 0 becomes 1 and 9 becomes 4.
    cascades = Clamp(cascades, 1, 4);
    return cascades == 3 ? 2 : cascades;
}

// Skin weights per vertex the skinning code supports: 1, 2 and 4.
int ClampBlendWeights(int weights)
{
    weights = Clamp(weights, 1, 4);
    return weights == 3 ? 2 : weights;
}

// Multisample counts: 0, 2, 4 or 8.
int ClampAntiAliasing(int samples)
{
    // Rounds down, so a positive request does not get more samples than it asked for: 3 gives 2, 6
    // gives 4 and 16 gives 8. Negative counts and 1 give 0.
    if (samples <= 1)
        return 0;
    if (samples <= 3)
        return 2;
    if (samples <= 7)
        return 4;
    return 8;
}

// The level is an integer preference, the one a script reads with PlayerPrefs.GetInt. Older
// builds stored it as its decimal text; such a value still selects the level until the next
// switch replaces it with the integer.
int GetIntPreference(const char* key, int defaultValue)
{
    GlobalPreferencesStore& store = GetGlobalPreferencesStore();
    int32_t stored = 0;
    // The integer form wins; the text is looked at only when TryGetInt finds none.
    if (store.TryGetInt(key, stored))
        return stored;
    const std::string text = store.GetString(key);
    if (text.empty())
        return defaultValue;
    // strtol sets errno on failure but does not clear it on success, so a value left by an earlier
    // call would make good text look out of range.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Text without digits, with trailing characters as in "3x", or with a number outside int falls
    // back to the default. The INT_MIN and INT_MAX tests matter where long is wider than int and
    // strtol itself reports no overflow.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return defaultValue;
    return (int)value;
}

void SetIntPreference(const char* key, int value)
{
    GetGlobalPreferencesStore().SetInt(key, value);
}

void ClampLevel(QualitySettings::QualitySetting& level)
{
    level.pixelLightCount = std::max(level.pixelLightCount, 0);
    level.shadows = Clamp(level.shadows, 0, 2);
    level.shadowResolution = Clamp(level.shadowResolution, 0, 3);
    level.shadowProjection = Clamp(level.shadowProjection, 0, 1);
    level.shadowCascades = ClampCascades(level.shadowCascades);
    level.antiAliasing = ClampAntiAliasing(level.antiAliasing);
    level.shadowDistance = NonNegative(level.shadowDistance);
    level.shadowNearPlaneOffset = NonNegative(level.shadowNearPlaneOffset);
    level.blendWeights = ClampBlendWeights(level.blendWeights);
    level.textureQuality = Clamp(level.textureQuality, 0, 10);
    level.anisotropicTextures = Clamp(level.anisotropicTextures, 0, 2);
    level.vSyncCount = Clamp(level.vSyncCount, 0, 2);
    // Written so that NaN, which is not greater than 0, becomes 0 too.
    if (!(level.lodBias > 0.0f))
        level.lodBias = 0.0f;
    level.maximumLODLevel = Clamp(level.maximumLODLevel, 0, 7);
}
}

void InitializeDefaultQualitySettings(QualitySettings::QualitySetting (&levels)[QualitySettings::kDefaultLevelCount])
{
    // One row of the table below. The members must stay in the order of the initializers, since
    // the rows are filled by position.
    struct Column
    {
        int pixelLightCount, shadows, shadowResolution, shadowCascades;
        float shadowDistance;
        int blendWeights, textureQuality, anisotropicTextures, antiAliasing;
        bool softParticles, softVegetation, realtimeReflectionProbes, billboardsFaceCameraPosition;
        int vSyncCount;
        float lodBias;
        int particleRaycastBudget;
    };
    // Rows follow the order of kDefaultLevelNames. The last one reads: 4 pixel lights, shadows 2,
    // shadow resolution 2, 4 cascades, distance 150, 4 blend weights, texture limit 0, anisotropic
    // mode 2, 2 samples, four switches on, vertical sync 1, LOD bias 2 and raycast budget 4096.
    static const Column kColumns[QualitySettings::kDefaultLevelCount] = {
        {0, 0, 0, 1, 15.0f, 1, 1, 0, 0, false, false, false, false, 0, 0.3f, 4},
        {0, 0, 0, 1, 20.0f, 2, 0, 0, 0, false, false, false, false, 0, 0.4f, 16},
        {1, 1, 0, 1, 20.0f, 2, 0, 1, 0, false, false, false, false, 0, 0.7f, 64},
        {2, 2, 1, 2, 40.0f, 2, 0, 1, 0, false, true, true, true, 1, 1.0f, 256},
        {3, 2, 2, 2, 70.0f, 4, 0, 2, 2, true, true, true, true, 1, 1.5f, 1024},
        {4, 2, 2, 4, 150.0f, 4, 0, 2, 2, true, true, true, true, 1, 2.0f, 4096},
    };
    for (int i = 0; i < QualitySettings::kDefaultLevelCount; ++i)
    {
        QualitySettings::QualitySetting& level = levels[i];
        // Gives the fields without a column, such as shadowProjection and the cascade splits,
        // their member defaults, whatever the caller's array held before.
        level = QualitySettings::QualitySetting();
        const Column& column = kColumns[i];
        level.name = quality_transfer::kDefaultLevelNames[i];
        level.pixelLightCount = column.pixelLightCount;
        level.shadows = column.shadows;
        level.shadowResolution = column.shadowResolution;
        level.shadowCascades = column.shadowCascades;
        level.shadowDistance = column.shadowDistance;
        level.blendWeights = column.blendWeights;
        level.textureQuality = column.textureQuality;
        level.anisotropicTextures = column.anisotropicTextures;
        level.antiAliasing = column.antiAliasing;
        level.softParticles = column.softParticles;
        level.softVegetation = column.softVegetation;
        level.realtimeReflectionProbes = column.realtimeReflectionProbes;
        level.billboardsFaceCameraPosition = column.billboardsFaceCameraPosition;
        level.vSyncCount = column.vSyncCount;
        level.lodBias = column.lodBias;
        level.particleRaycastBudget = column.particleRaycastBudget;
    }
}

void QualitySettings::SetTargets(const Targets* targets)
{
    // Copies the table, so the caller's struct need not outlive the call. Nothing is pushed here;
    // new entries get their first values at the next ApplySettings.
    gTargets = targets != nullptr ? *targets : Targets();
}

QualitySettings::Targets& QualitySettings::EditTargets()
{
    return gTargets;
}

QualitySettings::QualitySettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_StrippedMaximumLODLevel(0), m_CurrentQuality(0)
{
}

QualitySettings::~QualitySettings() = default;

void QualitySettings::Reset()
{
    // The defaults are restored in memory only: this method neither writes the preference nor
    // pushes anything to the targets.
    Super::Reset();
    QualitySetting levels[kDefaultLevelCount];
    InitializeDefaultQualitySettings(levels);
    m_QualitySettings.assign(levels, levels + kDefaultLevelCount);
    m_CurrentQuality = kDefaultLevel;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    // The index clamp below needs at least one level; otherwise its upper bound would be -1, below
    // the lower one.
    if (m_QualitySettings.empty())
    {
        QualitySetting levels[kDefaultLevelCount];
        InitializeDefaultQualitySettings(levels);
        m_QualitySettings.push_back(levels[kFallbackLevel]);
    }
    for (QualitySetting& level : m_QualitySettings)
        ClampLevel(level);
    // Runs once the list is settled, as the bound depends on its size: index 5 with the single
    // fallback level becomes 0.
    m_CurrentQuality = Clamp(m_CurrentQuality, 0, GetLevelCount() - 1);
}

void QualitySettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The index from the loaded data is only the default for a user without a usable preference.
    int level = GetIntPreference(kPreferenceKey, m_CurrentQuality);
    if (level < 0)
        level = 0;
    // Tested after the lower bound, so an empty list ends at -1, for which GetCurrentPtr returns
    // null and ApplySettings does nothing. A preference of 9 with six levels gives 5.
    if (level > GetLevelCount() - 1)
        level = GetLevelCount() - 1;
    m_CurrentQuality = level;
    ApplySettings(-1, false);
}

void QualitySettings::SetCurrentIndex(int index, bool applyExpensiveChanges)
{
    // Must be read before the index changes, because ApplySettings compares the two levels to
    // decide about the display.
    const int previous = m_CurrentQuality;
    // The lower bound is applied last, so an empty list gives 0, which GetCurrentPtr still
    // rejects. The preference receives the clamped index: asking for 10 with six levels stores 5.
    m_CurrentQuality = std::max(0, std::min(index, GetLevelCount() - 1));
    SetIntPreference(kPreferenceKey, m_CurrentQuality);
    ApplySettings(previous, applyExpensiveChanges);
}

void QualitySettings::ApplySettings(int previousIndex, bool applyExpensiveChanges)
{
    const QualitySetting* level = GetCurrentPtr();
    if (level == nullptr)
        return;
    // The cheap values are pushed on each call without checking for a change, so targets installed
    // since the last call receive them too.
    if (gTargets.setAnisoLimit != nullptr)
        gTargets.setAnisoLimit(level->anisotropicTextures);
    if (gTargets.setMasterTextureLimit != nullptr)
        gTargets.setMasterTextureLimit(level->textureQuality, true);
    if (gTargets.setLODBias != nullptr)
        gTargets.setLODBias(level->lodBias);
    int maxLOD = level->maximumLODLevel;
    // While the world is playing, the higher limit counts: a level with 0 and a stripped level of
    // 2 push 2. Otherwise the level's own value is used.
    if (IsWorldPlaying())
        maxLOD = std::max(maxLOD, m_StrippedMaximumLODLevel);
    if (gTargets.setMaximumLODLevel != nullptr)
        gTargets.setMaximumLODLevel(maxLOD);
    if (!applyExpensiveChanges)
        return;
    // A previous index outside the list names no level to compare with: the display is reset,
    // which is always safe.
    const bool knownPrevious = previousIndex >= 0 && previousIndex < GetLevelCount();
    if (!knownPrevious)
    {
        ApplyExpensiveSettings();
        return;
    }
    const QualitySetting& previous = m_QualitySettings[(size_t)previousIndex];
    // With the default levels, going from 1 to 4 resets the display (samples 0 to 2, vertical sync
    // 0 to 1), while 4 to 5 does not, as both have 2 and 1. Choosing the current level again
    // compares it with itself and resets nothing.
    if (previous.antiAliasing != level->antiAliasing || previous.vSyncCount != level->vSyncCount)
        ApplyExpensiveSettings();
}

void QualitySettings::ApplyExpensiveSettings()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen != nullptr)
    {
        // A requested value other than -1 goes before the screen's present one, so a requested
        // mode is repeated here instead of being replaced by the current mode.
        const int width = screen->m_RequestedWidth != -1 ? screen->m_RequestedWidth : screen->GetWidth();
        const int height = screen->m_RequestedHeight != -1 ? screen->m_RequestedHeight : screen->GetHeight();
        // A three-state integer: -1 asks the screen, 1 means full screen, any other value
        // windowed.
        const bool fullScreen = screen->m_RequestedFullscreen != -1 ? screen->m_RequestedFullscreen == 1 : screen->IsFullScreen();
        const int refreshRate =
            screen->m_RequestedRefreshRate != -1 ? screen->m_RequestedRefreshRate : screen->GetCurrentResolution().refreshRate;
        screen->RequestResolution(width, height, fullScreen ? 1 : 0, refreshRate);
    }
    PlayerSettings* player = GetPlayerSettingsPtr();
    if (GetIVRDevice() != nullptr && player != nullptr && player->virtualRealitySupported &&
        gTargets.requestRecreateEyeTextures != nullptr)
        gTargets.requestRecreateEyeTextures();
}

std::vector<std::string> QualitySettings::GetQualitySettingsNames() const
{
    std::vector<std::string> names;
    names.reserve(m_QualitySettings.size());
    for (const QualitySetting& level : m_QualitySettings)
        names.emplace_back(level.name.c_str(), level.name.size());
    return names;
}

const QualitySettings::QualitySetting* QualitySettings::GetCurrentPtr() const
{
    // Covers the empty list too, where no index passes. The result points into the vector's
    // storage, so it must not be kept across a change of the list.
    if (m_CurrentQuality < 0 || m_CurrentQuality >= GetLevelCount())
        return nullptr;
    return &m_QualitySettings[(size_t)m_CurrentQuality];
}

QualitySettings::QualitySetting* QualitySettings::GetCurrentForEditing()
{
    // Reuses the range check of GetCurrentPtr. Dropping const is allowed because this method is
    // not const and the levels are not const objects.
    return const_cast<QualitySetting*>(GetCurrentPtr());
}

float QualitySettings::GetShadowDistanceForRendering()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    const QualitySetting* level = settings != nullptr ? settings->GetCurrentPtr() : nullptr;
    return level != nullptr ? level->shadowDistance : 0.0f;
}

void QualitySettings::ChangedCheap()
{
    // The clamp comes first so that the targets get the corrected value: SetMasterTextureLimit(15)
    // stores 15, this makes it 10, and 10 is pushed.
    CheckConsistency();
    ApplySettings(-1, false);
}

void QualitySettings::ChangedExpensive()
{
    CheckConsistency();
    // No levels are compared, since the setter has already seen a change. The cheap targets are
    // left alone, as neither field that ends here is passed to them.
    ApplyExpensiveSettings();
}

// Setters that store a clamped value and do nothing else.
#define DERUD_QUALITY_STORE(field, expression) \
    if (QualitySetting* level = GetCurrentForEditing()) \
        level->field = (expression);

// Setters that act only on a change (compared exactly, floats too), then clamp and apply.
#define DERUD_QUALITY_CHANGE(field, value, onChange)        \
    QualitySetting* level = GetCurrentForEditing();         \
    if (level == nullptr || level->field == (value))        \
        return;                                             \
    level->field = (value);                                 \
    onChange();

void QualitySettings::SetPixelLightCount(int count) { DERUD_QUALITY_STORE(pixelLightCount, count) }
void QualitySettings::SetShadowProjection(int projection) { DERUD_QUALITY_STORE(shadowProjection, Clamp(projection, 0, 1)) }
void QualitySettings::SetShadowCascades(int cascades) { DERUD_QUALITY_STORE(shadowCascades, ClampCascades(cascades)) }
void QualitySettings::SetShadowDistance(float distance) { DERUD_QUALITY_STORE(shadowDistance, NonNegative(distance)) }
// Writes the same field as SetShadowDistance and keeps no old value, so a caller that wants it
// back has to read it first.
void QualitySettings::SetShadowDistanceTemporarily(float distance) { SetShadowDistance(distance); }
void QualitySettings::SetShadowNearPlaneOffset(float offset) { DERUD_QUALITY_STORE(shadowNearPlaneOffset, NonNegative(offset)) }
void QualitySettings::SetShadowCascade2Split(float split) { DERUD_QUALITY_STORE(shadowCascade2Split, Clamp01(split)) }
void QualitySettings::SetShadowCascade4Split(const Vector3f& splits)
{
    DERUD_QUALITY_STORE(shadowCascade4Split, Vector3f(Clamp01(splits.x), Clamp01(splits.y), Clamp01(splits.z)))
}
void QualitySettings::SetSoftVegetation(bool enabled) { DERUD_QUALITY_STORE(softVegetation, enabled) }
void QualitySettings::SetRealtimeReflectionProbes(bool enabled) { DERUD_QUALITY_STORE(realtimeReflectionProbes, enabled) }
void QualitySettings::SetBillboardsFaceCameraPosition(bool enabled) { DERUD_QUALITY_STORE(billboardsFaceCameraPosition, enabled) }
void QualitySettings::SetAsyncUploadTimeSlice(int milliseconds) { DERUD_QUALITY_STORE(asyncUploadTimeSlice, Clamp(milliseconds, 1, 33)) }
void QualitySettings::SetAsyncUploadBufferSize(int megabytes) { DERUD_QUALITY_STORE(asyncUploadBufferSize, Clamp(megabytes, 2, 512)) }

// The argument is compared and stored as given, and clamped afterwards: SetVSyncCount(5) at 0
// stores 5, then ChangedExpensive turns it into 2 and re-requests the display mode.
void QualitySettings::SetVSyncCount(int count) { DERUD_QUALITY_CHANGE(vSyncCount, count, ChangedExpensive) }
void QualitySettings::SetAntiAliasing(int samples) { DERUD_QUALITY_CHANGE(antiAliasing, samples, ChangedExpensive) }
void QualitySettings::SetAnisotropicTextures(int mode) { DERUD_QUALITY_CHANGE(anisotropicTextures, mode, ChangedCheap) }
void QualitySettings::SetLODBias(float bias) { DERUD_QUALITY_CHANGE(lodBias, bias, ChangedCheap) }
void QualitySettings::SetMaximumLODLevel(int maximumLevel) { DERUD_QUALITY_CHANGE(maximumLODLevel, maximumLevel, ChangedCheap) }
void QualitySettings::SetParticleRaycastBudget(int budget) { DERUD_QUALITY_CHANGE(particleRaycastBudget, budget, ChangedCheap) }
// No target takes the blend weights; what this path adds for them is the clamp, where 3 becomes 2.
void QualitySettings::SetBlendWeights(int weights) { DERUD_QUALITY_CHANGE(blendWeights, weights, ChangedCheap) }
void QualitySettings::SetMasterTextureLimit(int limit) { DERUD_QUALITY_CHANGE(textureQuality, limit, ChangedCheap) }

#undef DERUD_QUALITY_STORE
#undef DERUD_QUALITY_CHANGE

IMPLEMENT_CLASS_HAS_INIT(QualitySettings)
IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)
DEFINE_MANAGER_ACCESSORS(QualitySettings, ManagerContext::kQualitySettings)
