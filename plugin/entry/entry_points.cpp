// The plug-in's exports: a thin layer over the instance's life and the
// dispatch of steps, commands and answers to the flows.
#include "entry/lifecycle.hpp"
#include "exchange/dispatch.hpp"

#include <keyword/keyword.h>

using keyword::THostHandle;

namespace {

// Nothing is thrown across the boundary: should the plug-in run out of memory
// in a call, the call gives its neutral result and the host goes on.
template <typename Result, typename Work> Result Guarded(Result neutral, Work&& work) noexcept {
    try {
        return work();
    } catch (...) {
        return neutral;
    }
}

} // namespace

extern "C" {

KW_EXPORT int16_t KW_CALL PLUGTYPE(uint16_t h1, uint16_t h2, char* name14) {
    return Guarded<int16_t>(0, [&] {
        return keyword::CreateInstance(THostHandle{h1, h2}, name14);
    });
}

KW_EXPORT int16_t KW_CALL PLUGPROCESS(uint16_t h1, uint16_t h2) {
    return Guarded<int16_t>(0, [&] { return keyword::ProcessStep(THostHandle{h1, h2}); });
}

KW_EXPORT void KW_CALL PLUGDESTROY(uint16_t h1, uint16_t h2) {
    keyword::DestroyInstance(THostHandle{h1, h2});
}

KW_EXPORT int16_t KW_CALL PLUGUNIQUE(uint16_t, uint16_t, uint16_t, uint16_t, char* text) {
    return keyword::WriteUniqueMessage(text);
}

KW_EXPORT int16_t KW_CALL PLUGDIALOG(uint16_t, uint16_t, uint16_t) {
    return 0;
}

KW_EXPORT int16_t KW_CALL PLUGBUTTON(uint16_t, uint16_t, uint16_t) {
    return 0;
}

KW_EXPORT int16_t KW_CALL PLUGDATA(uint16_t h1, uint16_t h2, uint16_t, const void* answer) {
    return Guarded<int16_t>(0, [&] { return keyword::DeliverData(THostHandle{h1, h2}, answer); });
}

KW_EXPORT int16_t KW_CALL PLUGMOUSE(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {
    return 0;
}

KW_EXPORT int32_t KW_CALL PLUGDLLSIZE(uint16_t, uint16_t) {
    return keyword::kPackageSize;
}

KW_EXPORT int16_t KW_CALL PLUGNEXTDLL(uint16_t h1, uint16_t h2, char* buf1, uint16_t, char* buf2,
                                      uint16_t) {
    return Guarded<int16_t>(0, [&] {
        return keyword::NextPackageFile(THostHandle{h1, h2}, buf1, buf2);
    });
}

KW_EXPORT int16_t KW_CALL PLUGDLLVERIFY(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                                        char* maker, char* description, char* stamp,
                                        char* product) {
    return keyword::VerifyIdentity(maker, description, stamp, product);
}

KW_EXPORT int16_t KW_CALL PLUGCOMMAND(uint16_t h1, uint16_t h2, const void* request178, uint16_t) {
    return Guarded<int16_t>(0, [&] {
        return keyword::ExecuteCommand(THostHandle{h1, h2}, request178);
    });
}

KW_EXPORT int16_t KW_CALL PLUGBROADCAST(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {
    return 1;
}

KW_EXPORT void KW_CALL PLUGACTIVATE(uint16_t, uint16_t, uint16_t) {}

// The banner needs a device context, which this platform does not have.
KW_EXPORT void KW_CALL PLUGPAINT(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {}

KW_EXPORT void KW_CALL PLUGRESIZE(uint16_t, uint16_t, uint16_t, uint16_t) {}

KW_EXPORT int16_t KW_CALL PLUGRECEIVE(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                                      uint16_t) {
    return 1;
}

KW_EXPORT int16_t KW_CALL WEP(int16_t) {
    return 1;
}

} // extern "C"
