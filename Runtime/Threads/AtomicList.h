#pragma once

#include <emmintrin.h>

#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicTaggedWord.h"

// A lock-free list head whose tag is a version number that the owner changes on purpose (the
// job system keeps a group's job list and its version here). Unlike AtomicStack, adding does
// not change the tag, and every operation states which tag it expects.
class AtomicList
{
public:
    AtomicList() : m_Word{nullptr, 0} {}
    AtomicList(const AtomicList&) = delete;
    AtomicList& operator=(const AtomicList&) = delete;

    void Init() { Reset(nullptr, 0); }

    uint64_t Tag() const { return atomic_tagged_word::LoadTag(&m_Word); }
    AtomicNode* Peek() const { return atomic_tagged_word::LoadNode(&m_Word); }

    // The head, with the tag it was read with in `tag`. The tag is read before and after the
    // head, so the pair is one that the word held (tags set by the owner do not go back).
    AtomicNode* Load(uint64_t& tag) const
    {
        for (;;)
        {
            uint64_t before = atomic_tagged_word::LoadTag(&m_Word);
            AtomicNode* node = atomic_tagged_word::LoadNode(&m_Word);
            uint64_t after = atomic_tagged_word::LoadTag(&m_Word);
            if (before == after)
            {
                tag = after;
                return node;
            }
        }
    }

    // Prepends the chain first..last while the tag is still `tag` (the tag is kept). False,
    // and the list unchanged, as soon as the tag differs.
    bool Add(AtomicNode* first, AtomicNode* last, uint64_t tag)
    {
        AtomicTaggedWord current = atomic_tagged_word::Load(&m_Word);
        while (current.tag == tag)
        {
            last->SetNext(current.node);
            if (atomic_tagged_word::CompareAndSwap(&m_Word, current, AtomicTaggedWord{first, tag}))
                return true;
        }
        return false;
    }

    // Replaces the word by (null, tag) and returns the head it held.
    AtomicNode* Touch(uint64_t tag)
    {
        return atomic_tagged_word::Exchange(&m_Word, AtomicTaggedWord{nullptr, tag}).node;
    }

    void Reset(AtomicNode* node, uint64_t tag) { atomic_tagged_word::Exchange(&m_Word, AtomicTaggedWord{node, tag}); }

    // (node, tag) -> (null, tag + 1): node on success, null when the head or tag differ.
    AtomicNode* Clear(AtomicNode* node, uint64_t tag)
    {
        AtomicTaggedWord expected{node, tag};
        if (atomic_tagged_word::CompareAndSwap(&m_Word, expected, AtomicTaggedWord{nullptr, tag + 1}))
            return node;
        return nullptr;
    }

    // The processor's spin-wait hint.
    static void Relax() { _mm_pause(); }

private:
    AtomicTaggedWord m_Word;
};
