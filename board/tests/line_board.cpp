#include "line_board.hpp"

#include "db/caller_passwords.hpp"
#include "line/password_hash.hpp"

#include <algorithm>
#include <files/results_file.hpp>
#include <fstream>

namespace board {

LineBoard::LineBoard() = default;

LineBoard::~LineBoard() {
    if (server) {
        stop();
    }
}

void LineBoard::serve(const std::vector<std::string>& more) {
    std::vector<std::string> arguments = {"--board",  paths.root.string(),
                                          "--plugin", KWBOARD_PLUGIN_FILE,
                                          "--now",    "1996-04-07 20:19"};
    if (std::find(more.begin(), more.end(), "--login-delay") == more.end()) {
        arguments.insert(arguments.end(), {"--login-delay", "20"});
    }
    arguments.insert(arguments.end(), more.begin(), more.end());
    server.emplace(KWBOARD_PROGRAM, arguments, folder.path());
    port = server->port();
}

KwboardEnd LineBoard::stop() {
    ServedBoard::End end = server->stop();
    // The emptied optional tells the destructor that nothing is left to stop. A server must be
    // running when stop() is called.
    server.reset();
    return {end.end, end.output, end.errors};
}

std::unique_ptr<LineCaller> LineBoard::connect() {
    return std::make_unique<LineCaller>(port);
}

std::unique_ptr<LineCaller> LineBoard::logged_in(const std::string& login) {
    auto caller = connect();
    EXPECT_TRUE(caller->log_in(login, password_of(login)));
    EXPECT_TRUE(caller->wait_for("Connected as ")) << caller->screen();
    return caller;
}

void LineBoard::add_line_caller(const std::string& login, const Account& account) {
    add_caller(login, account);
    BoardSite site = open_site();
    CallerRow caller = *site.callers().find(login);
    caller.offline_folder = "C:\\KEYWORD";
    site.callers().update(caller);
    CallerPasswords(site.database()).set(caller.id, hash_password(password_of(login)));
    std::filesystem::create_directories(pc_folder(login));
}

std::filesystem::path LineBoard::pc_folder(const std::string& login) {
    return folder.path() / "pc" / login;
}

std::vector<int32_t> LineBoard::tag_at_home(const std::string& login, size_t files, int32_t flags,
                                            const std::vector<int32_t>& more) {
    std::ifstream results(pc_folder(login) / "KEYWORD.KQR", std::ios::binary);
    offline::ResultsReader reader(results);
    std::vector<offline::TagPair> pairs;
    offline::ResultsItem item;
    while (pairs.size() < files && reader.Next(item)) {
        if (item.kind == offline::ItemKind::File) {
            pairs.push_back({item.fileId, 0});
        }
    }
    for (int32_t id : more) {
        pairs.push_back({id, 0});
    }
    std::ofstream tags(pc_folder(login) / "keyword.tag", std::ios::binary);
    offline::WriteTagFile(tags, flags, pairs);
    std::vector<int32_t> ids;
    for (const offline::TagPair& p : pairs) {
        ids.push_back(p.id);
    }
    return ids;
}

size_t LineBoard::unsettled_downloads(const std::string& login) {
    BoardSite site = open_site();
    return site.journal().unsettled(site.callers().find(login)->id).size();
}

FileRow LineBoard::paid_file(size_t bytes, const std::string& besides) {
    FileRow f = file_where(std::string(open_library) + " AND Price > 0" + besides);
    if (bytes > 0) {
        std::string data(bytes, '\0');
        for (size_t i = 0; i < bytes; ++i) {
            data[i] = static_cast<char>((i * 7919) % 251);
        }
        std::ofstream(on_disk(f), std::ios::binary | std::ios::trunc) << data;
        sql("UPDATE File SET Size = " + std::to_string(bytes) +
            " WHERE ID = " + std::to_string(f.id));
        f.size = static_cast<int32_t>(bytes);
    }
    return f;
}

} // namespace board
