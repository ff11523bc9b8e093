// The keys of SSH on the board: callers' public key lines as the sysop adds
// them, their rows, and the board's host key.

#include "db/caller_keys.hpp"
#include "db/caller_store.hpp"
#include "db/schema.hpp"
#include "errors/board_error.hpp"
#include "line/ssh_host_key.hpp"
#include "line/ssh_public_key.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <temp_folder.hpp>

namespace board {
namespace {

// The base64 of a new Ed25519 public key.
std::string new_public_key_text() {
    // The raw handle passes to SshKey straight after generation, so the early return path needs no
    // free of its own; the 0 is the size argument, which Ed25519 does not use because its keys
    // have one fixed length.
    ssh_key made = nullptr;
    EXPECT_EQ(ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &made), SSH_OK);
    SshKey key(made);
    char* text = nullptr;
    EXPECT_EQ(ssh_pki_export_pubkey_base64(key.get(), &text), SSH_OK);
    // libssh allocates the exported text, so it is copied before ssh_string_free_char releases it.
    std::string copy(text);
    ssh_string_free_char(text);
    return copy;
}

TEST(SshPublicKeyLine, TakesOpenSshLinesAndRefusesAnythingElse) {
    const std::string text = new_public_key_text();
    struct Case {
        std::string line;
        // An empty string still counts as a value: the line is accepted and simply carries no
        // comment.
        std::optional<std::string> comment; // nothing: refused
    };
    // All cases share one key text, so each accepted line must give back the same type and text.
    // In the third, the run of spaces and the closing " \r" go, while the spaces inside "dora at
    // home" stay.
    const std::vector<Case> cases = {
        {"ssh-ed25519 " + text + " dora@pc", "dora@pc"},
        {"ssh-ed25519 " + text, ""},
        {"ssh-ed25519   " + text + "  dora at home \r", "dora at home"},
        {"ssh-rsa " + text + " dora@pc", std::nullopt},             // another type than its key
        {"ssh-ed25519 " + text.substr(0, 20) + " x", std::nullopt}, // cut short
        {"ssh-ed25519 not-base64!", std::nullopt},
        {"no-such-type " + text, std::nullopt},
        {"ssh-ed25519", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (!c.comment) {
            EXPECT_THROW(read_public_key_line(c.line), BoardError);
            continue;
        }
        CallerKeyRow key = read_public_key_line(c.line);
        EXPECT_EQ(key.type, "ssh-ed25519");
        EXPECT_EQ(key.text, text);
        EXPECT_EQ(key.comment, *c.comment);
        EXPECT_TRUE(fingerprint_of(key).starts_with("SHA256:"));
    }
}

TEST(CallerKeysTest, EachCallerKeepsOwnKeysOnceEach) {
    Database db(":memory:", Database::Mode::create);
    create_schema(db);
    CallerStore callers(db);
    auto caller = [&](const std::string& login) {
        CallerRow c;
        c.login = login;
        c.first_name = "A";
        c.second_name = "B";
        c.folder = "callers/" + login;
        return callers.add(c);
    };
    int64_t dora = caller("dora");
    int64_t eve = caller("eve");
    CallerKeys keys(db);
    CallerKeyRow key{"ssh-ed25519", new_public_key_text(), "dora@pc"};
    EXPECT_TRUE(keys.add(dora, key));
    EXPECT_FALSE(keys.add(dora, key)) << "the same key twice";
    EXPECT_TRUE(keys.add(eve, key)) << "a key shared by two callers is each one's";
    // This key is newly made, so dora has no such row: remove answers false and her own key must
    // survive it.
    EXPECT_FALSE(keys.remove(dora, {"ssh-ed25519", new_public_key_text(), ""}));
    EXPECT_TRUE(keys.remove(eve, key));
    // An assertion that stops the test, since front() on an empty list below would be undefined.
    // It also shows that removing eve's copy left dora's row alone.
    ASSERT_EQ(keys.of(dora).size(), 1u);
    EXPECT_EQ(keys.of(dora).front().comment, "dora@pc");
    EXPECT_TRUE(keys.of(eve).empty());
}

TEST(SshHostKey, IsMadeOnceAndIsTheBoardUsersAlone) {
    TempFolder folder;
    BoardPaths paths(folder.path());
    // Before the first board_host_key call the folder holds no key, so the answer is an empty
    // optional.
    EXPECT_FALSE(host_key_fingerprint(paths));
    std::string made = fingerprint_of(board_host_key(paths).get());
    EXPECT_EQ(fingerprint_of(board_host_key(paths).get()), made) << "read again, not made anew";
    EXPECT_EQ(host_key_fingerprint(paths), made);
    // The comparison is exact: mode 0600 passes, and one more bit for group or others, such as
    // 0640, fails.
    auto mode = std::filesystem::status(folder.path() / ssh_host_key_name).permissions();
    EXPECT_EQ(mode, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Cut to 20 bytes, the file still exists but can't be read as a key, which must not be taken
    // for a missing one. This comes last because it ruins the key the checks above use.
    std::filesystem::resize_file(folder.path() / ssh_host_key_name, 20);
    EXPECT_THROW(board_host_key(paths), BoardError) << "a damaged key is never replaced";
}

} // namespace
} // namespace board
