#include "cli/board_options.hpp"
#include "cli/commands.hpp"
#include "line/line_server.hpp"
#include "session/sysop_report.hpp"
#include "site/board_site.hpp"

#include <iostream>

namespace board {

void add_serve_command(CLI::App& app) {
    struct ServeOptions {
        std::string folder;
        std::string plugin;
        std::string now;
        ServeSettings settings;
        int64_t idle_seconds = 300;
        int64_t login_delay_ms = 1000;
        int64_t login_seconds = 60;
        int64_t transfer_seconds = 600;
    };
    auto o = std::make_shared<ServeOptions>();
    CLI::App* serve = app.add_subcommand(
        "serve", "Serve callers on the line: a telnet server whose callers log in with their "
                 "password (\"caller passwd\"), search, take the results file home by ZMODEM, "
                 "send their tag file back the same way and fetch their tagged files at their "
                 "next call. Runs until SIGTERM or SIGINT.");
    add_board_option(*serve, o->folder);
    add_plugin_option(*serve, o->plugin);
    serve->add_option("--listen", o->settings.listen,
                      "Address and port to listen on (default 127.0.0.1:2323, this machine "
                      "only; 0.0.0.0:2323 for every network, port 0 for any free port)");
    serve->add_option("--nodes", o->settings.nodes, "Callers on line at once (default 16)")
        ->check(CLI::Range(size_t(1), size_t(1000)));
    serve
        ->add_option("--idle", o->idle_seconds,
                     "Seconds a caller may type nothing while the board waits (default 300)")
        ->check(CLI::Range(int64_t(1), int64_t(86400)));
    serve
        ->add_option("--login-delay", o->login_delay_ms,
                     "Milliseconds of wait after a first failed login, doubled with each "
                     "further failure from the same address (default 1000)")
        ->check(CLI::Range(int64_t(0), int64_t(60000)));
    serve
        ->add_option("--login-limit", o->login_seconds,
                     "Seconds a connection has to log in, whatever it sends meanwhile (default 60)")
        ->check(CLI::Range(int64_t(1), int64_t(3600)));
    serve
        ->add_option("--per-address", o->settings.per_address,
                     "Connections at once from one address (default 4)")
        ->check(CLI::Range(size_t(1), size_t(1000)));
    serve
        ->add_option("--transfer-limit", o->transfer_seconds,
                     "Seconds after which a transfer still running is stopped (default 600)")
        ->check(CLI::Range(int64_t(1), int64_t(86400)));
    serve->add_option("--sz", o->settings.transfers.send_program,
                      "The ZMODEM send program (default /usr/bin/sz of lrzsz)");
    serve->add_option("--rz", o->settings.transfers.receive_program,
                      "The ZMODEM receive program (default /usr/bin/rz of lrzsz)");
    add_now_option(*serve, o->now);
    serve->callback([o]() {
        o->settings.idle_limit = std::chrono::seconds(o->idle_seconds);
        o->settings.login_delay = std::chrono::milliseconds(o->login_delay_ms);
        o->settings.login_limit = std::chrono::seconds(o->login_seconds);
        o->settings.transfers.time_limit = std::chrono::seconds(o->transfer_seconds);
        BoardSite site(o->folder, clock_of(o->now));
        report_make(site);
        prepare_for_calls(site, std::cerr);
        plugin_loader::PluginLibrary plugin = load_plugin(plugin_path(o->plugin));
        LineServer server(site, plugin, o->settings, std::cerr);
        std::cout << "kwboard: serving " << o->folder << " on " << server.listening_on()
                  << std::endl;
        server.serve();
        std::cout << "kwboard: stopped serving" << std::endl;
    });
}

} // namespace board
