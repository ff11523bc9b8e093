#pragma once
// The real plug-in library, loaded at run time the way a board loads it.

#include <keyword/keyword.h>

namespace testhost {

struct PluginLibrary {
    // Loads the library built beside the tests once per process.
    static const PluginLibrary& Get();

    KW_PLUGTYPE_FN type;
    KW_PLUGPROCESS_FN process;
    KW_PLUGDESTROY_FN destroy;
    KW_PLUGUNIQUE_FN unique;
    KW_PLUGDATA_FN data;
    KW_PLUGDLLSIZE_FN dllSize;
    KW_PLUGNEXTDLL_FN nextDll;
    KW_PLUGDLLVERIFY_FN dllVerify;
    KW_PLUGCOMMAND_FN command;
    void* handle;

    // Any export by name, for the entry points that do nothing.
    void* Symbol(const char* name) const;
};

} // namespace testhost
