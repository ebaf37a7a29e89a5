/*
 * Stores focus changes made under the configuration lock; supported changes asked for without it
 * are only counted.
 */
#include "Host/Camera/FileCameraFocus.h"

namespace host
{
bool FileCameraFocus::IsFocusModeSupported(int mode)
{
    // The range comes first because shifting by a negative count or by 32 is undefined. Mask 0x7
    // accepts modes 0 to 2.
    return mode >= 0 && mode < 32 && (m_SupportedModes & (1u << mode)) != 0;
}

bool FileCameraFocus::LockForConfiguration()
{
    if (!m_LockGranted)
        return false;
    m_Locked = true;
    ++m_LockCount;
    return true;
}

void FileCameraFocus::UnlockForConfiguration() { m_Locked = false; }

void FileCameraFocus::SetFocusPointOfInterest(float x, float y)
{
    if (!m_PointSupported)
        return;
    if (!m_Locked)
    {
        ++m_UnlockedChanges;
        return;
    }
    m_PointX = x;
    m_PointY = y;
}

void FileCameraFocus::SetFocusMode(int mode)
{
    if (!IsFocusModeSupported(mode))
        return;
    if (!m_Locked)
    {
        ++m_UnlockedChanges;
        return;
    }
    m_Mode = mode;
}
}
