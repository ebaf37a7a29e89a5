#include "Runtime/Geometry/Polygon2D.h"

#include <cmath>

#include "Runtime/Logging/LogAssert.h"

void Polygon2D::Reset()
{
    const Vector2f square[4] = {Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)};
    SetPoints(square, 4);
}

void Polygon2D::SetPoints(const Vector2f* points, std::size_t count)
{
    m_Paths.clear();
    m_Paths.emplace_back();
    m_Paths[0].assign(points, points + count);
}

void Polygon2D::SetPathCount(int count)
{
    m_Paths.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
}

void Polygon2D::SetPath(int index, const Path& path)
{
    if (index == 0 && m_Paths.empty())
        m_Paths.emplace_back();
    if (index < 0 || static_cast<std::size_t>(index) >= m_Paths.size())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    m_Paths[static_cast<std::size_t>(index)] = path;
}

void Polygon2D::GenerateNSidedPolygon(int sides, const Vector2f& radius, const Vector2f& centre)
{
    m_Paths.clear();
    if (sides <= 0)
        return;
    m_Paths.emplace_back();
    Path& path = m_Paths[0];
    path.reserve(static_cast<std::size_t>(sides));
    // Accumulated in single precision, as the collider's stored shapes were made.
    const float step = 6.2831855f / static_cast<float>(sides);
    float angle = 0.0f;
    for (int k = 0; k < sides; ++k)
    {
        path.push_back(Vector2f(centre.x + radius.x * std::sin(angle), centre.y + radius.y * std::cos(angle)));
        angle += step;
    }
}

std::size_t Polygon2D::GetTotalPointCount() const
{
    std::size_t total = 0;
    for (const Path& p : m_Paths)
        total += p.size();
    return total;
}
