#pragma once

#include "Runtime/GameCode/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/CacheWriterBase.h"

// Lets a CachedWriter write into an instantiation's block writer (which keeps its state in
// separate 256-byte blocks). Read the result back with
// MemoryCacherReadBlocks(writer.GetBlocks(), writer.GetFileLength(), writer.GetCacheSize()).
// Holds a reference: the block writer must outlive the sink.
class BlockMemoryCacheWriterSink : public CacheWriterBase
{
public:
    explicit BlockMemoryCacheWriterSink(BlockMemoryCacheWriter& writer) : m_Writer(writer) {}

    bool CompleteWriting(size_t length) override { return m_Writer.CompleteWriting(length); }
    void LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos) override { m_Writer.LockCacheBlock(block, startPos, endPos); }
    void UnlockCacheBlock(int block) override { m_Writer.UnlockCacheBlock(block); }
    int GetCacheSize() const override { return m_Writer.GetCacheSize(); }
    std::string GetPathName() const override { return m_Writer.GetPathName(); }
    size_t GetFileLength() const override { return m_Writer.GetFileLength(); }

private:
    BlockMemoryCacheWriter& m_Writer;
};
