#pragma once

#include <cstddef>

// Intrusive, circular, doubly linked lists. The node lives inside the object it links (a
// behaviour holds one node per update list it can join), so linking and unlinking never
// allocate and cost a constant number of pointer writes.
//
// `ListElement` is the bare link pair; a list's head is one, linked to itself while the list is
// empty. A node that belongs to no list has null links. `ListNode<T>` adds the owner pointer.
// `List<Node>` is the head with the usual operations; `SafeIterator` runs a list so that the
// visited entries may unlink or relink themselves and others while the run goes on.
//
// None of this is thread-safe: a list and its nodes belong to one thread (the main thread for
// every list of the object model).
class ListElement
{
public:
    ListElement() : m_Prev(nullptr), m_Next(nullptr) {}
    // A node is not copyable: a copy would claim a place in the list that the original holds.
    ListElement(const ListElement&) : m_Prev(nullptr), m_Next(nullptr) {}
    ListElement& operator=(const ListElement&) { return *this; }
    ~ListElement() { RemoveFromList(); }

    bool IsInList() const { return m_Prev != nullptr; }

    // Unlinks the element from whatever list holds it and clears its links; nothing when it is
    // in none. Returns whether it was linked.
    bool RemoveFromList()
    {
        if (!IsInList())
            return false;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
        return true;
    }

    // Links the element before `position` (unlinking it first from any list it is in).
    void InsertInList(ListElement* position)
    {
        if (position == this)
            return;
        RemoveFromList();
        m_Prev = position->m_Prev;
        m_Next = position;
        m_Prev->m_Next = this;
        position->m_Prev = this;
    }

    ListElement* GetPrev() const { return m_Prev; }
    ListElement* GetNext() const { return m_Next; }

private:
    template<class Node> friend class List;

    ListElement* m_Prev;
    ListElement* m_Next;
};

template<class T>
class ListNode : public ListElement
{
public:
    explicit ListNode(T* data = nullptr) : m_Data(data) {}

    T* GetData() const { return m_Data; }
    void SetData(T* data) { m_Data = data; }
    T& operator*() const { return *m_Data; }
    T* operator->() const { return m_Data; }

    ListNode* GetNextNode() const { return static_cast<ListNode*>(GetNext()); }
    ListNode* GetPrevNode() const { return static_cast<ListNode*>(GetPrev()); }

private:
    T* m_Data;
};

// Circular list over the head element `m_Root`. `Node` is the node type (e.g.
// ListNode<Behaviour>). The list does not own its nodes; destroying a list unlinks what it still
// holds, so the nodes are left with null links rather than pointing at a dead head.
template<class Node>
class List
{
public:
    class iterator
    {
    public:
        explicit iterator(ListElement* element = nullptr) : m_Element(element) {}
        Node& operator*() const { return static_cast<Node&>(*m_Element); }
        Node* operator->() const { return static_cast<Node*>(m_Element); }
        iterator& operator++() { m_Element = m_Element->GetNext(); return *this; }
        iterator& operator--() { m_Element = m_Element->GetPrev(); return *this; }
        bool operator==(const iterator& other) const { return m_Element == other.m_Element; }
        bool operator!=(const iterator& other) const { return m_Element != other.m_Element; }
        ListElement* GetElement() const { return m_Element; }

    private:
        ListElement* m_Element;
    };

    List() { m_Root.m_Prev = &m_Root; m_Root.m_Next = &m_Root; }
    ~List() { clear(); m_Root.m_Prev = nullptr; m_Root.m_Next = nullptr; }

    List(const List&) = delete;
    List& operator=(const List&) = delete;

    iterator begin() { return iterator(m_Root.m_Next); }
    iterator end() { return iterator(&m_Root); }

    bool empty() const { return m_Root.m_Next == &m_Root; }
    Node& front() { return static_cast<Node&>(*m_Root.m_Next); }
    Node& back() { return static_cast<Node&>(*m_Root.m_Prev); }

    // Counts by walking: lists are used for their O(1) linking, not for their length.
    size_t size_slow() const
    {
        size_t count = 0;
        for (const ListElement* e = m_Root.m_Next; e != &m_Root; e = e->m_Next)
            ++count;
        return count;
    }

    void push_back(Node& node) { node.InsertInList(&m_Root); }
    void push_front(Node& node) { node.InsertInList(m_Root.m_Next); }
    void insert(iterator position, Node& node) { node.InsertInList(position.GetElement()); }
    static void erase(Node& node) { node.RemoveFromList(); }

    // Unlinks every node (each is left with null links).
    void clear()
    {
        while (!empty())
            m_Root.m_Next->RemoveFromList();
    }

    // Moves every node of `other`, in order, to the end of this list; `other` becomes empty.
    void append(List& other)
    {
        if (other.empty() || &other == this)
            return;
        ListElement* first = other.m_Root.m_Next;
        ListElement* last = other.m_Root.m_Prev;
        other.m_Root.m_Next = &other.m_Root;
        other.m_Root.m_Prev = &other.m_Root;

        ListElement* tail = m_Root.m_Prev;
        tail->m_Next = first;
        first->m_Prev = tail;
        last->m_Next = &m_Root;
        m_Root.m_Prev = last;
    }

    // Exchanges the contents of the two lists.
    void swap(List& other)
    {
        if (&other == this)
            return;
        List temp;
        temp.append(*this);
        append(other);
        other.append(temp);
    }

    // True when `node` is linked into this list (walks it: diagnostics and tests).
    bool contains(const Node& node) const
    {
        for (const ListElement* e = m_Root.m_Next; e != &m_Root; e = e->m_Next)
            if (e == &node)
                return true;
        return false;
    }

private:
    ListElement m_Root;
};

// Runs a list so that the entries may change lists freely while they are visited:
//  - the constructor moves every node, in order, into the iterator's own list, leaving `list`
//    empty;
//  - each Next() takes the first waiting node, moves it back to the end of `list` and returns it.
// A node unlinked (or moved elsewhere) while it waits is thus never returned; the node just
// returned may unlink itself. Nodes added to `list` during the run land behind the ones already
// returned and are not visited by this run. When the iterator ends early, its destructor hands
// the waiting nodes back to the end of `list` in order.
template<class Node>
class SafeIterator
{
public:
    explicit SafeIterator(List<Node>& list) : m_SourceList(list), m_CurrentNode(nullptr)
    {
        m_ExecuteList.append(list);
    }

    ~SafeIterator() { m_SourceList.append(m_ExecuteList); }

    SafeIterator(const SafeIterator&) = delete;
    SafeIterator& operator=(const SafeIterator&) = delete;

    // The next node to visit, or null when the run is over.
    Node* Next()
    {
        if (m_ExecuteList.empty())
        {
            m_CurrentNode = nullptr;
            return nullptr;
        }
        m_CurrentNode = &m_ExecuteList.front();
        m_SourceList.push_back(*m_CurrentNode);
        return m_CurrentNode;
    }

    Node* GetCurrentNode() const { return m_CurrentNode; }

private:
    List<Node>& m_SourceList;
    List<Node> m_ExecuteList;
    Node* m_CurrentNode;
};
