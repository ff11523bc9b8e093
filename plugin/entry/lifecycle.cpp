/*
 * Allocates an instance, hands it to the host to keep, and finds it again by its handle to list
 * the package's files or to delete it. Creation has to come first, since the file listing gives 0
 * without an instance. The identity check and the already-loaded message work on the caller's
 * buffers alone.
 */
#include "entry/lifecycle.hpp"

#include "base/plugin_settings.hpp"
#include "base/services.hpp"
#include "engine/plug_instance.hpp"

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

namespace keyword {
namespace {

constexpr std::array<const char*, 4> kPackageFiles = {"VEZOVAR.DLL", "VEZOVAR.HLP", "LORIMAX.EXE",
                                                      "LORIMAX.HLP"};

struct IdentityText {
    const char* expected;
    const char* answer;
};
// The order follows VerifyIdentity's arguments. Only the stamp's two texts differ: it is compared
// with the long form but answered with "V2.0".
constexpr std::array<IdentityText, 4> kIdentity = {{
    {"Velmora Media", "Velmora Media"},
    {"Keyword Quarrix User Plug-In", "Keyword Quarrix User Plug-In"},
    {"04/07/96 @ 20:19 V2.0", "V2.0"},
    {"File Keyword Quarrix", "File Keyword Quarrix"},
}};

void CopyText(char* buffer, const char* text) {
    // A null buffer is skipped; any other must have room for the text and its closing zero.
    if (buffer) {
        std::memcpy(buffer, text, std::strlen(text) + 1);
    }
}

} // namespace

int16_t CreateInstance(THostHandle h, char* name14) {
    if (name14) {
        // The 11 characters of "VEZOVAR.DLL" go into 14 zeroed bytes, which leaves three zeros to
        // end the name.
        std::memset(name14, 0, 14);
        std::memcpy(name14, kPackageFiles[0], std::strlen(kPackageFiles[0]));
    }
    auto instance = std::make_unique<TPlugInstance>();
    instance->State = psStart;
    // The pointer is released only after this call, so that the instance is still freed should the
    // call throw.
    host::KeepInstance(h, instance.get());
    TPlugInstance* in = instance.release(); // the host keeps it until PLUGDESTROY
    in->SystemName = host::SystemName(h);
    PluginSettings settings = ReadPluginSettings();
    in->CdDrives = settings.cdDrives;
    in->LogFileName = settings.logFileName;
    return 3;
}

void DestroyInstance(THostHandle h) {
    delete FindInstance(h);
}

int16_t NextPackageFile(THostHandle h, char* buf1, char* buf2) {
    TPlugInstance* in = FindInstance(h);
    if (!in) {
        return 0;
    }
    // The flags persist between calls: with all four clear, four calls give one name each and 1,
    // and the fifth empties both buffers and gives 0.
    for (size_t i = 0; i < kPackageFiles.size(); ++i) {
        if (in->PackageReported[i] == 0) {
            CopyText(buf1, kPackageFiles[i]);
            CopyText(buf2, kPackageFiles[i]);
            in->PackageReported[i] = 1;
            return 1;
        }
    }
    CopyText(buf1, "");
    CopyText(buf2, "");
    return 0;
}

int16_t VerifyIdentity(char* maker, char* description, char* stamp, char* product) {
    std::array<char*, 4> texts = {maker, description, stamp, product};
    // Stays 0 when all four texts match, becomes 1 when one is null or empty, and 3 when one
    // differs. The null check has to come first because the comparison reads through every
    // pointer.
    int16_t result = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i] || *texts[i] == 0) {
            result = 1;
            break;
        }
    }
    if (result == 0) {
        for (size_t i = 0; i < texts.size(); ++i) {
            if (std::string_view(texts[i]) != kIdentity[i].expected) {
                result = 3;
            }
        }
    }
    if (result != 0) {
        for (size_t i = 0; i < texts.size(); ++i) {
            CopyText(texts[i], kIdentity[i].answer);
        }
    }
    return result;
}

int16_t WriteUniqueMessage(char* text) {
    CopyText(text, "You already have the Keyword Quarrix Loaded.");
    return 1;
}

} // namespace keyword
