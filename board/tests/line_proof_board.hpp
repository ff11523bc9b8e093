#pragma once
// The board of the line's proofs (the soak and the road over a network): the
// sample board with callers who have passwords and, when it has leechers,
// one file made large enough that a transfer of it is still running when a
// leecher hangs up in its middle; and its books read back after the run, against what reached each
// caller's PC.

#include "site/board_paths.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace board {

// The callers of a proof board, by what they do.
struct ProofCallers {
    size_t honest = 0;   // h1 ... hN
    size_t leechers = 0; // l1 ... lN
    size_t flooders = 0; // f1 ... fN, who log in and then type without reading
};

// Far more than the socket buffers of both ends hold.
inline constexpr int64_t bait_size = 32 * 1024 * 1024;
inline constexpr const char* guessed_login = "victim";

std::string proof_password(const std::string& login);
std::vector<std::string> logins_of(const std::string& kind, size_t count);

// Makes the board in `paths` (a folder that does not exist yet).
void make_proof_board(const BoardPaths& paths, const ProofCallers& callers);
// What the leechers tag: the large file (on a board with leechers), for
// those who hang up in its middle, or a file of the usual size.
struct Bait {
    int32_t id = 0;
    int64_t size = 0;
};
Bait bait_file(const BoardPaths& paths, bool large);

// Where a caller's PC keeps what came home: `home/LOGIN/got/N/` holds the
// N-th file a download brought, whole or not.
std::filesystem::path download_folder(const std::filesystem::path& home, const std::string& login,
                                      size_t n);

struct BooksReport {
    size_t callers = 0;             // callers with a PC folder, checked
    size_t delivered = 0;           // whole files at their PCs
    size_t charged = 0;             // charged downloads in the journal
    size_t unsettled = 0;           // journal entries left pending or charged
    size_t transfers_left = 0;      // files left in the transfers' folders
    std::vector<std::string> wrong; // one line for each caller whose books are not exact
    std::string integrity;          // PRAGMA integrity_check
    bool exact() const { return wrong.empty() && unsettled == 0 && integrity == "ok"; }
};

// For every caller with a folder in `home`: the charges (files downloaded
// in the account, charged entries of the journal) are the files that
// reached the PC whole, one for one by name. Callers without a folder
// there were charged nothing. Nothing is left unsettled in the journal.
BooksReport check_books(const BoardPaths& paths, const std::filesystem::path& home);

} // namespace board
