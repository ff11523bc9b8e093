/*
 * Offers the engine everything it asks of the host: keeping the instance, filing requests,
 * querying tables, and reading account values, texts and dates. Apart from StartOfDay, each
 * function needs the caller's handle. Texts come back as std::string, so callers have no buffers
 * to size or free.
 */
#pragma once
// The board host's service library, one function per service, named by its
// role; the ordinal stands beside each. Nothing else in the plug-in calls the
// host directly.

#include "base/host_handle.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keyword {

// Declared only, as a reference parameter needs no full type; code that builds a request must
// include the record codec itself.
class RequestRecord;

namespace host {

void KeepInstance(THostHandle h, void* instance);              // 304
void* KeptInstance(THostHandle h);                             // 303
void FileRequest(THostHandle h, const RequestRecord& request); // 305
void QueryTable(THostHandle h, const char* table, const char* fields,
                const char* filter);                     // 255
void BeginData(THostHandle h);                           // 239
void EndData(THostHandle h);                             // 240
bool MeetsTerm(THostHandle h, std::string_view term);    // 178
// Texts are cut at a fixed length: 255 characters here, 20 for HostText, 256 for StartParameter
// and 100 for each of the two names.
std::string SystemName(THostHandle h);                   // 280
std::string HostText(THostHandle h);                     // 281
std::string StartParameter(THostHandle h);               // 234
std::string FirstName(THostHandle h);                    // 154
std::string SecondName(THostHandle h);                   // 156
uint16_t FilesUploaded(THostHandle h);                   // 141
uint16_t FilesDownloaded(THostHandle h);                 // 142
uint16_t FilesRatio(THostHandle h);                      // 148
uint16_t BytesRatio(THostHandle h);                      // 147
int32_t BytesUploaded(THostHandle h);                    // 124
int32_t BytesDownloaded(THostHandle h);                  // 125
// KW_NO_LIMIT from this one sends HostAccount::ByteAllowance on to the second, and from there to
// the third.
int32_t ByteAllowanceFirst(THostHandle h);               // 129
int32_t ByteAllowanceSecond(THostHandle h);              // 130
int32_t ByteAllowanceThird(THostHandle h);               // 131
int32_t Credit(THostHandle h);                           // 126
// On the same scale as Now: the conference listing subtracts the two and divides by
// KW_MINUTES_PER_DAY to get days.
int32_t LastCall(THostHandle h);                         // 128
int32_t Now(THostHandle h);                              // ALDATETIMENOW
int32_t StartOfDay(int32_t when);                        // 57, then 58
std::string DateTextForLog(THostHandle h, int32_t when); // 61, 50 characters
std::string DateText(THostHandle h, int32_t when);       // 63, 20 characters
std::string TimeTextForLog(THostHandle h, int32_t when); // 65, 50 characters
std::string TimeText(THostHandle h, int32_t when);       // 65, 20 characters
std::string MoneyText(THostHandle h, int32_t amount);    // 59
void TakeForDownload(THostHandle h, int32_t fileId);     // 291
void ForwardFile(THostHandle h, int32_t fileId);         // 294

} // namespace host
} // namespace keyword
