/*
 * Turns the host's untyped pointer for a handle back into the caller's instance.
 */
#include "engine/plug_instance.hpp"

#include "base/services.hpp"

namespace keyword {

TPlugInstance* FindInstance(THostHandle h) {
    return static_cast<TPlugInstance*>(host::KeptInstance(h));
}

} // namespace keyword
