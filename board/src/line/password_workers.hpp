#pragma once
// How many workers check passwords unless the sysop says: half the
// processors this process may run on, at least 2 and at most 8. A check is
// some 20 ms of one processor's work (half of it the kernel handing yescrypt
// its 16 MiB afresh), so logins that arrive together are checked as fast as
// the workers are many; half leaves the other processors to the loop, the
// rooms and the transfers, and beyond 8 the 16 MiB each check holds while it
// runs weigh more than the logins gained.

#include <cstddef>

namespace board {

size_t default_password_workers();

} // namespace board
