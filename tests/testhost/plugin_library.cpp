#include "plugin_library.hpp"

#include "loaded_library.hpp"

#include <stdexcept>
#include <string>

namespace testhost {
namespace {

template <typename Fn> Fn Resolve(void* handle, const char* name) {
    void* symbol = ExportOf(handle, name);
    if (!symbol) {
        throw std::runtime_error(std::string("plug-in lacks ") + name);
    }
    return reinterpret_cast<Fn>(symbol);
}

PluginLibrary Load() {
    // Kept loaded for the whole run, so that leak reports can still name the
    // plug-in's code.
    void* handle = LoadLibraryAt(KEYWORD_PLUGIN_PATH);
    return PluginLibrary{
        Resolve<KW_PLUGTYPE_FN>(handle, "PLUGTYPE"),
        Resolve<KW_PLUGPROCESS_FN>(handle, "PLUGPROCESS"),
        Resolve<KW_PLUGDESTROY_FN>(handle, "PLUGDESTROY"),
        Resolve<KW_PLUGUNIQUE_FN>(handle, "PLUGUNIQUE"),
        Resolve<KW_PLUGDATA_FN>(handle, "PLUGDATA"),
        Resolve<KW_PLUGDLLSIZE_FN>(handle, "PLUGDLLSIZE"),
        Resolve<KW_PLUGNEXTDLL_FN>(handle, "PLUGNEXTDLL"),
        Resolve<KW_PLUGDLLVERIFY_FN>(handle, "PLUGDLLVERIFY"),
        Resolve<KW_PLUGCOMMAND_FN>(handle, "PLUGCOMMAND"),
        handle,
    };
}

} // namespace

const PluginLibrary& PluginLibrary::Get() {
    static const PluginLibrary library = Load();
    return library;
}

void* PluginLibrary::Symbol(const char* name) const {
    return ExportOf(handle, name);
}

} // namespace testhost
