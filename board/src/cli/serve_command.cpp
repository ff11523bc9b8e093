/*
 * Declares the serve command and, when it is chosen, runs the board on the line until serving
 * ends. The options fill one shared ServeOptions: some go straight into the ServeSettings inside
 * it, while the time limits stay plain numbers until the callback converts them. The callback then
 * builds the log, the site, the plug-in and the server in that order, because each later step
 * needs the earlier ones. Addresses and warnings are logged before serve() takes over the thread.
 */
#include "cli/board_options.hpp"
#include "cli/board_user.hpp"
#include "cli/commands.hpp"
#include "cli/listen_reach.hpp"
#include "cli/stamped_log.hpp"
#include "line/line_server.hpp"
#include "session/sysop_report.hpp"
#include "site/board_site.hpp"

#include <iostream>

namespace board {

void add_serve_command(CLI::App& app) {
    // The values set here are what the callback uses when an option is not given. The help texts
    // below repeat them by hand, so a changed default has to be changed in both places.
    struct ServeOptions {
        std::string folder;
        std::string plugin;
        std::string now;
        ServeSettings settings;
        int64_t idle_seconds = 300;
        int64_t login_delay_ms = 1000;
        int64_t login_seconds = 60;
        int64_t transfer_seconds = 600;
        bool allow_root = false;
        int64_t start_seconds = 60;
        double lock_wait = 10;
    };
    // The options below keep references into this object, also into its nested settings, so it has
    // to outlive this function. The callback's copy of the pointer sees to that.
    auto o = std::make_shared<ServeOptions>();
    CLI::App* serve = app.add_subcommand(
        "serve", "Serve callers on the line: a telnet server, an SSH server or both, whose "
                 "callers log in with their password (\"caller passwd\") or on SSH with a key "
                 "(\"caller key\"), search, take the results file home by ZMODEM, "
                 "send their tag file back the same way and fetch their tagged files at their "
                 "next call. Runs until SIGTERM or SIGINT.");
    add_board_option(*serve, o->folder);
    add_plugin_option(*serve, o->plugin);
    // The option itself is kept, because the callback must know whether --listen was given; the
    // default address in the settings cannot tell it that.
    CLI::Option* listen = serve->add_option(
        "--listen", o->settings.listen,
        "Address and port to listen on for telnet (default 127.0.0.1:2323, this machine "
        "only, unless only --ssh is given; 0.0.0.0:2323 for every network, port 0 for any free "
        "port)");
    serve->add_option("--ssh", o->settings.ssh_listen,
                      "Address and port to listen on for SSH (none unless given; port 0 for any "
                      "free port). The board's host key is made in its folder the first time.");
    // CLI::Range includes both ends and takes a single type for them, so the bounds are written in
    // the type of the option's variable. A value outside the range is a parse error and the
    // callback does not run.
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
    // The number for this machine is worked out while the command is being declared, which main
    // does for every kwboard command and not just for serve.
    serve
        ->add_option("--password-threads", o->settings.password_threads,
                     "Threads that check callers' passwords beside the lines (default half the "
                     "processors, 2 to 8: " +
                         std::to_string(default_password_workers()) +
                         " here; 0 checks each on the line's loop, which every other line then "
                         "waits for)")
        ->check(CLI::Range(size_t(0), size_t(16)));
    // Zero is in range on purpose, as for the password threads: it selects running on the line's
    // loop instead of meaning no work at all.
    serve
        ->add_option("--board-threads", o->settings.board_threads,
                     "Threads that run the callers' calls beside the lines, each with its own "
                     "connection to the board (default 4; 0 runs them on the line's loop, one "
                     "line's turn at a time)")
        ->check(CLI::Range(size_t(0), size_t(64)));
    serve
        ->add_option("--transfer-limit", o->transfer_seconds,
                     "Seconds after which a transfer still running is stopped (default 600)")
        ->check(CLI::Range(int64_t(1), int64_t(86400)));
    serve
        ->add_option("--start-limit", o->start_seconds,
                     "Seconds after which a transfer whose other side has sent nothing is "
                     "called off (default 60)")
        ->check(CLI::Range(int64_t(1), int64_t(3600)));
    serve
        ->add_option("--lock-wait", o->lock_wait,
                     "Seconds a write waits for another program's lock on the board's database "
                     "(default 10); a download's charge waits less, and is tried again")
        ->check(CLI::Range(0.0, 3600.0));
    serve->add_option("--sz", o->settings.transfers.send_program,
                      "The ZMODEM send program (default /usr/bin/sz of lrzsz)");
    serve->add_option("--rz", o->settings.transfers.receive_program,
                      "The ZMODEM receive program (default /usr/bin/rz of lrzsz)");
    add_now_option(*serve, o->now);
    serve->add_flag("--allow-root", o->allow_root,
                    "Serve even as root: for a test machine that no caller reaches, never for "
                    "a board on the line");
    // The raw pointer to the --listen option is good here because the app owns the option and runs
    // this callback from within its own parse.
    serve->callback([o, listen]() {
        // Comes before the site is opened, the plug-in loaded or the server built, so a refusal
        // has none of these to undo.
        if (!o->allow_root) {
            refuse_root(o->folder);
        }
        // With --ssh alone, telnet is turned off by emptying its address. With --ssh and --listen
        // both stay on, and with neither the default telnet address stands.
        if (!o->settings.ssh_listen.empty() && listen->count() == 0) {
            o->settings.listen.clear();
        }
        o->settings.idle_limit = std::chrono::seconds(o->idle_seconds);
        o->settings.login_delay = std::chrono::milliseconds(o->login_delay_ms);
        o->settings.login_limit = std::chrono::seconds(o->login_seconds);
        o->settings.transfers.time_limit = std::chrono::seconds(o->transfer_seconds);
        o->settings.transfers.start_limit = std::chrono::seconds(o->start_seconds);
        // Locals are destroyed in reverse order, so the server goes first, then the plug-in, the
        // site and the log it was built from. Keep the declarations in this order.
        StampedLog log;
        BoardSite site(o->folder, clock_of(o->now));
        // Set before the steps below work with the site. The cast drops fractions of a
        // millisecond: 2.5 seconds become 2500 ms, 0.0009 seconds become 0, which is no wait.
        site.database().set_lock_wait(
            std::chrono::milliseconds(static_cast<int64_t>(o->lock_wait * 1000)));
        report_make(site, log);
        prepare_for_calls(site, log);
        plugin_loader::PluginLibrary plugin = load_plugin(plugin_path(o->plugin));
        // The addresses are asked of the finished server and not taken from the options. An empty
        // one means that this kind of line is not served, and its messages are left out.
        LineServer server(site, plugin, o->settings, log);
        // A warning goes before the line that says the board serves: whoever
        // waits for that line has read the warnings.
        if (!server.listening_on().empty()) {
            if (beyond_loopback(server.listening_on())) {
                log << "kwboard: warning: " << server.listening_on()
                    << " reaches beyond this machine: callers from the network may call, and "
                       "telnet carries their passwords in clear"
                    << std::endl;
            }
            log << "kwboard: serving " << o->folder << " on " << server.listening_on() << std::endl;
        }
        if (!server.ssh_listening_on().empty()) {
            // Unlike the telnet warning this one does not mention passwords, since SSH encrypts
            // them on the way.
            if (beyond_loopback(server.ssh_listening_on())) {
                log << "kwboard: warning: " << server.ssh_listening_on()
                    << " reaches beyond this machine: callers from the network may call"
                    << std::endl;
            }
            log << "kwboard: serving " << o->folder << " over SSH on " << server.ssh_listening_on()
                << std::endl;
            // Logged so that the sysop can give it to callers, who can compare it with what their
            // SSH client shows at the first connection.
            log << "kwboard: the board's SSH host key is " << server.ssh_fingerprint() << std::endl;
        }
        // Blocks for as long as the board serves. An exception from here goes to main and skips
        // the closing line, so that line in the log means a normal end.
        server.serve();
        log << "kwboard: stopped serving" << std::endl;
    });
}

} // namespace board
