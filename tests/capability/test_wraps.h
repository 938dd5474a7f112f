// What the capability tests put between the library and two of its
// neighbours: the booster stream (recorded, never sent) and the parameter
// writes (passed through unless a key is made to fail).
#ifndef CAPABILITY_TEST_WRAPS_H
#define CAPABILITY_TEST_WRAPS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace captest {

struct StreamRecord {
    uint16_t type = 0;
    int32_t len = 0;
    std::vector<uint8_t> value; // len bytes, when len > 0 and a value was given
    int32_t Int() const;        // the first four bytes as int32, 0 when shorter
};

std::vector<StreamRecord> Streams();
size_t StreamCount();
// Waits for the `count`-th record (1 = the first) of that type.
std::optional<StreamRecord> WaitStream(uint16_t type, size_t count = 1);

// property_set of `key` answers -1 and stores nothing while set; an empty key ends it.
void FailPropertySet(const std::string &key);
// Writes refused so far.
size_t RefusedPropertySets();

} // namespace captest

#endif
