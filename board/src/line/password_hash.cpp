#include "line/password_hash.hpp"

#include "errors/board_error.hpp"

#include <crypt.h>
#include <cstring>
#include <memory>

namespace board {
namespace {

// The crypt work area is large; one per check, cleared when done.
struct CryptArea {
    crypt_data data{};
    ~CryptArea() { explicit_bzero(&data, sizeof data); }
};

// The password as the C string crypt takes, wiped when done with.
class Phrase {
  public:
    explicit Phrase(std::string_view password) : text_(password) {}
    ~Phrase() { explicit_bzero(text_.data(), text_.size()); }
    Phrase(const Phrase&) = delete;
    Phrase& operator=(const Phrase&) = delete;
    const char* c_str() const { return text_.c_str(); }
    // A password with a NUL in it would be cut short there.
    bool whole() const { return std::strlen(text_.c_str()) == text_.size(); }

  private:
    std::string text_;
};

// A yescrypt hash of the standard cost made once, for logins with none.
const std::string& stand_in_hash() {
    static const std::string hash = hash_password("a stand-in for a login the board lacks");
    return hash;
}

} // namespace

std::string hash_password(std::string_view password) {
    Phrase phrase(password);
    if (!phrase.whole()) {
        throw BoardError("a password cannot hold a NUL character");
    }
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt) == nullptr) {
        throw BoardError("cannot make a salt for the password: " +
                         std::string(std::strerror(errno)));
    }
    auto area = std::make_unique<CryptArea>();
    const char* hash = crypt_rn(phrase.c_str(), salt, &area->data, sizeof area->data);
    if (hash == nullptr || hash[0] == '*') {
        throw BoardError("cannot hash the password: " + std::string(std::strerror(errno)));
    }
    return hash;
}

bool password_matches(std::string_view password, const std::string& hash) {
    Phrase phrase(password);
    if (!phrase.whole() || hash.empty() || hash[0] != '$') {
        return false;
    }
    auto area = std::make_unique<CryptArea>();
    const char* again = crypt_rn(phrase.c_str(), hash.c_str(), &area->data, sizeof area->data);
    if (again == nullptr || std::strlen(again) != hash.size()) {
        return false;
    }
    // Compared in full whatever differs, so the time tells nothing.
    unsigned char differs = 0;
    for (size_t i = 0; i < hash.size(); ++i) {
        differs |= static_cast<unsigned char>(again[i] ^ hash[i]);
    }
    return differs == 0;
}

void check_against_nothing(std::string_view password) {
    password_matches(password, stand_in_hash());
}

} // namespace board
