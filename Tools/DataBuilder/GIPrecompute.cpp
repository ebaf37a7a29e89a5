/*
 * Turns a scene's static surfaces into precomputed realtime GI data held in memory, and writes
 * such files to disk. PrecomputeSceneGI drives the work: flat faces become charts, charts are
 * packed into one system output, covered texels become clusters, and form factors and sky
 * visibility follow from the clusters. The solver records are then serialized and named by content
 * hashes, which the scene mapping repeats so the files can be found. Layouts, renderers and UV
 * lists share the order of the input surfaces, so an index means the same surface throughout.
 * WriteGIFolder is a separate step on the finished file list.
 */
#include "Tools/DataBuilder/GIPrecompute.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "External/GISolver/EnlightenBuilder.h"
#include "External/GISolver/EnlightenRecords.h"
#include "Runtime/GI/Enlighten/GIHashFiles.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/Utilities/Word.h"

namespace
{
constexpr float kPi = 3.14159265f;

// The triangles of a surface that share one plane, with a frame in that plane.
struct Chart
{
    // Unit length. Together with u and v it forms an orthonormal frame, so normal * distance + u *
    // a + v * b gives back the point that projects to (a, b).
    Vector3f normal;
    float distance = 0.0f;  // of the plane from the origin, along the normal
    Vector3f u, v;
    float uMin = 0.0f, uMax = 0.0f, vMin = 0.0f, vMax = 0.0f;
    std::vector<size_t> triangles;  // index of each triangle's first corner
    int width = 1, height = 1;      // texels, the border left out
    int x = 0, y = 0;               // the tile's corner (border included) in its surface's rectangle

    // The extra two texels are a one-texel border on either side.
    int TileWidth() const { return width + 2; }
    int TileHeight() const { return height + 2; }
    Vector2f Project(const Vector3f& p) const { return Vector2f(Dot(p, u), Dot(p, v)); }
};

// One surface's charts and where its rectangle lies; x and y are that rectangle's corner in the
// system output.
struct SurfaceLayout
{
    std::vector<Chart> charts;
    // Per vertex, the index of its chart; -1 for a vertex that no triangle with an area uses.
    std::vector<int> vertexChart;
    int width = 0, height = 0;  // its rectangle in the system
    int x = 0, y = 0;
};

// Accumulates values into one 128-bit hash. The order of the Add calls is part of the result, so
// reordering them renames the output files.
class ContentHash
{
public:
    // The kind goes in first, so two sorts of record with equal content still get different
    // hashes.
    explicit ContentHash(const char* kind) { m_State.Init(0x6769, 0x64657275); Add(std::string(kind)); }
    // Hashes the object's raw bytes, so T must be plain data: a pointer or uninitialised padding
    // would make the hash differ from run to run.
    template <typename T>
    void Add(const T& value) { m_State.Update(&value, sizeof(T)); }
    // Chosen over the template for strings, whose object bytes hold a pointer. The length goes
    // first, so "ab" then "c" does not hash like "a" then "bc".
    void Add(const std::string& text)
    {
        Add(static_cast<uint64_t>(text.size()));
        m_State.Update(text.data(), text.size());
    }
    // Count first, then the elements' raw bytes, under the same plain-data rule as Add. An empty
    // list still adds its zero count.
    template <typename T>
    void AddAll(const std::vector<T>& values)
    {
        Add(static_cast<uint64_t>(values.size()));
        if (!values.empty())
            m_State.Update(values.data(), values.size() * sizeof(T));
    }
    Hash128 Final()
    {
        uint64_t a = 0, b = 0;
        m_State.Final(&a, &b);
        return Hash128(a, b);
    }

private:
    SpookyHash m_State;
};

// Whether the point lies in the triangle (in the chart's plane), edges included.
bool Covers(const Vector2f& p, const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    // Twice the signed area of the triangle o, s, t; the sign tells the winding.
    auto cross = [](const Vector2f& o, const Vector2f& s, const Vector2f& t) { return (s.x - o.x) * (t.y - o.y) - (s.y - o.y) * (t.x - o.x); };
    const float area = cross(a, b, c);
    if (area == 0.0f)
        return false;
    // Either winding: each corner's share of the area has the sign of the whole.
    const float side = area > 0.0f ? 1.0f : -1.0f;
    // Scaled by the triangle's own area, so a texel centre on the edge two triangles share is not
    // lost to rounding in both. For (0,0), (1,0), (0,1) the point (0.5,0.5) gives 0, 0.5 and 0.5
    // and is covered.
    const float tolerance = -1e-5f * std::fabs(area);
    return side * cross(b, c, p) >= tolerance && side * cross(c, a, p) >= tolerance && side * cross(a, b, p) >= tolerance;
}

// Texels needed for a length, at least 1 and at most kGIMaxChartTexels.
int TexelsAcross(float extent)
{
    // The small subtraction keeps rounding noise from adding a texel: 3.0005 texel lengths give 3,
    // while 3.2 give 4.
    const int texels = (int)std::ceil(extent / kGITexelSize - 1e-3f);
    return std::clamp(texels, 1, kGIMaxChartTexels);
}

// Groups the triangles by plane in one pass, then measures each chart in a second pass, once its
// triangles are all known. On false the layout may be half filled and must not be used.
bool MakeCharts(const GIPrecomputeSurface& surface, SurfaceLayout& layout, std::string& error)
{
    const std::vector<Vector3f>& p = surface.positions;
    if (surface.triangles.size() % 3 != 0 || (!surface.normals.empty() && surface.normals.size() != p.size()))
    {
        error = surface.name + ": the mesh's triangles or normals do not match its vertices";
        return false;
    }
    layout.vertexChart.assign(p.size(), -1);
    for (size_t t = 0; t + 2 < surface.triangles.size(); t += 3)
    {
        const uint32_t i0 = surface.triangles[t], i1 = surface.triangles[t + 1], i2 = surface.triangles[t + 2];
        // Checked before any position is read; the normals are covered too, since their count was
        // found equal to the positions'.
        if (i0 >= p.size() || i1 >= p.size() || i2 >= p.size())
        {
            error = surface.name + ": a triangle names a vertex the mesh does not have";
            return false;
        }
        Vector3f n = Cross(p[i1] - p[i0], p[i2] - p[i0]);
        const float doubleArea = Magnitude(n);
        // Written as a negated comparison so that a NaN area is skipped as well.
        if (!(doubleArea > 1e-10f))
            continue;  // a degenerate triangle covers nothing
        n = n / doubleArea;
        // The stored normals say which side faces out.
        if (!surface.normals.empty() && Dot(n, surface.normals[i0] + surface.normals[i1] + surface.normals[i2]) < 0.0f)
            n = -n;
        // Taken after the normal may have been flipped, because the sign of the distance depends
        // on the side the normal faces.
        const float distance = Dot(n, p[i0]);
        int found = -1;
        for (size_t c = 0; c < layout.charts.size() && found < 0; ++c)
        {
            // A triangle joins the first chart whose normal is within about 0.8 degrees and whose
            // distance nearly matches; the slack grows with the distance, from 0.0001 at the
            // origin to 0.001 at 9. The comparison is with the triangle that founded the chart.
            // The two sides of a thin sheet have opposite normals and stay apart, while separate
            // coplanar faces share a chart.
            const Chart& chart = layout.charts[c];
            if (Dot(chart.normal, n) > 0.9999f && std::fabs(chart.distance - distance) <= 1e-4f * (1.0f + std::fabs(distance)))
                found = (int)c;
        }
        if (found < 0)
        {
            Chart chart;
            chart.normal = n;
            chart.distance = distance;
            // The helper axis must not be nearly parallel to the normal, or the cross product
            // would have almost no length to normalize. For n = (1,0,0) the y axis is taken,
            // giving u = (0,0,-1) and v = (0,1,0).
            const Vector3f axis = std::fabs(n.x) < 0.9f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
            chart.u = Normalize(Cross(axis, n));
            chart.v = Cross(n, chart.u);
            found = (int)layout.charts.size();
            layout.charts.push_back(chart);
        }
        layout.charts[(size_t)found].triangles.push_back(t);
        for (uint32_t index : {i0, i1, i2})
        {
            // A vertex has room for one lightmap UV, and charts lie in different places of the
            // output, so a vertex claimed by two charts cannot be served.
            int& owner = layout.vertexChart[index];
            if (owner >= 0 && owner != found)
            {
                error = Format("%s: vertex %u lies on two flat faces; realtime GI needs a vertex of its own on each face",
                               surface.name.c_str(), index);
                return false;
            }
            owner = found;
        }
    }
    // Reached when the mesh has no triangles or the loop above skipped every one as degenerate.
    if (layout.charts.empty())
    {
        error = surface.name + ": the mesh has no triangle with an area";
        return false;
    }
    for (Chart& chart : layout.charts)
    {
        // The first corner sets the bounds outright; starting from the default zeros would stretch
        // a face spanning 5 to 7 into one spanning 0 to 7.
        bool first = true;
        for (size_t t : chart.triangles)
            for (size_t k = 0; k < 3; ++k)
            {
                const Vector2f q = chart.Project(p[surface.triangles[t + k]]);
                chart.uMin = first ? q.x : std::min(chart.uMin, q.x);
                chart.uMax = first ? q.x : std::max(chart.uMax, q.x);
                chart.vMin = first ? q.y : std::min(chart.vMin, q.y);
                chart.vMax = first ? q.y : std::max(chart.vMax, q.y);
                first = false;
            }
        chart.width = TexelsAcross(chart.uMax - chart.uMin);
        chart.height = TexelsAcross(chart.vMax - chart.vMin);
    }
    return true;
}

// Shelf packing, tallest first; `place` gets each item's corner. Answers the rows' total height
// for the given width.
template <typename Item, typename Size, typename Place>
int PackShelves(std::vector<Item*> items, int width, Size size, Place place)
{
    // The stable sort keeps equally tall items in input order, so equal input gives an equal
    // layout. Pointers are sorted, not the items, whose own order other data relies on.
    std::stable_sort(items.begin(), items.end(), [&](Item* a, Item* b) { return size(*a).second > size(*b).second; });
    int x = 0, y = 0, row = 0;
    for (Item* item : items)
    {
        const auto [w, h] = size(*item);
        // With width 5, items of 3x4, 2x3 and 3x2 land at (0,0), (3,0) and (0,4), for a height of
        // 6. The x > 0 test lets an item wider than the row stand alone at its start without
        // opening an empty row first.
        if (x > 0 && x + w > width)
        {
            x = 0;
            y += row;
            row = 0;
        }
        place(*item, x, y);
        x += w;
        row = std::max(row, h);
    }
    return y + row;
}

// Packs into a width near the square root of the total area, but no narrower than the widest item;
// the height is whatever the shelves need. Items of 3x4, 2x3 and 3x2 have area 24, so the width is
// 5. Returns width and height.
template <typename Item, typename Size, typename Place>
std::pair<int, int> PackSquarish(std::vector<Item>& items, Size size, Place place)
{
    std::vector<Item*> pointers;
    int widest = 0;
    double area = 0.0;
    for (Item& item : items)
    {
        pointers.push_back(&item);
        widest = std::max(widest, size(item).first);
        area += (double)size(item).first * size(item).second;
    }
    const int width = std::max(widest, (int)std::ceil(std::sqrt(area)));
    const int height = PackShelves(pointers, width, size, place);
    return {width, height};
}

template <typename Record>
std::string RecordBytes(const Record& record)
{
    Geo::MemoryStream stream;
    Enlighten::WriteRecord(stream, record);
    return std::string(reinterpret_cast<const char*>(stream.Data()), stream.Size());
}

// Appends the value's bytes in the machine's own byte order, so T must be plain data.
template <typename T>
void Append(std::string& bytes, const T& value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// The hash and the extension for Record make up the path. Files of one system can therefore share
// a hash, as long as their record types have different extensions.
template <typename Record>
void AddFile(GIPrecomputeResult& out, const Hash128& hash, std::string bytes)
{
    out.files.push_back({GetRelativeHashFilePath(hash, GetHashedDataExtension<Record>(-1)), std::move(bytes)});
}

// Packs a direction as four bytes, x lowest, mapping -1..1 to 0..255 and setting the top byte to
// 255. The direction (0,0,1) becomes 0xFFFF8080. The full top byte keeps any encoded direction
// distinct from the 0 used for texels without a cluster.
uint32_t EncodeNormal(const float* n)
{
    uint32_t texel = 0xffu << 24;
    for (int i = 0; i < 3; ++i)
        texel |= (uint32_t)std::lround(std::clamp(n[i] * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f) << (8 * i);
    return texel;
}

Geo::GeoGuid ToGuid(const Hash128& hash)
{
    Geo::GeoGuid id;
    static_assert(sizeof(id) == sizeof(hash), "a solver id holds a hash's bytes");
    std::memcpy(&id, &hash, sizeof(id));
    return id;
}

// The system's files; answers its radiosity system hash (the hash of what the files hold).
bool AddSystemFiles(const Enlighten::SystemDescription& system, const std::vector<int32_t>& chartMask, GIPrecomputeResult& out,
                    Hash128& radiosityHash, std::string& error)
{
    // These objects are owned here and given back below on both outcomes, before the error return.
    Enlighten::InputWorkspace* workspace = Enlighten::BuildInputWorkspace(system);
    Enlighten::RadSystemCore* core = Enlighten::BuildSystemCore(system);
    Enlighten::ClusterAlbedoWorkspaceMaterialData* materials = Enlighten::BuildMaterialData(system);
    Enlighten::PrecomputedVisibilityData* visibility = Enlighten::BuildVisibilityData(system);
    Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
    // The texture is tested before Resize is called on it, and a failed Resize counts as a failed
    // build.
    const bool built = workspace != nullptr && core != nullptr && materials != nullptr && visibility != nullptr && texture != nullptr &&
                       texture->Resize(system.outputWidth, system.outputHeight);
    // The order of these six strings fixes both the hash and which file type each one becomes
    // further down.
    std::string files[6];
    if (built)
    {
        files[0] = RecordBytes(*workspace);
        // Visibility data is stored as its raw block, m_ByteSize bytes long, with that size
        // written in front.
        Append(files[1], visibility->m_ByteSize);
        files[1].append(reinterpret_cast<const char*>(visibility), visibility->m_ByteSize);
        files[2] = RecordBytes(*core);
        files[3] = RecordBytes(*materials);
        // The system texture carries each output texel's surface direction.
        const std::vector<int32_t>& texels = system.texelClusters;
        for (size_t i = 0; i < texels.size(); ++i)
            texture->GetTexels()[i] = texels[i] >= 0 ? EncodeNormal(system.clusters[(size_t)texels[i]].normal) : 0u;
        Geo::MemoryStream stream;
        texture->Save(stream);
        files[4].assign(reinterpret_cast<const char*>(stream.Data()), stream.Size());
        // The chart mask file is the width and height as 32-bit integers, followed by one 32-bit
        // chart number per texel, row by row.
        Append(files[5], (int32_t)system.outputWidth);
        Append(files[5], (int32_t)system.outputHeight);
        files[5].append(reinterpret_cast<const char*>(chartMask.data()), chartMask.size() * sizeof(int32_t));
    }
    Enlighten::ReleaseRecord(workspace);
    Enlighten::ReleaseRecord(core);
    Enlighten::ReleaseRecord(materials);
    Geo::AlignedFree(visibility);
    if (texture != nullptr)
        texture->Release();
    if (!built)
    {
        error = "the GI system's records could not be made (out of memory)";
        return false;
    }
    // Hashing must come before the AddFile calls, which move the strings away.
    ContentHash hash("system files");
    for (const std::string& bytes : files)
        hash.Add(bytes);
    radiosityHash = hash.Final();
    AddFile<Enlighten::InputWorkspace>(out, radiosityHash, std::move(files[0]));
    AddFile<Enlighten::PrecomputedVisibilityData>(out, radiosityHash, std::move(files[1]));
    AddFile<Enlighten::RadSystemCore>(out, radiosityHash, std::move(files[2]));
    AddFile<Enlighten::ClusterAlbedoWorkspaceMaterialData>(out, radiosityHash, std::move(files[3]));
    AddFile<Geo::GeoRGBXTexture>(out, radiosityHash, std::move(files[4]));
    AddFile<ChartMask>(out, radiosityHash, std::move(files[5]));
    return true;
}

bool AddProbeSetFiles(const std::string& scenePath, const std::vector<Vector3f>& positions, const Enlighten::SystemDescription& system,
                      GIPrecomputeResult& out, std::string& error)
{
    Enlighten::ProbeSetDescription probes;
    for (const Vector3f& p : positions)
    {
        Geo::v128 v;
        v.x = p.x, v.y = p.y, v.z = p.z, v.w = 1.0f;
        probes.positions.push_back(v);
    }
    // The set refers to the system by id, so the caller must have set system.id by now.
    probes.systems.push_back(system.id);
    Enlighten::ComputeProbeEntries(probes, {&system});
    // What a probe does not see of the system it sees of the sky.
    std::vector<float> seen(positions.size(), 0.0f);
    for (const Enlighten::ProbeEntryDescription& entry : probes.entries)
        seen[entry.probe] += entry.weight;
    // Weights are summed as solid angles out of the full sphere's 4 pi: a probe whose entries add
    // up to 2 pi gets a sky visibility of 0.5. The clamp holds sums that overshoot the sphere at
    // 0.
    for (float solidAngle : seen)
        probes.skyVisibility.push_back(std::clamp(1.0f - solidAngle / (4.0f * kPi), 0.0f, 1.0f));

    // The id is made from this hash and so cannot be part of it; everything else in the set that
    // was filled in goes in.
    ContentHash content("probe set");
    content.Add(scenePath);
    content.AddAll(probes.positions);
    content.AddAll(probes.systems);
    content.AddAll(probes.entries);
    content.AddAll(probes.skyVisibility);
    const Hash128 hash = content.Final();
    probes.id = ToGuid(hash);
    Enlighten::RadProbeSetCore* core = Enlighten::BuildProbeSetCore(probes);
    if (core == nullptr)
    {
        error = "the GI probe set's record could not be made (out of memory)";
        return false;
    }
    AddFile<Enlighten::RadProbeSetCore>(out, hash, RecordBytes(*core));
    Enlighten::ReleaseRecord(core);
    // The positions file holds a 32-bit count, then four components per probe with w set to 1.
    std::string bytes;
    Append(bytes, (int32_t)probes.positions.size());
    for (const Geo::v128& p : probes.positions)
        Append(bytes, p);
    AddFile<ProbeSetPositions>(out, hash, std::move(bytes));

    // All the probes form a single set, hence offset 0 and a size equal to the probe count.
    ProbeSetIndex index;
    index.m_Hash = StoredHash128(hash);
    index.m_Offset = 0;
    index.m_Size = (int)positions.size();
    out.probeSets.push_back(index);
    out.mapping.m_Probesets.push_back(StoredHash128(hash));
    return true;
}

// Smallest power of two that holds the value, but never below 4: 64 stays 64 and 100 becomes 128.
// The value must not exceed 2^30, or the doubling overflows.
int NextPowerOfTwo(int value)
{
    int power = 4;
    while (power < value)
        power *= 2;
    return power;
}
} // namespace

// A scene at Levels/Main.ext gets the folder Levels/GI/Main.
std::string GIFolderForScenePath(const std::string& scenePath)
{
    return AppendPathName(AppendPathName(DeleteLastPathNameComponent(scenePath), "GI"),
                          DeletePathNameExtension(GetLastPathNameComponent(scenePath)));
}

namespace
{
// Cuts every surface into charts and packs them: each surface's charts into its own rectangle,
// the rectangles into the system's output; false with a message when the output grows too wide.
bool LayOutSurfaces(const std::vector<GIPrecomputeSurface>& surfaces, std::vector<SurfaceLayout>& layouts, int& width, int& height,
                    std::string& error)
{
    // One layout per surface, in the same order; later steps index both lists with the same
    // number.
    layouts.assign(surfaces.size(), SurfaceLayout());
    for (size_t s = 0; s < surfaces.size(); ++s)
    {
        if (!MakeCharts(surfaces[s], layouts[s], error))
            return false;
        // Tiles are packed with their borders included, so neighbouring charts never write into
        // each other's border.
        const auto [w, h] = PackSquarish(
            layouts[s].charts, [](const Chart& c) { return std::make_pair(c.TileWidth(), c.TileHeight()); },
            [](Chart& c, int x, int y) { c.x = x, c.y = y; });
        layouts[s].width = w;
        layouts[s].height = h;
    }
    // The surface rectangles were sized just above and are now packed as whole blocks.
    std::tie(width, height) = PackSquarish(
        layouts, [](const SurfaceLayout& l) { return std::make_pair(l.width, l.height); },
        [](SurfaceLayout& l, int x, int y) { l.x = x, l.y = y; });
    // Even edges: the albedo image is half the output, the chart mask twice the albedo.
    width += width % 2;
    height += height % 2;
    if (width > kGIMaxOutputEdge || height > kGIMaxOutputEdge)
    {
        error = Format("the scene's static surfaces need a GI output of %d x %d texels, more than %d a side", width, height, kGIMaxOutputEdge);
        return false;
    }
    return true;
}

// The surface's renderer instance as the scene mapping and the material data name it.
Hash128 RendererInstanceHash(const std::string& scenePath, const std::vector<GIPrecomputeSurface>& surfaces, size_t s)
{
    // The index keeps two surfaces of the same name apart, which also means that reordering the
    // surfaces changes their hashes. MakeClusters and AddRenderers both call this, so the material
    // ids and the mapping agree.
    ContentHash instance("renderer instance");
    instance.Add(scenePath);
    instance.Add(surfaces[s].name);
    instance.Add((uint64_t)s);
    return instance.Final();
}

// One cluster for every output texel a chart's triangles cover, the chart's one-texel border
// repeating its nearest texel; the chart mask numbers the charts. Each cluster names its
// surface's renderer instance, whose emission scripts may set. False past the cluster limit.
bool MakeClusters(const std::string& scenePath, const std::vector<GIPrecomputeSurface>& surfaces, const std::vector<SurfaceLayout>& layouts,
                  Enlighten::SystemDescription& system, std::vector<int32_t>& chartMask, std::string& error)
{
    const int width = system.outputWidth;
    // Runs on across surfaces, so a number is unique within the whole system.
    int chartId = 0;
    for (size_t s = 0; s < surfaces.size(); ++s)
    {
        const GIPrecomputeSurface& surface = surfaces[s];
        const Geo::GeoGuid material = ToGuid(RendererInstanceHash(scenePath, surfaces, s));
        for (const Chart& chart : layouts[s].charts)
        {
            const int x0 = layouts[s].x + chart.x, y0 = layouts[s].y + chart.y;
            // The chart's real texel size, which can differ from kGITexelSize because the count is
            // rounded and clamped: a chart 2.5 texel lengths wide gets 3 texels, each 2.5/3 of a
            // length.
            const float du = (chart.uMax - chart.uMin) / chart.width, dv = (chart.vMax - chart.vMin) / chart.height;
            // Cluster index for each inner texel, -1 where no triangle covers the centre.
            std::vector<int32_t> tile((size_t)chart.width * chart.height, -1);
            for (int j = 0; j < chart.height; ++j)
                for (int i = 0; i < chart.width; ++i)
                {
                    // Coverage is decided at the texel's centre, so a sliver that misses every
                    // centre makes no cluster.
                    const Vector2f q(chart.uMin + (i + 0.5f) * du, chart.vMin + (j + 0.5f) * dv);
                    bool covered = false;
                    for (size_t t : chart.triangles)
                        covered = covered || Covers(q, chart.Project(surface.positions[surface.triangles[t]]),
                                                    chart.Project(surface.positions[surface.triangles[t + 1]]),
                                                    chart.Project(surface.positions[surface.triangles[t + 2]]));
                    if (!covered)
                        continue;
                    // Tested before adding, so exactly kGIMaxClusters clusters are still accepted.
                    if ((int)system.clusters.size() >= kGIMaxClusters)
                    {
                        error = Format("the scene's static surfaces make more than %d GI clusters", kGIMaxClusters);
                        return false;
                    }
                    const Vector3f world = chart.normal * chart.distance + chart.u * q.x + chart.v * q.y;
                    Enlighten::ClusterDescription cluster;
                    cluster.position[0] = world.x, cluster.position[1] = world.y, cluster.position[2] = world.z;
                    cluster.normal[0] = chart.normal.x, cluster.normal[1] = chart.normal.y, cluster.normal[2] = chart.normal.z;
                    // The whole texel counts, even where the triangles cover only part of it.
                    cluster.area = du * dv;
                    cluster.albedo[0] = surface.albedo.r, cluster.albedo[1] = surface.albedo.g, cluster.albedo[2] = surface.albedo.b;
                    cluster.material = material;
                    // Must come before the push_back: the current size is the index the new
                    // cluster will get.
                    tile[(size_t)j * chart.width + i] = (int32_t)system.clusters.size();
                    system.clusters.push_back(cluster);
                }
            // The border repeats the nearest texel of the tile.
            for (int j = -1; j <= chart.height; ++j)
                for (int i = -1; i <= chart.width; ++i)
                {
                    // The loops run from -1 to one past the tile, and the +1 moves that range onto
                    // the border: i = -1 falls on x0.
                    const size_t texel = (size_t)(y0 + 1 + j) * width + (x0 + 1 + i);
                    // Border texels beside an uncovered texel stay at -1 as well, since they copy
                    // what the clamp lands on.
                    system.texelClusters[texel] = tile[(size_t)std::clamp(j, 0, chart.height - 1) * chart.width + std::clamp(i, 0, chart.width - 1)];
                    // Written for the whole tile, border and uncovered texels included, so -1 in
                    // the mask marks space outside any chart.
                    chartMask[texel] = chartId;
                }
            ++chartId;
        }
    }
    return true;
}

// Form factors between the clusters, and each cluster's sky: what it does not see of the others.
void ComputeTransport(Enlighten::SystemDescription& system)
{
    // A flat n by n table, row i holding what cluster i gets from each other cluster j. Its size
    // grows with the square of the count, which MakeClusters limits.
    system.formFactors = Enlighten::ComputeFormFactors(system.clusters);
    const size_t n = system.clusters.size();
    for (size_t i = 0; i < n; ++i)
    {
        float received = 0.0f;
        for (size_t j = 0; j < n; ++j)
            received += system.formFactors[i * n + j];
        // Factors adding up to 0.7 leave 0.3 for the sky; the clamp absorbs sums slightly over 1.
        system.clusters[i].skyVisibility = std::clamp(1.0f - received, 0.0f, 1.0f);
    }
}

// Each surface's renderer in the mapping, its place in the atlas and its realtime lightmap UVs.
void AddRenderers(const std::string& scenePath, const std::vector<GIPrecomputeSurface>& surfaces,
                  const std::vector<SurfaceLayout>& layouts, int width, int height, int atlasSize, GIPrecomputeResult& out)
{
    for (size_t s = 0; s < surfaces.size(); ++s)
    {
        const SurfaceLayout& layout = layouts[s];
        EnlightenRendererInformation renderer;
        // Scale in x and y, offset in z and w, as fractions of the system output. A rectangle 25
        // wide at x = 50 in an output 100 wide gives 0.25 and 0.5.
        renderer.dynamicLightmapSTInSystem = Vector4f((float)layout.width / width, (float)layout.height / height, (float)layout.x / width,
                                                      (float)layout.y / height);
        renderer.systemId = 0;
        renderer.instanceHash = StoredHash128(RendererInstanceHash(scenePath, surfaces, s));
        out.mapping.m_Renderers.push_back(renderer);
        // The same rectangle measured against the square atlas: with a size of 128 the example
        // becomes about 0.195 and 0.39.
        out.atlasST.push_back(Vector4f((float)layout.width / atlasSize, (float)layout.height / atlasSize, (float)layout.x / atlasSize,
                                       (float)layout.y / atlasSize));

        // Vertices without a chart keep (0,0), as no triangle with an area uses them.
        std::vector<Vector2f> uvs(surfaces[s].positions.size(), Vector2f(0.0f, 0.0f));
        for (size_t k = 0; k < uvs.size(); ++k)
        {
            const int owner = layout.vertexChart[k];
            if (owner < 0)
                continue;
            const Chart& chart = layout.charts[(size_t)owner];
            const Vector2f q = chart.Project(surfaces[s].positions[k]);
            // The UV runs over the surface's own rectangle, and the +1 skips the chart's border.
            // In a chart 4 texels wide at x = 0, a vertex halfway across gets 3, which is 0.5 of a
            // rectangle 6 wide. The division needs a chart with an extent, which is why MakeCharts
            // drops triangles without an area.
            const float tx = chart.x + 1 + (q.x - chart.uMin) / (chart.uMax - chart.uMin) * chart.width;
            const float ty = chart.y + 1 + (q.y - chart.vMin) / (chart.vMax - chart.vMin) * chart.height;
            uvs[k] = Vector2f(tx / layout.width, ty / layout.height);
        }
        out.lightmapUVs.push_back(std::move(uvs));
    }
}

// The mapping's one system in its one atlas.
void AddSystemMapping(const Hash128& inputHash, const Hash128& radiosityHash, size_t rendererCount, int atlasSize, GIPrecomputeResult& out)
{
    EnlightenSystemInformation info;
    // The system takes every renderer as one run from index 0, matching the order in which
    // AddRenderers appended them.
    info.rendererIndex = 0;
    info.rendererSize = (unsigned)rendererCount;
    // Index 0 is the atlas appended below; this holds because the caller starts from an empty
    // mapping.
    info.atlasIndex = 0;
    info.inputSystemHash = StoredHash128(inputHash);
    info.radiositySystemHash = StoredHash128(radiosityHash);
    out.mapping.m_Systems.push_back(info);
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = atlasSize;
    // The hash changes with either the system's files or the atlas size.
    ContentHash atlasHash("atlas");
    atlasHash.Add(radiosityHash);
    atlasHash.Add(atlasSize);
    atlas.atlasHash = StoredHash128(atlasHash.Final());
    atlas.firstSystemId = 0;
    out.mapping.m_SystemAtlases.push_back(atlas);
}

} // namespace

bool PrecomputeSceneGI(const std::string& scenePath, const std::vector<GIPrecomputeSurface>& surfaces,
                       const std::vector<Vector3f>& probePositions, GIPrecomputeResult& out, std::string& error)
{
    // Clears what an earlier call left. A later failure can leave some files in here, so the
    // result is usable only when this returns true.
    out = GIPrecomputeResult();
    if (surfaces.empty())
    {
        error = "realtime GI asks for static surfaces, and the scene has none";
        return false;
    }
    std::vector<SurfaceLayout> layouts;
    int width = 0, height = 0;
    if (!LayOutSurfaces(surfaces, layouts, width, height, error))
        return false;

    Enlighten::SystemDescription system;
    system.outputWidth = width;
    system.outputHeight = height;
    // Both grids start at -1, since MakeClusters writes only the texels inside tiles.
    system.texelClusters.assign((size_t)width * height, -1);
    std::vector<int32_t> chartMask((size_t)width * height, -1);
    if (!MakeClusters(scenePath, surfaces, layouts, system, chartMask, error))
        return false;
    // Must precede the hash below, which reads the clusters with their sky visibility filled in.
    ComputeTransport(system);

    ContentHash input("input system");
    input.Add(scenePath);
    input.Add(width);
    input.Add(height);
    input.AddAll(system.clusters);
    input.AddAll(system.texelClusters);
    const Hash128 inputHash = input.Final();
    // Set before the system files and the probe set are built, as the probe set stores this id.
    system.id = ToGuid(inputHash);
    Hash128 radiosityHash;
    if (!AddSystemFiles(system, chartMask, out, radiosityHash, error))
        return false;
    if (!probePositions.empty() && !AddProbeSetFiles(scenePath, probePositions, system, out, error))
        return false;

    // A square that holds the longer edge of the output, which sits in its corner.
    const int atlasSize = NextPowerOfTwo(std::max(width, height));
    AddRenderers(scenePath, surfaces, layouts, width, height, atlasSize, out);
    AddSystemMapping(inputHash, radiosityHash, surfaces.size(), atlasSize, out);
    out.clusterCount = (int)system.clusters.size();
    return true;
}

// Writes into a sibling folder ending in ".writing" and swaps it in at the end, so a failure while
// writing leaves the previous GI folder untouched.
bool WriteGIFolder(const std::string& dataFolder, const std::string& giFolder, const std::vector<GIPrecomputeFile>& files,
                   std::string& error)
{
    namespace fs = std::filesystem;
    const fs::path target = fs::path(dataFolder) / giFolder;
    const fs::path writing = target.string() + ".writing";
    std::error_code failed;
    // Clears leftovers of an interrupted run, which would otherwise be moved into place with the
    // new files.
    fs::remove_all(writing, failed);
    for (const GIPrecomputeFile& file : files)
    {
        const fs::path path = writing / file.relativePath;
        fs::create_directories(path.parent_path(), failed);
        std::ofstream stream(path, std::ios::binary | std::ios::trunc);
        stream.write(file.bytes.data(), (std::streamsize)file.bytes.size());
        // Checks the folder creation together with the write; the flush brings out errors still
        // hidden in the stream's buffer.
        if (failed || !stream.flush())
        {
            error = path.string() + ": cannot be written";
            fs::remove_all(writing, failed);
            return false;
        }
    }
    // The old folder goes first because a rename does not replace a folder that has content.
    fs::remove_all(target, failed);
    if (!failed)
        fs::rename(writing, target, failed);
    if (failed)
    {
        // The message is built before the clean-up call, which overwrites the error code.
        error = target.string() + ": the GI folder cannot be put in place: " + failed.message();
        fs::remove_all(writing, failed);
        return false;
    }
    return true;
}
