#pragma once
// A small board in memory that answers the plug-in's queries in the byte
// layouts of the boundary.

#include "test_host.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace testhost {

struct BoardConf {
    int32_t id;
    std::string name;
    std::string accessFlag;
};

struct BoardLib {
    int32_t id;
    int32_t confId;
    std::string description;
    std::string path;
    std::string dlFlag;
};

struct BoardFile {
    int32_t id;
    int32_t libId;
    std::string name;
    std::string title;
    std::string description;
    int32_t size = 1000;
    int32_t ulDate = 0;
    int32_t fileDate = 0;
    int32_t price = 0;
    uint8_t free = 0;
    int16_t dlCount = 0;
};

using Answer = std::optional<std::vector<uint8_t>>;

struct FixtureBoard {
    std::vector<BoardConf> confs;
    std::vector<BoardLib> libs;
    std::vector<BoardFile> files;
    std::optional<std::string> dlFlag = std::string();
    // Rows the board still lists but whose records it no longer delivers.
    std::set<int32_t> lost;

    // The answer to a query as the plug-in makes it, or no data.
    Answer AnswerTo(const Query& query) const;
};

std::vector<uint8_t> IdListBlock(const std::vector<int32_t>& ids);
std::vector<uint8_t> ConfBlock(const BoardConf& conf);
std::vector<uint8_t> LibBlock(const BoardLib& lib);
std::vector<uint8_t> FileBlock(const BoardFile& file);

} // namespace testhost
