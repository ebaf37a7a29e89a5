#pragma once

#include <vector>

#include "External/Tess2/Tess2.h"

// Joins counter-clockwise triangles that share edges into convex polygons of at most
// maxVertices corners, the way a tessellator that outputs polygons would: the polygons cover
// exactly the triangles' region. `vertices` holds x, y per output vertex; `triangles` three
// vertex indices per triangle. Pure function; any thread.
std::vector<std::vector<TESSindex>> MergeTrianglesIntoConvexPolygons(const std::vector<TESSreal>& vertices,
                                                                     const std::vector<TESSindex>& triangles, int maxVertices);
