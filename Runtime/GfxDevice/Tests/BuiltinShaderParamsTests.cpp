/*
 * Checks that the names, indices and default values of the built-in shader parameters agree. Four
 * lookup functions go from a name to an index and a getter per table goes back, so the first two
 * tests cover both directions and the loops join them into a round trip. The name tables belong to
 * the process, not to an object: one test builds them up front and the next drops them at its end.
 * The last two tests need no such tables of their own and check a fresh value block and a fresh
 * index block.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

namespace
{
// The lookup is a plain function pointer, so rows for different kinds of parameter can share one
// loop.
struct LookupCase
{
    bool (*lookup)(const char*, int*);
    const char* name;
    bool found;
    int index;
};

TEST(BuiltinShaderParams, NamesAndSynonymsResolveToTheirIndex)
{
    InitializeBuiltinShaderParamNames();
    // The rows pin down the matching rules: glstate_light2_position is a synonym for slot 10, Grey
    // fails where grey succeeds because case counts, and glstate_matrix_mvp belongs to the
    // instance matrices alone.
    const LookupCase cases[] = {
        {IsVectorBuiltinParam, "glstate_light2_position", true, 10},
        {IsVectorBuiltinParam, "glstate_light0_diffuse", true, 0},
        {IsVectorBuiltinParam, "glstate_light3_spotDirection", true, 19},
        {IsVectorBuiltinParam, "_ProjectionParams", true, 38},
        {IsVectorBuiltinParam, "derud_BillboardCameraParams", true, 117},
        {IsMatrixBuiltinParam, "derud_World2Shadow", true, 5},
        {IsMatrixBuiltinParam, "_World2Shadow", true, 5},
        {IsMatrixBuiltinParam, "derud_World2Shadow3", true, 8},
        {IsMatrixBuiltinParam, "glstate_matrix_mvp", false, -1},
        {IsShaderInstanceMatrixParam, "glstate_matrix_mvp", true, 0},
        {IsShaderInstanceMatrixParam, "glstate_matrix_invtrans_modelview0", true, 5},
        {IsTexEnvBuiltinParam, "Grey", false, -1},
        {IsTexEnvBuiltinParam, "grey", true, 4},
        {IsTexEnvBuiltinParam, "_PlanarReflectionTex2", true, 23},
        {IsVectorBuiltinParam, "", false, -1},
        {IsVectorBuiltinParam, nullptr, false, -1},
    };
    for (const LookupCase& c : cases)
    {
        // Starts at -1, which the failing rows expect, so a failed lookup that still wrote an
        // index would show.
        int index = -1;
        EXPECT_EQ(c.found, c.lookup(c.name, &index)) << (c.name ? c.name : "(null)");
        EXPECT_EQ(c.index, index) << (c.name ? c.name : "(null)");
    }
    // The index pointer may be null when the caller wants just a yes or no.
    EXPECT_TRUE(IsVectorBuiltinParam("_Time", nullptr));
}

TEST(BuiltinShaderParams, TablesGiveTheirOwnNamesNeverSynonyms)
{
    EXPECT_STREQ("derud_LightPosition2", GetBuiltinVectorParamName(10));
    EXPECT_STREQ("_World2Shadow", GetBuiltinMatrixParamName(5));
    EXPECT_STREQ("glstate_matrix_mvp", GetShaderInstanceMatrixParamName(0));
    EXPECT_STREQ("_PlanarReflectionTex2", GetBuiltinTexEnvParamName(23));
    // 117 is a valid vector index, so 118 and the negative index below probe both ends: out of
    // range gives null.
    EXPECT_EQ(nullptr, GetBuiltinVectorParamName(118));
    EXPECT_EQ(nullptr, GetBuiltinMatrixParamName(-1));
    // Every table name finds itself: the table and the lookup agree on every index.
    for (int i = 0; i < kShaderVecCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(IsVectorBuiltinParam(GetBuiltinVectorParamName(i), &index)) << i;
        EXPECT_EQ(i, index);
    }
    for (int i = 0; i < kShaderMatCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(IsMatrixBuiltinParam(GetBuiltinMatrixParamName(i), &index)) << i;
        EXPECT_EQ(i, index);
    }
    for (int i = 0; i < kShaderTexEnvCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(IsTexEnvBuiltinParam(GetBuiltinTexEnvParamName(i), &index)) << i;
        EXPECT_EQ(i, index);
    }
    CleanupBuiltinShaderParamNames();
    EXPECT_TRUE(IsVectorBuiltinParam("_Time", nullptr));  // rebuilt on demand after clean-up
}

TEST(BuiltinShaderParams, FreshValuesHoldLightPositionsOnXAndNothingElse)
{
    BuiltinShaderParamValues values;
    const Vector4f& p3 = values.GetVectorParam(kShaderVecLightPosition0 + 3);
    EXPECT_EQ(1.0f, p3.x);
    EXPECT_EQ(0.0f, p3.y);
    const Vector4f& t = values.GetVectorParam(kShaderVecTime);
    EXPECT_EQ(0.0f, t.x + t.y + t.z + t.w);
    EXPECT_EQ(0.0f, values.GetMatrixParam(kShaderMatProj).m_Data[0]);
    EXPECT_EQ(kTexDimAny, values.GetTexEnvParam(0).expectedDim);
    EXPECT_EQ(-1, values.GetTexEnvParam(0).defaultTextureName);
}

TEST(BuiltinShaderParams, CheckMatrixParamStoresOnlyInstanceMatrices)
{
    BuiltinShaderParamIndices indices;
    // One extra letter must break the match, and a failed match must leave the locations at -1.
    EXPECT_FALSE(indices.CheckMatrixParam("_Object2Worldx", 3, 4, 4, 0));
    for (const MatrixParamData& d : indices.mat)
        EXPECT_EQ(-1, d.location);
    const ConstantBufferKey key = MakeConstantBufferKey(0x12345, 65536);
    EXPECT_TRUE(indices.CheckMatrixParam("_Object2World", 7, 4, 4, key));
    EXPECT_EQ(7, indices.mat[kShaderInstanceMatM].location);
    EXPECT_EQ(4, indices.mat[kShaderInstanceMatM].rows);
    // The whole name and the whole size survive in the key (65,536 bytes is llvmpipe's largest block).
    EXPECT_EQ(0x12345, GetConstantBufferKeyName(indices.mat[kShaderInstanceMatM].cbKey));
    EXPECT_EQ(65536, GetConstantBufferKeySize(indices.mat[kShaderInstanceMatM].cbKey));
    // These names differ by 0x10000 alone: a key keeping 16 bits of the name would make them
    // equal.
    EXPECT_NE(MakeConstantBufferKey(0x10001, 64), MakeConstantBufferKey(0x1, 64));
}
}
