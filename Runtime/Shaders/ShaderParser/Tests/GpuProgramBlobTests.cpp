/*
 * Builds compiled-program records in memory word by word, then checks what the reader takes from
 * them and which damaged records it refuses. RecordWriter lays out the bytes, FullRecord uses it
 * for one valid record whose sensitive values can be changed through RecordFields, and Load hands
 * bytes to the copying reader and owns the result. GuardedBuffer puts a page that cannot be read
 * right after the bytes, for the test that tries each shorter prefix. Keywords read from a record
 * go into a registry shared by the whole process, so the tests that look them up or count them
 * depend on that state.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/GpuProgramBlob.h"

using namespace DuvoraDod;

namespace
{
// Writes records word by word, as the shader build tool lays them out.
struct RecordWriter
{
    std::vector<unsigned char> bytes;

    RecordWriter& Word(uint32_t w)
    {
        unsigned char b[4];
        std::memcpy(b, &w, 4);
        bytes.insert(bytes.end(), b, b + 4);
        return *this;
    }
    // Pads by the length of the whole record, not of the string. The two agree because everything
    // written before already ends on a four-byte boundary: the five bytes of FIVE5 get three
    // zeros.
    RecordWriter& Raw(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    // The length word leaves out the padding, so "ABCDE" is written as the word 5 followed by
    // eight bytes.
    RecordWriter& String(const std::string& s) { return Word((uint32_t)s.size()).Raw(s); }
    // Five words, 20 bytes: the magic, the program type and three words that stay zero in these
    // tests. The keyword count comes next.
    RecordWriter& Header(uint32_t type) { return Word(kGpuProgramBlobMagic).Word(type).Word(0).Word(0).Word(0); }
    // name, type, rows, cols, matrix flag, unused, index
    RecordWriter& Param(const std::string& name, uint32_t rows, uint32_t cols, bool matrix, uint32_t index)
    {
        return String(name).Word(0).Word(rows).Word(cols).Word(matrix ? 1 : 0).Word(0xDEADBEEF).Word(index);
    }
};

// The fields a test varies; everything else is a fixed, valid record.
struct RecordFields
{
    // The defaults are all in range, so when a test changes one field a refusal can only come from
    // that field.
    uint32_t source = 3;
    uint32_t target = 5;
    uint32_t vectorCols = 3;
    uint32_t matrixRows = 4;
    // The low byte is the texture dimension and the upper 24 bits are a signed sampler index:
    // 0xFFFFFF02 is dimension 2 with sampler -1, while (3 << 8) | 4 is dimension 4 with sampler 3.
    uint32_t textureExtra = 0xFFFFFF02;
    uint32_t bufferIndex = 7;
};

// With the default fields the record is 384 bytes long. Other tests check the names, counts and
// indices written here, so a change has to be carried over to them.
std::vector<unsigned char> FullRecord(const RecordFields& f = RecordFields())
{
    RecordWriter w;
    w.Header(4);
    w.Word(2).String("BLOB_KW_A").String("FIVE5");
    w.String("void main() {}");
    w.Word(1u << 6);                                            // source channel bits
    // A count, then pairs of source and target. The third pair has no target (0xFFFFFFFF): it adds
    // source 1 to the source mask and leaves the target mask alone.
    w.Word(3).Word(0).Word(0).Word(f.source).Word(f.target).Word(1).Word(0xFFFFFFFF); // bindings
    w.Word(2);                                                  // constant buffers
    w.String("$Globals").Word(80).Word(2);
    w.Param("_Color", 1, f.vectorCols, false, 16);
    w.Param("_Object2World", f.matrixRows, 4, true, 32);
    w.String("PerDraw").Word(64).Word(1);
    w.Param("_MVP", 4, 4, true, 0);
    // Each entry is a name, a kind, an index and an extra word. Kind 0 is a texture, 1 a constant
    // buffer binding and 2 a buffer; the reader does not know kind 9 and passes over it without
    // giving up the record.
    w.Word(5);                                                  // resource bindings
    w.String("_MainTex").Word(0).Word(0).Word(f.textureExtra);
    w.String("_Cube").Word(0).Word(1).Word((3u << 8) | 4);
    w.String("PerDraw").Word(1).Word(2).Word(0);
    w.String("_Points").Word(2).Word(f.bufferIndex).Word(0);
    w.String("_Future").Word(9).Word(1).Word(1);
    return w.bytes;
}

struct SubProgramDeleter
{
    void operator()(ParserSubProgram* p) const { DERUD_DELETE(p, kMemShader); }
};
typedef std::unique_ptr<ParserSubProgram, SubProgramDeleter> SubProgramPtr;

// Leaves out the third argument and so gets a copying load: the program owns its code and may
// outlive the bytes. A refused record gives an empty pointer.
SubProgramPtr Load(const std::vector<unsigned char>& bytes)
{
    return SubProgramPtr(LoadGpuProgramFromData(bytes.data(), bytes.data() + bytes.size()));
}

// Places `size` bytes so they end exactly at an unreadable page: a read past the end faults.
class GuardedBuffer
{
public:
    // Maps two pages and takes all access from the second. Protection works by whole pages, which
    // is why Place pushes the data up against the end of the first one.
    GuardedBuffer()
    {
        m_Page = (size_t)sysconf(_SC_PAGESIZE);
        m_Base = (unsigned char*)mmap(nullptr, 2 * m_Page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m_Base != MAP_FAILED)
            mprotect(m_Base + m_Page, m_Page, PROT_NONE);
    }
    ~GuardedBuffer()
    {
        if (m_Base != MAP_FAILED)
            munmap(m_Base, 2 * m_Page);
    }
    bool Valid() const { return m_Base != MAP_FAILED; }
    size_t Capacity() const { return m_Page; }
    // The size must not exceed Capacity, or the start would fall before the mapping. Each call
    // reuses the same page and overwrites what an earlier call placed there. With size 0 the
    // result is the first byte of the unreadable page.
    const unsigned char* Place(const unsigned char* data, size_t size)
    {
        unsigned char* at = m_Base + m_Page - size;
        std::memcpy(at, data, size);
        return at;
    }

private:
    size_t m_Page = 0;
    unsigned char* m_Base = (unsigned char*)MAP_FAILED;
};

TEST(GpuProgramBlob, ProgramTypeNeedsMagicAndTwoWords)
{
    std::vector<unsigned char> record = RecordWriter().Word(kGpuProgramBlobMagic).Word(5).bytes;
    const unsigned char* p = record.data();
    EXPECT_EQ(0, GetGpuProgramTypeFromData(p, p));
    EXPECT_EQ(0, GetGpuProgramTypeFromData(p, p + 7));
    EXPECT_EQ(5, GetGpuProgramTypeFromData(p, p + 8));
    // Exactly eight bytes give the type but are far from a whole record.
    EXPECT_EQ(nullptr, Load(record));

    std::vector<unsigned char> wrong = RecordWriter().Word(kGpuProgramBlobMagic + 1).Word(5).bytes;
    EXPECT_EQ(0, GetGpuProgramTypeFromData(wrong.data(), wrong.data() + wrong.size()));
    std::vector<unsigned char> full = FullRecord();
    // Only the magic is spoiled. The rest stays a valid record, so the refusal comes from the
    // magic alone.
    std::memcpy(full.data(), wrong.data(), 4);
    EXPECT_EQ(nullptr, Load(full));
}

TEST(GpuProgramBlob, ReadsEveryFieldOfAWholeRecord)
{
    std::vector<unsigned char> record = FullRecord();
    record.insert(record.end(), {1, 2, 3});  // bytes after the last binding are not part of it
    SubProgramPtr sub = Load(record);
    ASSERT_NE(nullptr, sub);

    EXPECT_EQ(4, sub->m_GpuProgramType);
    EXPECT_TRUE(sub->m_KeywordSet.IsEnabled(keywords::Create("BLOB_KW_A")));
    EXPECT_TRUE(sub->m_KeywordSet.IsEnabled(keywords::Create("FIVE5")));
    EXPECT_EQ(2, sub->m_KeywordSet.CountEnabled());
    EXPECT_EQ("void main() {}", std::string(sub->m_Code.data(), sub->m_Code.data() + sub->m_Code.size()));

    EXPECT_EQ(0, sub->m_Channels.m_SourceMap[0]);
    // The map is indexed by target and holds the source: the binding from 3 to 5 sets entry 5 to
    // 3.
    EXPECT_EQ(3, sub->m_Channels.m_SourceMap[5]);
    EXPECT_EQ((1u << 0) | (1u << 5), sub->m_Channels.m_TargetMask);
    // The source mask joins the channel word (bit 6) with the source of each binding: 0, 3 and 1,
    // the last of which has no target.
    EXPECT_EQ((1u << 0) | (1u << 1) | (1u << 3) | (1u << 6), sub->m_Channels.m_SourceMask);

    // The first constant buffer's parameters are the program's own.
    ASSERT_EQ(1u, sub->m_VectorParams.size());
    EXPECT_EQ("_Color", sub->m_VectorParams[0].m_Name);
    EXPECT_EQ(3, sub->m_VectorParams[0].m_Dim);
    EXPECT_EQ(16, sub->m_VectorParams[0].m_Index);
    ASSERT_EQ(1u, sub->m_MatrixParams.size());
    EXPECT_EQ("_Object2World", sub->m_MatrixParams[0].m_Name);
    EXPECT_EQ(4, sub->m_MatrixParams[0].m_RowCount);
    EXPECT_EQ(32, sub->m_MatrixParams[0].m_Index);
    // Later ones are declared and hold their own.
    ASSERT_EQ(1u, sub->m_ConstantBuffers.size());
    EXPECT_EQ("PerDraw", sub->m_ConstantBuffers[0].m_Name);
    EXPECT_EQ(64, sub->m_ConstantBuffers[0].m_Size);
    EXPECT_TRUE(sub->m_ConstantBuffers[0].m_VectorParams.empty());
    ASSERT_EQ(1u, sub->m_ConstantBuffers[0].m_MatrixParams.size());
    EXPECT_EQ("_MVP", sub->m_ConstantBuffers[0].m_MatrixParams[0].m_Name);

    ASSERT_EQ(2u, sub->m_TextureParams.size());
    EXPECT_EQ("_MainTex", sub->m_TextureParams[0].m_Name);
    EXPECT_EQ(0, sub->m_TextureParams[0].m_Index);
    EXPECT_EQ(kTexDim2D, sub->m_TextureParams[0].m_Dim);
    EXPECT_EQ(-1, sub->m_TextureParams[0].m_SamplerIndex);
    EXPECT_EQ("_Cube", sub->m_TextureParams[1].m_Name);
    EXPECT_EQ(1, sub->m_TextureParams[1].m_Index);
    EXPECT_EQ(kTexDimCUBE, sub->m_TextureParams[1].m_Dim);
    EXPECT_EQ(3, sub->m_TextureParams[1].m_SamplerIndex);
    ASSERT_EQ(1u, sub->m_ConstantBufferBindings.size());
    EXPECT_EQ("PerDraw", sub->m_ConstantBufferBindings[0].m_Name);
    EXPECT_EQ(2, sub->m_ConstantBufferBindings[0].m_Index);
    ASSERT_EQ(1u, sub->m_BufferParams.size());  // the unknown kind is skipped
    EXPECT_EQ("_Points", sub->m_BufferParams[0].m_Name);
    EXPECT_EQ(7, sub->m_BufferParams[0].m_Index);
}

TEST(GpuProgramBlob, StringsArePaddedAndThePaddingMustBePresent)
{
    RecordWriter head;
    head.Header(4).Word(1);
    RecordWriter withKeyword = head;
    withKeyword.String("ABCDE");
    ASSERT_EQ(head.bytes.size() + 12, withKeyword.bytes.size());

    RecordWriter whole = withKeyword;
    whole.Word(0).Word(0).Word(0).Word(0).Word(0);  // no code, channels, bindings, buffers, resources
    EXPECT_NE(nullptr, Load(whole.bytes));

    // Cut after the five name bytes and inside the padding: refused.
    for (size_t cut = head.bytes.size() + 9; cut < head.bytes.size() + 12; ++cut)
    {
        std::vector<unsigned char> part(whole.bytes.begin(), whole.bytes.begin() + cut);
        EXPECT_EQ(nullptr, Load(part)) << "cut at " << cut;
    }

    // The code is padded the same way.
    RecordWriter code = head;
    // Spells out what String would write: the length 6, six bytes and two zeros. The four zero
    // words are the channel bits and the counts of bindings, constant buffers and resources.
    code.String("K").Word(6).Raw("abcdef").Word(0).Word(0).Word(0).Word(0);
    EXPECT_NE(nullptr, Load(code.bytes));
}

TEST(GpuProgramBlob, EveryPrefixIsRefusedWithoutReadingPastItsEnd)
{
    const std::vector<unsigned char> record = FullRecord();
    GuardedBuffer guard;
    ASSERT_TRUE(guard.Valid());
    ASSERT_LT(record.size(), guard.Capacity());

    const unsigned char* whole = guard.Place(record.data(), record.size());
    SubProgramPtr full(LoadGpuProgramFromData(whole, whole + record.size()));
    EXPECT_NE(nullptr, full);
    full.reset(LoadGpuProgramFromData(whole, whole + record.size(), true));
    EXPECT_NE(nullptr, full);
    // The wrapped program's code points into the guarded page, so the program is dropped before
    // the loop overwrites that page.
    full.reset();
    for (size_t n = 0; n < record.size(); ++n)
    {
        // Placed anew for each length so that the end of the prefix touches the unreadable page. A
        // length that is no multiple of four also makes the record start at an unaligned address.
        const unsigned char* at = guard.Place(record.data(), n);
        EXPECT_EQ(nullptr, LoadGpuProgramFromData(at, at + n)) << "prefix of " << n << " bytes";
        EXPECT_EQ(nullptr, LoadGpuProgramFromData(at, at + n, true)) << "wrapped, prefix of " << n << " bytes";
        // The type needs only the first two words, so from eight bytes on it is known although the
        // load still refuses the prefix.
        EXPECT_EQ(n >= 8 ? 4 : 0, GetGpuProgramTypeFromData(at, at + n)) << "prefix of " << n << " bytes";
    }
}

// The conversion loads records wrapping their code (the program block outlives the load): the
// record read must be the same as a copying load's, the code pointing into the record.
TEST(GpuProgramBlob, AWrappingLoadReadsWhatACopyingLoadReads)
{
    const std::vector<unsigned char> record = FullRecord();
    SubProgramPtr copied = Load(record);
    SubProgramPtr wrapped(LoadGpuProgramFromData(record.data(), record.data() + record.size(), true));
    ASSERT_NE(nullptr, copied);
    ASSERT_NE(nullptr, wrapped);
    EXPECT_TRUE(copied->m_Code.owns_data());
    EXPECT_FALSE(wrapped->m_Code.owns_data());
    ASSERT_EQ(14u, wrapped->m_Code.size());
    // The code text starts 56 bytes into the record: 20 of header, 4 of keyword count, 16 and 12
    // of keywords, and 4 of code length.
    EXPECT_GE(wrapped->m_Code.data(), record.data());
    EXPECT_LE(wrapped->m_Code.data() + wrapped->m_Code.size(), record.data() + record.size());
    EXPECT_EQ(std::string((const char*)copied->m_Code.data(), copied->m_Code.size()),
              std::string((const char*)wrapped->m_Code.data(), wrapped->m_Code.size()));
    EXPECT_EQ(copied->m_GpuProgramType, wrapped->m_GpuProgramType);
    EXPECT_TRUE(copied->m_KeywordSet == wrapped->m_KeywordSet);
    for (int i = 0; i < kVertexCompCount; ++i)
        EXPECT_EQ(copied->m_Channels.m_SourceMap[i], wrapped->m_Channels.m_SourceMap[i]) << i;
    EXPECT_EQ(copied->m_VectorParams.size(), wrapped->m_VectorParams.size());
    EXPECT_EQ(copied->m_MatrixParams.size(), wrapped->m_MatrixParams.size());
    EXPECT_EQ(copied->m_TextureParams.size(), wrapped->m_TextureParams.size());
    EXPECT_EQ(copied->m_BufferParams.size(), wrapped->m_BufferParams.size());
    EXPECT_EQ(copied->m_ConstantBuffers.size(), wrapped->m_ConstantBuffers.size());
    EXPECT_EQ(copied->m_ConstantBufferBindings.size(), wrapped->m_ConstantBufferBindings.size());
}

TEST(GpuProgramBlob, LengthsNearTheWordLimitDoNotWrapTheBoundsCheck)
{
    // Rounding up to four in 32 bits would turn 0xFFFFFFFD + 3 into 0, and 0x80000000 is negative
    // as a signed int. Either could slip past a simple comparison with the bytes left.
    for (uint32_t length : {0xFFFFFFFFu, 0xFFFFFFFDu, 0x80000000u})
    {
        RecordWriter keyword;
        keyword.Header(4).Word(1).Word(length).Word(0);
        EXPECT_EQ(nullptr, Load(keyword.bytes)) << length;
        RecordWriter code;
        code.Header(4).Word(0).Word(length).Word(0).Word(0);
        EXPECT_EQ(nullptr, Load(code.bytes)) << length;
    }
    // Counts far above what the bytes can hold end at the first missing item.
    RecordWriter keywordCount;
    // The first keyword is whole. The second has no length word left, so the load ends there, long
    // before the count is used up.
    keywordCount.Header(4).Word(0xFFFFFFFF).String("A");
    EXPECT_EQ(nullptr, Load(keywordCount.bytes));
}

TEST(GpuProgramBlob, ValuesOutsideTheRuntimeTablesAbandonTheRecord)
{
    struct Case
    {
        const char* what;
        RecordFields fields;
        bool loads;
    };
    // Changes one field of an otherwise valid record. Many of the cases below pair the last
    // accepted value with the first refused one, such as source 7 and 8 or target 27 and 28.
    auto with = [](auto set) {
        RecordFields f;
        set(f);
        return f;
    };
    const Case cases[] = {
        {"last source channel", with([](RecordFields& f) { f.source = 7; }), true},
        {"source channel 8", with([](RecordFields& f) { f.source = 8; }), false},
        {"negative source channel", with([](RecordFields& f) { f.source = 0xFFFFFFFF; }), false},
        {"last target", with([](RecordFields& f) { f.target = 27; }), true},
        {"unbound target", with([](RecordFields& f) { f.target = 0xFFFFFFFF; }), true},
        {"target 28", with([](RecordFields& f) { f.target = 28; }), false},
        {"target -2", with([](RecordFields& f) { f.target = 0xFFFFFFFE; }), false},
        {"vector of 1", with([](RecordFields& f) { f.vectorCols = 1; }), true},
        {"vector of 4", with([](RecordFields& f) { f.vectorCols = 4; }), true},
        {"vector of 0", with([](RecordFields& f) { f.vectorCols = 0; }), false},
        {"vector of 5", with([](RecordFields& f) { f.vectorCols = 5; }), false},
        {"matrix of 1 row", with([](RecordFields& f) { f.matrixRows = 1; }), true},
        {"matrix of 0 rows", with([](RecordFields& f) { f.matrixRows = 0; }), false},
        {"matrix of 5 rows", with([](RecordFields& f) { f.matrixRows = 5; }), false},
        {"texture of any dimension", with([](RecordFields& f) { f.textureExtra = 0x00000105; }), true},
        {"texture dimension 6", with([](RecordFields& f) { f.textureExtra = 0x00000106; }), false},
        {"texture dimension 255", with([](RecordFields& f) { f.textureExtra = 0xFFFFFFFF; }), false},
        {"last buffer binding", with([](RecordFields& f) { f.bufferIndex = 31; }), true},
        {"buffer binding 32", with([](RecordFields& f) { f.bufferIndex = 32; }), false},
        {"buffer binding 2^30", with([](RecordFields& f) { f.bufferIndex = 1u << 30; }), false},
        {"negative buffer binding", with([](RecordFields& f) { f.bufferIndex = 0xFFFFFFFF; }), false},
    };
    for (const Case& c : cases)
    {
        SubProgramPtr sub = Load(FullRecord(c.fields));
        EXPECT_EQ(c.loads, sub != nullptr) << c.what;
    }
}

TEST(GpuProgramBlob, KeywordsStayRegisteredWhenTheRecordIsAbandoned)
{
    RecordWriter w;
    w.Header(4).Word(2).String("BLOB_ABANDONED_KW").Word(3);  // second keyword cut short
    // The keyword must be new to the process at this point, since one registered earlier would
    // leave the count unchanged.
    const int before = keywords::GetKeywordCount();
    EXPECT_EQ(nullptr, Load(w.bytes));
    EXPECT_EQ(before + 1, keywords::GetKeywordCount());
    // Creating it again finds the entry that the abandoned load left behind and adds nothing.
    keywords::Create("BLOB_ABANDONED_KW");
    EXPECT_EQ(before + 1, keywords::GetKeywordCount());
}
TEST(GpuProgramBlob, TheToolsWriterMakesRecordsTheReaderTakesWhole)
{
    const std::string code = "#version 300 es\n#define X\nvoid main() {}";
    const std::vector<unsigned char> record = WriteGpuProgramRecord(4, {"WRITER_KW_A", "ABCDE"}, code);
    EXPECT_EQ(0u, record.size() % 4);
    SubProgramPtr sub = Load(record);
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(4, sub->m_GpuProgramType);
    EXPECT_TRUE(sub->m_KeywordSet.IsEnabled(keywords::Create("WRITER_KW_A")));
    EXPECT_TRUE(sub->m_KeywordSet.IsEnabled(keywords::Create("ABCDE")));
    EXPECT_EQ(2, sub->m_KeywordSet.CountEnabled());
    EXPECT_EQ(code, std::string(sub->m_Code.data(), sub->m_Code.data() + sub->m_Code.size()));
    EXPECT_EQ(0u, sub->m_Channels.m_TargetMask);
    EXPECT_TRUE(sub->m_VectorParams.empty() && sub->m_TextureParams.empty() && sub->m_ConstantBuffers.empty());
    // An empty program (the fragment records of the build tool) is a whole record too.
    const std::vector<unsigned char> empty = WriteGpuProgramRecord(4, {}, "");
    // Five header words, the keyword count, the code length, the channel bits and three more
    // counts make 11 words, 44 bytes.
    EXPECT_EQ(11u * 4u, empty.size());
    EXPECT_NE(nullptr, Load(empty));
    // The reader accepts bytes after a record, so a writer that added too many would pass the
    // checks above. Refusing each shorter prefix shows that the record really extends to the last
    // byte written.
    for (size_t n = 0; n < record.size(); ++n)
        EXPECT_EQ(nullptr, SubProgramPtr(LoadGpuProgramFromData(record.data(), record.data() + n))) << n;
}
} // namespace
