/*
 * Parses a bracketed IPv6 address to bytes and writes it back as the key to count by; whatever has
 * no brackets or does not parse comes back unchanged.
 */
#include "line/caller_network.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace board {

std::string counted_address(const std::string& address) {
    if (address.size() < 2 || address.front() != '[' || address.back() != ']') {
        return address;
    }
    in6_addr a{};
    std::string inside = address.substr(1, address.size() - 2);
    if (inet_pton(AF_INET6, inside.c_str(), &a) != 1) {
        return address;
    }
    char text[INET6_ADDRSTRLEN] = "";
    if (IN6_IS_ADDR_V4MAPPED(&a)) {
        inet_ntop(AF_INET, &a.s6_addr[12], text, sizeof text);
        return text;
    }
    // Bytes 8 to 15 cleared, [2001:db8::1] and [2001:db8::2] both become [2001:db8::]/64.
    for (size_t i = 8; i < sizeof a.s6_addr; ++i) {
        a.s6_addr[i] = 0;
    }
    inet_ntop(AF_INET6, &a, text, sizeof text);
    return "[" + std::string(text) + "]/64";
}

} // namespace board
