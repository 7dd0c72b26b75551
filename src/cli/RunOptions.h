// The command line of tarnek-run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnek::cli {

struct RegisterSetting {
    std::string name;  // A B C D E H L F SP PC
    std::uint16_t value;
};
struct MemorySetting {
    std::uint16_t address;
    std::vector<std::uint8_t> bytes;
};
struct PortSetting {
    std::uint8_t port;
    std::uint8_t value;
};
struct DumpRequest {
    std::uint16_t start;
    std::uint32_t count;
};

struct RunOptions {
    std::optional<std::uint16_t> start;
    std::vector<RegisterSetting> registers;
    std::vector<MemorySetting> memory;
    std::vector<PortSetting> ports;
    std::uint64_t maxSteps = 1000000;
    std::vector<DumpRequest> dumps;
    bool showPorts = false;
    bool trace = false;
    bool help = false;
    std::string file;
};

extern const char* const kUsage;

// The parsed options, or the reason they were refused.
struct ParsedOptions {
    std::optional<RunOptions> options;
    std::string error;
};
ParsedOptions ParseRunOptions(const std::vector<std::string>& args);

}  // namespace tarnek::cli
