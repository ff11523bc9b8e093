#include "environment.hpp"

#include <cstdlib>

namespace testhost {

#ifdef _WIN32
// The C runtime's copy and the process's own both change, whichever of them
// the plug-in reads.
void SetEnvironment(const char* name, const std::string& value) {
    _putenv_s(name, value.c_str());
}
void UnsetEnvironment(const char* name) {
    _putenv_s(name, "");
}
#else
void SetEnvironment(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 1);
}
void UnsetEnvironment(const char* name) {
    unsetenv(name);
}
#endif

} // namespace testhost
