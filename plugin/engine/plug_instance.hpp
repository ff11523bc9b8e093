#pragma once
// Everything one caller's instance knows. The plug-in keeps no other state
// between calls: the host keeps the record's address under the caller's
// handle, so many callers' instances live side by side.

#include "base/host_handle.hpp"
#include "engine/host_records.hpp"
#include "engine/id_list.hpp"
#include "engine/plug_state.hpp"
#include "engine/query_ledger.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace keyword {

struct TPlugInstance {
    int16_t State = psIdle;
    uint8_t Waiting = 0; // 1: PLUGPROCESS does nothing until an answer or a command
    TQueryLedger Queries;
    std::string SystemName;
    std::string LogFileName;
    std::string SearchText; // upper-cased, at most 100 characters
    std::string BoardDLFlag;
    std::array<uint8_t, 4> PackageReported{};

    TIdWalk Confs; // ConfIds, ConfCount, ConfIndex
    std::vector<int32_t> SelIds;
    uint8_t AllConfs = 0;
    TConfRecord Conf;
    uint8_t ConfReported = 0;
    TIdWalk Libs; // LibIds, LibCount, LibIndex
    TLibRecord Lib;
    uint8_t LibReported = 0;
    TIdWalk Files; // FileIds, FileCount, FileIndex
    TFileRecord FileRec;
    bool FileMatches = false; // FileRec, with the description delivered beside it, matches
    TFileRecord ShowRec;
    std::string ShowDesc;

    uint16_t SearchType = 0;
    int32_t NewSince = 0;
    std::string CdDrives;
    int32_t ShowFileId = 0;
    int32_t ShowHostValue = 0;
    int32_t FoundCount = 0;
    int32_t NewDays = 0;

    int32_t TaggedFileId = 0;
    int32_t NotDownloaded = 0;
    int32_t CachedDownloads = 0;
    int32_t CachedDlBytes = 0;
    int32_t CachedByteAllowance = 0;
    int32_t CachedCredit = 0;
};

// The record the host keeps for a handle, or none for a handle it does not
// know.
TPlugInstance* FindInstance(THostHandle h);

} // namespace keyword
