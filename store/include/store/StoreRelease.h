#pragma once
// The windows that show a store hear when it is deleted (a company switch deletes the company's
// stores), so that none of them touches it afterwards, not even one whose handler still runs.

namespace QuorvelUniDLL {

class QuorvelDw;

using DwReleaseObserver = void (*)(const QuorvelDw* store);
// The observer every store's destructor calls first; nullptr for none.
void SetDwReleaseObserver(DwReleaseObserver observer);

// While one exists, a store destroyed is built again at once in the same place (read again): the
// observer is not called, the windows over it stay with it (GUI thread).
class DwRebuiltInPlace {
public:
    DwRebuiltInPlace();
    ~DwRebuiltInPlace();
    DwRebuiltInPlace(const DwRebuiltInPlace&) = delete;
    DwRebuiltInPlace& operator=(const DwRebuiltInPlace&) = delete;
};

} // namespace QuorvelUniDLL
