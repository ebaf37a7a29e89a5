#include "Runtime/Geometry/AtlasPackingNode.h"

#include <cmath>

namespace AtlasPacking
{
void Node::Reset()
{
    delete first;
    delete second;
    first = second = nullptr;
    taken = false;
}

Node* Node::Insert(float w, float h, float padding, bool alignToBlocks)
{
    // A negative padding would make every split as large as its leaf: the chain never ends.
    if (!(padding > 0.0f))
        padding = 0.0f;
    if (!IsLeaf())
    {
        if (Node* placed = first->Insert(w, h, padding, alignToBlocks))
            return placed;
        return second->Insert(w, h, padding, alignToBlocks);
    }
    // A leaf splits into two fresh leaves and the rectangle goes on into the first: a loop over
    // the chain of first children, never deeper than two splits.
    Node* leaf = this;
    for (;;)
    {
        if (leaf->taken)
            return nullptr;
        if (leaf->width - padding + 0.5f < w || leaf->height - padding + 0.5f < h)
            return nullptr;
        const float dw = leaf->width - w, dh = leaf->height - h;
        if (dw <= 2.0f * padding && dh <= 2.0f * padding)
        {
            leaf->taken = true;
            return leaf;
        }
        if (alignToBlocks && dw < 4.0f && dh < 4.0f)
        {
            leaf->taken = true;
            return leaf;
        }
        int split = static_cast<int>(dw > dh ? w + padding : h + padding);
        if (alignToBlocks)
            split = (split + 3) & ~3;
        const float s = static_cast<float>(split);
        if (dw > dh)
        {
            leaf->first = new Node(leaf->x, leaf->y, w + padding, leaf->height);
            leaf->second = new Node(leaf->x + s, leaf->y, leaf->width - s, leaf->height);
        }
        else
        {
            leaf->first = new Node(leaf->x, leaf->y, leaf->width, h + padding);
            leaf->second = new Node(leaf->x, leaf->y + s, leaf->width, leaf->height - s);
        }
        leaf = leaf->first;
    }
}
}
