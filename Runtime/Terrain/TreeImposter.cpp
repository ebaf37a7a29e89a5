#include "Runtime/Terrain/TreeImposter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Terrain/TreeDatabase.h"

ImposterRenderTexture::ImposterRenderTexture(const TreeDatabase& database, bool supported)
    : m_Database(&database), m_Supported(supported), m_AngleX(std::numeric_limits<float>::infinity()),
      m_AngleY(std::numeric_limits<float>::infinity())
{
    if (!m_Supported)
        return;
    std::vector<float> ratios;
    for (const TreeDatabase::Prototype& prototype : database.GetPrototypes())
        ratios.push_back(prototype.widthToHeight);
    m_Width = ComputeLayout(ratios, m_Areas);
}

int ImposterRenderTexture::ComputeLayout(const std::vector<float>& widthToHeights, std::vector<Rectf>& areas)
{
    float total = 0.0f;
    for (float ratio : widthToHeights)
        total += kTextureHeight * std::min(ratio, 1.0f) + 1.0f;
    const int wanted = (int)std::floor(total + 0.5f);
    int power = 1;
    while (power < wanted)
        power *= 2;
    int width = (wanted - power / 2 < power - wanted) ? power / 2 : power;
    width = std::max(1, std::min(width, kMaxTextureWidth));

    areas.clear();
    float x = 0.0f;
    for (float ratio : widthToHeights)
    {
        const float share = total > 0.0f ? kTextureHeight * std::min(ratio, 1.0f) / total : 0.0f;
        areas.push_back(Rectf(x + 1.0f / width, 0.0f, share - 2.0f / width, 1.0f));
        x += share;
    }
    return width;
}

static float WrapAngle(float d)
{
    const float turn = 6.2831855f;
    d = d - std::floor(d / turn) * turn;
    if (d > 3.1415927f)
        d -= turn;
    return d;
}

bool ImposterRenderTexture::NeedsRender(float angleX, float angleY, bool textureCreated, bool& switched)
{
    switched = false;
    if (m_StableFrames >= kStableFrames && !m_UseMipmapped)
    {
        m_UseMipmapped = true;
        switched = true;
    }
    else if (textureCreated && m_AngleX != std::numeric_limits<float>::infinity() &&
             m_AngleY != std::numeric_limits<float>::infinity() &&
             std::fabs(WrapAngle(angleX - m_AngleX)) < 3.1415927f / 1800.0f &&
             std::fabs(WrapAngle(angleY - m_AngleY)) < 3.1415927f / 1800.0f)
    {
        ++m_StableFrames;
        return false;
    }
    else if (textureCreated)
    {
        // The camera turned (or this is the first render): follow it on the plain texture.
        m_StableFrames = 0;
        if (m_UseMipmapped)
        {
            m_UseMipmapped = false;
            switched = true;
        }
    }
    m_AngleX = angleX;
    m_AngleY = angleY;
    return true;
}

void ImposterRenderTexture::GetBillboardParams(float& a, float& b) const
{
    float degrees = m_AngleX * 57.29578f;
    if (degrees > 90.0f)
        degrees -= 360.0f;
    a = 1.0f - std::cos(degrees / 57.29578f);
    float t = 0.0f;
    if (std::fabs(degrees) >= 40.0f)
    {
        const float x = std::min(1.0f, std::max(0.0f, (std::fabs(degrees) - 40.0f) / 50.0f));
        t = 3.0f * x * x - 2.0f * x * x * x;
    }
    b = t > 0.1f ? t : 0.1f;
}
