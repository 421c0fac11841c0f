// The desktop's default output as the system volume, through PulseAudio
// (PipeWire desktops serve the same protocol). A client thread of its own
// keeps the connection, follows the default sink through the server's change
// events and keeps a copy of its volume, so Read and Write never wait for the
// server. Without a server Read gives nothing and writes are dropped; the
// client tries again, with growing pauses, until a server answers.
#pragma once

#include "sound/SystemVolume.h"

#include <memory>
#include <string>

class PulseSystemVolume : public SystemVolume {
public:
    // server: a PulseAudio server address; empty for the desktop's own.
    explicit PulseSystemVolume(std::string server = {});
    ~PulseSystemVolume() override;

    PulseSystemVolume(const PulseSystemVolume &) = delete;
    PulseSystemVolume &operator=(const PulseSystemVolume &) = delete;

    // The copy of the default sink's volume; nothing while not connected or
    // before the server has told it.
    std::optional<std::uint32_t> Read() override;

    // Takes effect in the copy at once and reaches the server shortly after.
    void Write(std::uint32_t word) override;

private:
    class Client;
    std::unique_ptr<Client> client_;
};
