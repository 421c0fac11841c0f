// The desktop's output volume as one word: the low 16 bits are the left
// channel, the high 16 bits the right, 0 silence and 0xFFFF full level.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

class SystemVolume {
public:
    virtual ~SystemVolume() = default;

    // The current level, or nothing when it cannot be read now. Must not
    // block the GUI thread for long.
    virtual std::optional<std::uint32_t> Read() = 0;

    // Sets the level; failures are not reported.
    virtual void Write(std::uint32_t word) = 0;
};

// For a desktop without a sound server: nothing can be read, writes vanish.
class NoSystemVolume : public SystemVolume {
public:
    std::optional<std::uint32_t> Read() override { return std::nullopt; }
    void Write(std::uint32_t) override {}
};

// The volume the program uses; created on first use.
SystemVolume &CurrentSystemVolume();

// Tests put a fake in place; nullptr restores the default. Returns the
// previous one.
std::unique_ptr<SystemVolume> SetSystemVolume(std::unique_ptr<SystemVolume> volume);
