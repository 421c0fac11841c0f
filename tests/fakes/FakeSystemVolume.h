// A system volume for tests: holds one volume word like a device would,
// records every write, and can be told to fail reads or refuse writes.
#pragma once

#include "sound/SystemVolume.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace fake {

class FakeSystemVolume : public SystemVolume {
public:
    // The device's level: low 16 bits left, high 16 bits right.
    std::uint32_t word = 0;
    bool failReads = false;
    bool refuseWrites = false; // the write is recorded, the level stays

    std::vector<std::uint32_t> writes;
    int reads = 0;

    std::optional<std::uint32_t> Read() override
    {
        ++reads;
        if (failReads)
            return std::nullopt;
        return word;
    }

    void Write(std::uint32_t newWord) override
    {
        writes.push_back(newWord);
        if (!refuseWrites)
            word = newWord;
    }
};

} // namespace fake
