#pragma once

#include <vector>

class Object;

// Objects made for one build; destroyed when the build ends, whatever happened. Game objects
// take their components with them; the rest go one by one, newest first. Main thread.
class MadeObjects
{
public:
    MadeObjects() = default;
    MadeObjects(const MadeObjects&) = delete;
    MadeObjects& operator=(const MadeObjects&) = delete;
    ~MadeObjects();

    void Add(Object& object);

private:
    std::vector<int> m_Objects;
};
