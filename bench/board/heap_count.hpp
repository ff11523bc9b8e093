#pragma once
// The bytes that operator new has handed out in this process and not had
// back: the board's and the plug-in's alike. Linking heap_count.cpp into a
// program counts them.

#include <cstddef>

namespace board::bench {

size_t heap_in_use();

} // namespace board::bench
