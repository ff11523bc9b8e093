#pragma once
// Creating and ending instances, and the package's identity.

#include "base/host_handle.hpp"

#include <cstdint>

namespace keyword {

int16_t CreateInstance(THostHandle h, char* name14);
void DestroyInstance(THostHandle h);
int16_t NextPackageFile(THostHandle h, char* buf1, char* buf2);
int16_t VerifyIdentity(char* maker, char* description, char* stamp, char* product);
int16_t WriteUniqueMessage(char* text);

inline constexpr int32_t kPackageSize = 350896;

} // namespace keyword
