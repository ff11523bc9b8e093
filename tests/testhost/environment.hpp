#pragma once
// Setting the environment that the plug-in reads (VELMORA_PROFILE_DIR), the
// same way on every platform.

#include <string>

namespace testhost {

void SetEnvironment(const char* name, const std::string& value);
void UnsetEnvironment(const char* name);

} // namespace testhost
