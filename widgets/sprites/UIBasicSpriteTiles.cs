using VuzerAroved;

// Tiled and advanced geometry: tiles start at the bottom-left corner and the last column and
// row are cut, with their UVs cut in the same proportion.
public abstract partial class UIBasicSprite
{
    // A tile below this size (in widget units) would make far too many quads: nothing is drawn.
    const float SmallestTile = 2f;
    // The advanced fill raises smaller tiles to this instead.
    const float SmallestAdvancedTile = 1f;

    Vector2 TileSize(Texture tex)
    {
        return new Vector2(mInnerUV.width * tex.width, mInnerUV.height * tex.height) * pixelSize;
    }

    void TiledFill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
    {
        Texture tex = mainTexture;
        if (tex == null)
            return;
        Vector2 size = TileSize(tex);
        if (size.x < SmallestTile || size.y < SmallestTile)
            return;
        Color32 c = drawingColor;
        Vector4 v = drawingDimensions;
        Vector4 u = TileUVs();
        TileArea(verts, uvs, cols, v.x, v.y, v.z, v.w, u.x, u.y, u.z, u.w, size.x, size.y, c);
    }

    // The inner UV rectangle (u0x, u0y, u1x, u1y), swapped on the flipped axes.
    Vector4 TileUVs()
    {
        Vector4 u = new Vector4(mInnerUV.xMin, mInnerUV.yMin, mInnerUV.xMax, mInnerUV.yMax);
        if (flipsHorizontally)
        {
            u.x = mInnerUV.xMax;
            u.z = mInnerUV.xMin;
        }
        if (flipsVertically)
        {
            u.y = mInnerUV.yMax;
            u.w = mInnerUV.yMin;
        }
        return u;
    }

    // Tiles the area (x0, y0)-(x1, y1); every tile repeats the UV range (u0x, u0y)-(u1x, u1y).
    static void TileArea(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols,
                         float x0, float y0, float x1, float y1, float u0x, float u0y, float u1x, float u1y,
                         float tileWidth, float tileHeight, Color32 c)
    {
        for (float ty = y0; ty < y1; ty += tileHeight)
        {
            float vEnd;
            float tyEnd = TileEnd(ty, tileHeight, y1, u0y, u1y, out vEnd);
            TileRow(verts, uvs, cols, x0, x1, ty, tyEnd, u0x, u1x, u0y, vEnd, tileWidth, c);
        }
    }

    // Where the tile starting at `start` ends along one axis, and the texture coordinate there:
    // a tile crossing `end` is cut at it, its coordinates cut in proportion.
    static float TileEnd(float start, float tileSize, float end, float uv0, float uv1, out float uvEnd)
    {
        float tileEnd = start + tileSize;
        uvEnd = uv1;
        if (tileEnd > end)
        {
            uvEnd = Mathf.Lerp(uv0, uv1, (end - start) / tileSize);
            tileEnd = end;
        }
        return tileEnd;
    }

    static void TileRow(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols,
                        float x0, float x1, float ty, float tyEnd, float u0x, float u1x, float v0, float v1,
                        float tileWidth, Color32 c)
    {
        for (float tx = x0; tx < x1; tx += tileWidth)
        {
            float uEnd;
            float txEnd = TileEnd(tx, tileWidth, x1, u0x, u1x, out uEnd);
            AddQuad(verts, uvs, cols, tx, ty, txEnd, tyEnd, u0x, v0, uEnd, v1, c);
        }
    }

    static void TileColumn(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols,
                           float y0, float y1, float sx, float ex, float u0x, float u1x, float u0y, float u1y,
                           float tileHeight, Color32 c)
    {
        for (float ty = y0; ty < y1; ty += tileHeight)
        {
            float vEnd;
            float tyEnd = TileEnd(ty, tileHeight, y1, u0y, u1y, out vEnd);
            AddQuad(verts, uvs, cols, sx, ty, ex, tyEnd, u0x, u0y, u1x, vEnd, c);
        }
    }

    // A nine-slice whose centre and edges are each stretched, tiled or hidden; corners are
    // always drawn.
    void AdvancedFill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
    {
        Texture tex = mainTexture;
        if (tex == null)
            return;
        Vector4 br = border * pixelSize;
        if (IsZero(br))
        {
            SimpleFill(verts, uvs, cols);
            return;
        }
        Color32 c = drawingColor;
        Vector2 tile = TileSize(tex);
        if (tile.x < SmallestAdvancedTile) tile.x = SmallestAdvancedTile;
        if (tile.y < SmallestAdvancedTile) tile.y = SmallestAdvancedTile;
        SetSliceLines(drawingDimensions, br);
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                AdvancedCell(verts, uvs, cols, x, y, tile, c);
    }

    void AdvancedCell(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols,
                      int x, int y, Vector2 tile, Color32 c)
    {
        float sx = tempPositions[x].x, ex = tempPositions[x + 1].x;
        float sy = tempPositions[y].y, ey = tempPositions[y + 1].y;
        float ux0 = tempUVs[x].x, ux1 = tempUVs[x + 1].x;
        float uy0 = tempUVs[y].y, uy1 = tempUVs[y + 1].y;
        if (x == 1 && y == 1)
        {
            if (centerType == AdvancedType.Tiled)
                TileArea(verts, uvs, cols, sx, sy, ex, ey, ux0, uy0, ux1, uy1, tile.x, tile.y, c);
            else if (centerType == AdvancedType.Sliced)
                Fill(verts, uvs, cols, sx, ex, sy, ey, ux0, ux1, uy0, uy1, (Color)c);
        }
        else if (x == 1)
        {
            AdvancedType edge = (y == 0) ? bottomType : topType;
            if (edge == AdvancedType.Tiled)
                TileRow(verts, uvs, cols, sx, ex, sy, ey, ux0, ux1, uy0, uy1, tile.x, c);
            else if (edge == AdvancedType.Sliced)
                Fill(verts, uvs, cols, sx, ex, sy, ey, ux0, ux1, uy0, uy1, (Color)c);
        }
        else if (y == 1)
        {
            AdvancedType edge = (x == 0) ? leftType : rightType;
            if (edge == AdvancedType.Tiled)
                TileColumn(verts, uvs, cols, sy, ey, sx, ex, ux0, ux1, uy0, uy1, tile.y, c);
            else if (edge == AdvancedType.Sliced)
                Fill(verts, uvs, cols, sx, ex, sy, ey, ux0, ux1, uy0, uy1, (Color)c);
        }
        else
        {
            Fill(verts, uvs, cols, sx, ex, sy, ey, ux0, ux1, uy0, uy1, (Color)c);
        }
    }
}
