#pragma once
// What the line counts a caller by, for the lines at once from one address
// and the wait after failed logins: an IPv4 address as it is, also when a
// listener on IPv6 sees it mapped ("[::ffff:192.0.2.7]" is "192.0.2.7"); an
// IPv6 address by its /64 ("[2001:db8:1:2::]/64"), the least a subscriber
// is given, in which a caller picks new addresses at will. Anything else
// (no address the line took) as it is.

#include <string>

namespace board {

std::string counted_address(const std::string& address);

} // namespace board
