#pragma once

// One node of the binary-tree rectangle packer that builds texture atlases: a leaf is a free
// rectangle (or, when taken, a placed one); an inner node has exactly two children that split
// its rectangle. Children are owned by their parent. One packing call on one thread.
namespace AtlasPacking
{
class Node
{
public:
    Node() = default;
    Node(float inX, float inY, float inWidth, float inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}
    ~Node() { Reset(); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // The leaf now holding a width x height rectangle (plus padding), or null when none fits.
    // Half a pixel of tolerance; with alignToBlocks splits fall on multiples of 4 pixels.
    Node* Insert(float insertWidth, float insertHeight, float padding, bool alignToBlocks);
    // Destroys both children and clears the taken flag; the rectangle stays.
    void Reset();

    bool IsLeaf() const { return first == nullptr; }

    Node* first = nullptr;
    Node* second = nullptr;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool taken = false;
};
}
