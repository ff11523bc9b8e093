// Callers on SSH: kwboard serve as built, called by the real OpenSSH client
// under expect with keys made by ssh-keygen, files carried both ways by zssh,
// which runs this machine's rz and sz over the SSH channel; and by callers
// of their own making (paramiko) where OpenSSH would not do what they do.

#include "db/caller_keys.hpp"
#include "db/caller_passwords.hpp"
#include "line/ssh_public_key.hpp"
#include "line_board.hpp"
#include "line_caller.hpp"
#include "shell_command.hpp"

#include <atomic>
#include <chrono>
#include <crypt.h>
#include <fstream>
#include <keyword/keyword.h>
#include <thread>
#include <unistd.h>

namespace board {
namespace {

class SshLine : public LineBoard {
  protected:
    // kwboard serve for SSH beside telnet, on the host given; waits until it
    // says where.
    void serve_ssh(std::vector<std::string> more = {}, const std::string& host = "127.0.0.1") {
        more.insert(more.begin(), {"--ssh", host + ":0"});
        serve(more);
        const std::string mark = "over SSH on " + host + ":";
        for (int i = 0; i < 500 && ssh_port == 0; ++i) {
            std::string said = ReadWhole(folder.path() / "serve.err");
            size_t at = said.find(mark);
            size_t key = said.find("host key is SHA256:", at);
            // Only once its line is whole: serve may be writing it still.
            size_t end = key == std::string::npos ? key : said.find('\n', key);
            if (at != std::string::npos && end != std::string::npos) {
                ssh_port = std::stoi(said.substr(at + mark.size()));
                size_t begins = said.find("SHA256:", key);
                fingerprint = said.substr(begins, end - begins);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        ASSERT_NE(ssh_port, 0) << ReadWhole(folder.path() / "serve.err");
    }

    // A key pair made by ssh-keygen in the caller's own home.
    std::filesystem::path new_key(const std::string& name) {
        std::filesystem::create_directories(home());
        std::filesystem::path key = home() / name;
        EXPECT_EQ(run_shell("ssh-keygen -q -t ed25519 -N '' -C " + name + " -f " + key.string())
                      .exit_code,
                  0);
        return key;
    }
    void give_key(const std::string& login, const std::filesystem::path& key) {
        std::string line = ReadWhole(key.string() + ".pub");
        BoardSite site = open_site();
        CallerKeys(site.database()).add(site.callers().find(login)->id, read_public_key_line(line));
    }

    std::filesystem::path home() { return folder.path() / "home"; }

    // The caller's password kept as a hash that costs seconds to check
    // (SHA-512 crypt of many rounds, as a board's older hashes may be); how
    // long it took to make, which is as long as a check.
    std::chrono::duration<double> give_slow_hash(const std::string& login, unsigned long rounds) {
        char salt[CRYPT_GENSALT_OUTPUT_SIZE];
        EXPECT_NE(crypt_gensalt_rn("$6$", rounds, nullptr, 0, salt, sizeof salt), nullptr);
        auto area = std::make_unique<crypt_data>();
        auto start = std::chrono::steady_clock::now();
        const char* hash = crypt_rn(password_of(login).c_str(), salt, area.get(), sizeof *area);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (hash == nullptr || hash[0] != '$') {
            ADD_FAILURE() << "this machine's crypt has no SHA-512 hashes";
            return took;
        }
        BoardSite site = open_site();
        CallerPasswords(site.database()).set(site.callers().find(login)->id, hash);
        return took;
    }

    // The caller's ssh command: the board's key taken on first sight and
    // kept in the test's own folder, nothing of this machine's SSH settings.
    std::string ssh(const std::string& login, const std::string& options,
                    const std::string& program = "ssh -tt") {
        return program + " -F /dev/null -p " + std::to_string(ssh_port) +
               " -o StrictHostKeyChecking=no -o UserKnownHostsFile=" +
               (home() / "known_hosts").string() + " -o IdentitiesOnly=yes -o ConnectTimeout=20 " +
               options + " " + login + "@127.0.0.1";
    }
    static std::string by_key(const std::filesystem::path& key) {
        return "-o PreferredAuthentications=publickey -i " + key.string();
    }
    static std::string by_password() {
        return "-o PreferredAuthentications=password -o PubkeyAuthentication=no "
               "-o NumberOfPasswordPrompts=3";
    }

    // An expect script run in the caller's PC folder: `spawn` then the
    // dialogue; a timeout or an early close fails it. zssh's rz may end
    // before its answer to the end of a batch (ZFIN) reaches the board,
    // whose sz then waits its full minute before it ends: the wait for each
    // word is longer than that.
    ShellOutcome converse(const std::string& pc, const std::string& spawn,
                          const std::string& dialogue, const std::string& before = "") {
        std::filesystem::create_directories(pc_folder(pc));
        std::filesystem::path script = folder.path() / ("call-" + std::to_string(++calls) + ".exp");
        std::ofstream(script) << "set timeout 90\ncd " << pc_folder(pc).string() << "\n"
                              << before << "spawn " << spawn << "\n"
                              << "expect_after timeout { puts \"\\nTIMED OUT\"; exit 1 } eof { "
                                 "puts \"\\nLINE CLOSED\"; exit 1 }\n"
                              << dialogue << "\nexpect_after\nexpect eof\n";
        return run_shell("HOME=" + home().string() + " TERM=ansi expect -f " + script.string());
    }

    std::string library_bytes(int32_t file_id) {
        BoardSite site = open_site();
        return ReadWhole(on_disk(*site.board().file(file_id)));
    }

    // A caller of the test's own making (paramiko) logged in with its
    // password, whose channel's window is as large as SSH lets it be: the
    // script's `channel` has its shell, `seen` what came so far, `header`
    // makes a ZMODEM hex header, and `sock.stalled` stops reading the socket.
    ShellOutcome paramiko_call(const std::string& login, const std::string& script) {
        std::filesystem::path client =
            folder.path() / ("caller-" + std::to_string(++calls) + ".py");
        std::ofstream(client) << R"(import paramiko, socket, sys, threading, time
def header(kind, flags):
    crc = 0
    for byte in bytes([kind]) + flags:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021 if crc & 0x8000 else crc << 1) & 0xffff
    return b'**\x18B' + (bytes([kind]) + flags).hex().encode() + b'%04x\r\x8a' % crc
class Socket:
    def __init__(self, sock):
        self.sock, self.stalled = sock, False
    def recv(self, n):
        while self.stalled:
            time.sleep(1)
        return self.sock.recv(n)
    def __getattr__(self, name):
        return getattr(self.sock, name)
sock = Socket(socket.create_connection(('127.0.0.1', int(sys.argv[1]))))
line = paramiko.Transport(sock)
line.connect(username=sys.argv[2], password=sys.argv[3])
channel = line.open_session(window_size=2**31 - 1, max_packet_size=32768)
channel.get_pty(term='ansi', width=80, height=24)
channel.invoke_shell()
seen = b''
)" << script;
        return run_shell("/usr/bin/python3 " + client.string() + " " + std::to_string(ssh_port) +
                         " " + login + " " + password_of(login));
    }

    int ssh_port = 0;
    std::string fingerprint;
    int calls = 0;
};

// zssh's way to the local rz and sz: its escape key, then the command.
constexpr const char* take_by_zmodem = R"(expect -ex "B00"; send "\x00"
expect -ex {zssh > }; send "rz\r"
)";

TEST_F(SshLine, CallersLogInByPasswordOrKeyOnceAtATimeAndSearchOnAPagedScreen) {
    add_line_caller("dora");
    add_line_caller("eve");
    std::filesystem::path key = new_key("dora_key");
    give_key("dora", key);
    serve_ssh();
    EXPECT_EQ(fingerprint.size(), 50u) << fingerprint;
    ShellOutcome settings =
        run_shell(std::string(KWBOARD_PROGRAM) + " settings show --board " + paths.root.string());
    EXPECT_TRUE(contains(settings.output, "SSH host key      " + fingerprint)) << settings.output;
    auto mode = std::filesystem::status(paths.root / "ssh_host_ed25519_key").permissions();
    EXPECT_EQ(mode, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    ShellOutcome eve = converse("eve", ssh("eve", by_password()),
                                R"(expect -ex {password: }; send "not-hers\r"
expect -ex {password: }; send ")" + password_of("eve") +
                                    R"(\r"
expect -ex {[Q]uit: }
exec stty rows 12 < $spawn_out(slave,name)
send "s\r"
expect -ex {Search for: }; send "modem\r"
expect -ex {or A for all: }; send "a\r"
expect -ex {too? (y/n) }; send "n\r"
expect {
  -ex {-- More (} { send " "; exp_continue }
  -ex {now? (y/n) } { send "n\r" }
}
expect -ex {[Q]uit: }; send "q\r"
expect -ex {Goodbye.})",
                                "set stty_init \"rows 100 cols 80\"\n");
    EXPECT_EQ(eve.exit_code, 0) << eve.output;
    EXPECT_TRUE(contains(eve.output, "Wrong login or password.")) << eve.output;
    EXPECT_TRUE(contains(eve.output, "Connected as ")) << eve.output;
    EXPECT_TRUE(contains(eve.output, "-- More (")) << "the window's new height pages the listing";
    EXPECT_TRUE(contains(eve.output, " found. Results file: KEYWORD.KQR")) << eve.output;
    EXPECT_FALSE(contains(eve.output, password_of("eve"))) << eve.output;

    // One session per caller: dora on telnet, then on SSH.
    {
        auto on_telnet = logged_in("dora");
        ShellOutcome second = converse("dora", ssh("dora", by_key(key)), R"(
expect -ex {dora is already on line})");
        EXPECT_EQ(second.exit_code, 0) << second.output;
    }
    ShellOutcome dora = converse("dora", ssh("dora", by_key(key)), R"(expect -ex {[Q]uit: }
send "q\r"; expect -ex {Goodbye.})");
    EXPECT_EQ(dora.exit_code, 0) << dora.output;
    EXPECT_TRUE(contains(dora.output, "Connected as DORA DIGGER")) << dora.output;
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.errors, "a failed login from 127.0.0.1")) << served.all();
    EXPECT_TRUE(contains(served.errors, "dora on line from 127.0.0.1")) << served.all();
}

TEST_F(SshLine, WrongKeysAndPasswordsAreRefusedAndTheThirdPasswordEndsTheLine) {
    add_line_caller("dora");
    add_line_caller("eve");
    std::filesystem::path dora_key = new_key("dora_key");
    std::filesystem::path stranger = new_key("stranger_key");
    give_key("dora", dora_key);
    // Every password here is checked: the address's wait, which starts once
    // a check has answered and may outlast a new connection, is another
    // test's.
    serve_ssh({"--login-delay", "0"});
    struct Refused {
        std::string why, login, options;
    };
    const std::vector<Refused> refused = {
        {"a key the board does not know", "dora", by_key(stranger)},
        {"another caller's key", "eve", by_key(dora_key)},
        {"a login the board does not know", "nobody", by_key(dora_key)},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.why);
        ShellOutcome call =
            run_shell(ssh(r.login, r.options + " -o BatchMode=yes", "ssh -T") + " </dev/null");
        EXPECT_EQ(call.exit_code, 255) << call.output;
        EXPECT_TRUE(contains(call.output, "Permission denied")) << call.output;
    }

    // A login the board does not know, and a caller without a password, are
    // told alike.
    add_caller("nopass");
    for (const std::string login : {"nobody", "nopass"}) {
        ShellOutcome told = converse(login, ssh(login, by_password()), R"(
expect -ex {password: }; send "nopass-secret\r"
expect -ex {Wrong login or password.}
expect -ex {password: }; close; exit 0)");
        EXPECT_EQ(told.exit_code, 0) << told.output;
    }

    ShellOutcome guesses = converse("dora", ssh("dora", by_password()), R"(
expect -ex {password: }; send "one\r"
expect -ex {Wrong login or password.}
expect -ex {password: }; send "two\r"
expect -ex {password: }; send "three\r"
expect -ex {Three wrong tries: the call ends.})");
    EXPECT_EQ(guesses.exit_code, 0) << guesses.output;
    EXPECT_FALSE(contains(guesses.output, "Connected as")) << guesses.output;
    KwboardEnd served = stop();
    EXPECT_FALSE(contains(served.errors, "on line from")) << served.all();
    EXPECT_FALSE(contains(served.errors, "nopass-secret")) << "nothing secret is logged";
}

// The address's wait after a wrong password on telnet holds on SSH too: the
// password sent within it is refused unchecked, the next one is checked
// once the wait is over.
TEST_F(SshLine, TheLoginWaitOfAnAddressHoldsOnSshToo) {
    add_line_caller("dora");
    serve_ssh({"--login-delay", "3000"});
    auto guesser = connect();
    ASSERT_TRUE(guesser->log_in("dora", "guess"));
    ASSERT_TRUE(guesser->wait_for("Wrong login or password.")) << guesser->screen();
    guesser->drop();
    std::filesystem::create_directories(home());
    auto typed = std::chrono::steady_clock::now();
    ShellOutcome call = converse("dora", ssh("dora", by_password()), R"(
expect -ex {password: }; send "dora-secret\r"
expect -ex {password: }; send "dora-secret\r"
expect -ex {[Q]uit: }; send "q\r")");
    EXPECT_EQ(call.exit_code, 0) << call.output;
    EXPECT_GE(std::chrono::steady_clock::now() - typed, std::chrono::seconds(2));
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.errors, "dora on line from")) << served.all();
    EXPECT_EQ(served.errors.find("a failed login from"), served.errors.rfind("a failed login from"))
        << "the password within the wait is not checked: " << served.all();
}

// The check of an SSH password runs beside the loop: a caller at the menu
// is echoed at once while another's password takes seconds to check.
TEST_F(SshLine, APasswordSlowToCheckHoldsNoOtherLine) {
    add_line_caller("dora");
    add_line_caller("eve");
    std::chrono::duration<double> check = give_slow_hash("eve", 10'000'000);
    serve_ssh();
    auto typist = logged_in("dora");
    ASSERT_TRUE(typist->wait_for("[Q]uit: ")) << typist->screen();
    std::filesystem::create_directories(home());

    std::atomic<bool> done = false;
    ShellOutcome eve;
    auto started = std::chrono::steady_clock::now();
    std::thread call([&] {
        eve = converse("eve", ssh("eve", by_password()), R"(
expect -ex {password: }; send ")" + password_of("eve") + R"(\r"
expect -ex {[Q]uit: }; send "q\r"
expect -ex {Goodbye.})");
        done = true;
    });
    // A letter, then a rub-out, each echoed before the next.
    std::chrono::duration<double> slowest{0};
    for (bool letter = true; !done; letter = !letter) {
        auto typed = std::chrono::steady_clock::now();
        typist->type(letter ? "x" : "\b", "");
        if (!typist->wait_for(letter ? "x" : "\b \b")) {
            ADD_FAILURE() << "a key was not echoed: " << typist->screen();
            break;
        }
        slowest = std::max<std::chrono::duration<double>>(slowest,
                                                          std::chrono::steady_clock::now() - typed);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    call.join();
    std::chrono::duration<double> login = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(eve.exit_code, 0) << eve.output;
    EXPECT_TRUE(contains(eve.output, "Connected as ")) << eve.output;
    EXPECT_GT(login, check / 2) << "the check ran while the typist typed";
    EXPECT_LT(slowest, check / 2) << "the typist waited for eve's check: " << slowest.count()
                                  << " s of a " << check.count() << " s check";
}

// A connection whose time to log in runs out while its password is checked
// is closed then, and the wrong password still counts against its address.
TEST_F(SshLine, AWrongPasswordCountsWhenItsLineRanOutOfTimeDuringTheCheck) {
    add_line_caller("eve");
    std::chrono::duration<double> check = give_slow_hash("eve", 20'000'000);
    serve_ssh({"--login-limit", "1"});
    std::filesystem::create_directories(home());
    auto started = std::chrono::steady_clock::now();
    ShellOutcome call = converse("eve", ssh("eve", by_password()), R"(
expect -ex {password: }; send "not-hers\r"
expect eof; exit 0)");
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(call.exit_code, 0) << call.output;
    EXPECT_FALSE(contains(call.output, "Connected as")) << call.output;
    EXPECT_LT(took, check) << "the line was closed at its time, not after the check";
    bool counted = false;
    for (int i = 0; i < 600 && !counted; ++i) {
        counted = contains(server->errors_so_far(), "a failed login from 127.0.0.1");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(counted) << server->errors_so_far();
}

TEST_F(SshLine, TheSysopGivesAndTakesBackACallersKeys) {
    add_line_caller("dora");
    std::filesystem::path key = new_key("dora_key");
    std::string kwboard = std::string(KWBOARD_PROGRAM) + " caller key ";
    std::string board = " --board " + paths.root.string() + " --login dora";
    ShellOutcome added = run_shell(kwboard + "add" + board + " < " + key.string() + ".pub");
    ASSERT_EQ(added.exit_code, 0) << added.output;
    ShellOutcome listed = run_shell(kwboard + "list" + board);
    ShellOutcome known = run_shell("ssh-keygen -l -f " + key.string() + ".pub");
    std::string fingerprint = known.output.substr(known.output.find("SHA256:"), 50);
    EXPECT_TRUE(contains(listed.output, fingerprint + "  ssh-ed25519  dora_key")) << listed.output;
    ShellOutcome twice = run_shell(kwboard + "add" + board + " < " + key.string() + ".pub");
    EXPECT_TRUE(contains(twice.output, "has the key already")) << twice.output;
    ShellOutcome private_key = run_shell(kwboard + "add" + board + " < " + key.string());
    EXPECT_NE(private_key.exit_code, 0) << "a private key is no public key line";

    serve_ssh();
    ShellOutcome before = converse("dora", ssh("dora", by_key(key)), R"(expect -ex {[Q]uit: }
send "q\r"; expect -ex {Goodbye.})");
    EXPECT_EQ(before.exit_code, 0) << before.output;
    ShellOutcome removed = run_shell(kwboard + "remove" + board + " --fingerprint " + fingerprint);
    EXPECT_EQ(removed.exit_code, 0) << removed.output;
    ShellOutcome after =
        run_shell(ssh("dora", by_key(key) + " -o BatchMode=yes", "ssh -T") + " </dev/null");
    EXPECT_TRUE(contains(after.output, "Permission denied")) << after.output;
    ShellOutcome again = run_shell(kwboard + "remove" + board + " --fingerprint " + fingerprint);
    EXPECT_NE(again.exit_code, 0) << again.output;
}

TEST_F(SshLine, OnlyTheBoardsDialogueIsServed) {
    add_line_caller("dora");
    std::filesystem::path key = new_key("dora_key");
    give_key("dora", key);
    serve_ssh();
    ShellOutcome command = run_shell(ssh("dora", by_key(key), "ssh -T") + " ls / </dev/null");
    EXPECT_NE(command.exit_code, 0);
    EXPECT_TRUE(contains(command.output, "exec request failed")) << command.output;
    ShellOutcome sftp = run_shell(
        "sftp -b /dev/null -F /dev/null -P " + std::to_string(ssh_port) +
        " -o StrictHostKeyChecking=no -o UserKnownHostsFile=" + (home() / "known_hosts").string() +
        " " + by_key(key) + " dora@127.0.0.1");
    EXPECT_NE(sftp.exit_code, 0);
    EXPECT_TRUE(contains(sftp.output, "subsystem request failed")) << sftp.output;
    ShellOutcome remote = run_shell(
        ssh("dora", by_key(key) + " -N -o ExitOnForwardFailure=yes -R 0:127.0.0.1:9", "ssh -T") +
        " </dev/null");
    EXPECT_TRUE(contains(remote.output, "remote port forwarding failed")) << remote.output;

    // Forwarding a port, X11 and the agent asked for beside the dialogue:
    // each refused, the dialogue served.
    std::string local = std::to_string(20000 + ::getpid() % 20000);
    ShellOutcome beside = converse(
        "dora",
        "env DISPLAY=:0 SSH_AUTH_SOCK=" + (home() / "agent").string() + " " +
            ssh("dora", by_key(key) + " -o ForwardX11=yes -o ForwardAgent=yes -L " + local +
                            ":127.0.0.1:9"),
        "set board $spawn_id\nexpect -ex {[Q]uit: }\nspawn bash -c \"exec 3<>/dev/tcp/127.0.0.1/" +
            local + R"(; sleep 1"
expect -i $board -ex {open failed: administratively prohibited}
set spawn_id $board
send "q\r"; expect -ex {Goodbye.})");
    EXPECT_EQ(beside.exit_code, 0) << beside.output;
    EXPECT_TRUE(contains(beside.output, "X11 forwarding request failed")) << beside.output;
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.errors, "refused a command over SSH")) << served.all();
    EXPECT_TRUE(contains(served.errors, "refused the subsystem sftp over SSH")) << served.all();
}

TEST_F(SshLine, ResultsGoHomeTheTagFileComesUpAndTheTaggedRunFetchesByZssh) {
    add_line_caller("dora");
    add_caller("twin"); // the same account on the one-machine road
    std::filesystem::path key = new_key("dora_key");
    give_key("dora", key);
    serve_ssh();
    Account before = account_of("dora");
    ShellOutcome first = converse("dora", ssh("dora", by_key(key), "zssh -- -tt"),
                                  std::string(R"(expect -ex {[Q]uit: }; send "s\r"
expect -ex {Search for: }; send "modem\r"
expect -ex {or A for all: }; send "a\r"
expect -ex {too? (y/n) }; send "n\r"
expect -ex {now? (y/n) }; send "y\r"
)") + take_by_zmodem + R"(expect -ex {Sent KEYWORD.KQR.}
expect -ex {[Q]uit: }; send "q\r"
expect -ex {Goodbye.})");
    ASSERT_EQ(first.exit_code, 0) << first.output << "\nserve said:\n"
                                  << ReadWhole(folder.path() / "serve.err");
    std::string home = ReadWhole(pc_folder("dora") / "KEYWORD.KQR");
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home, ReadWhole(caller_folder("dora") / "KEYWORD.KQR")) << "byte for byte";

    ASSERT_EQ(tag_at_home("dora", 2).size(), 2u);
    ShellOutcome upload = converse("dora", ssh("dora", by_key(key), "zssh -- -tt"),
                                   // zssh's sz may end before its last "OO" is
                                   // sent; the board's rz asks again ("B08")
                                   // and the caller types it.
                                   R"(expect -ex {[Q]uit: }; send "u\r"
expect -ex "B01"; send "\x00"
expect -ex {zssh > }; send "sz keyword.tag\r"
expect {
  -ex {Your tag file is received: 2 tagged files.} {}
  -ex "B08" { send "OO"; exp_continue }
}
expect -ex {[Q]uit: }; send "q\r"
expect -ex {Goodbye.})");
    ASSERT_EQ(upload.exit_code, 0) << upload.output;
    std::vector<offline::TagPair> pairs = tags_of("dora");
    ASSERT_EQ(pairs.size(), 2u);

    std::filesystem::create_directories(pc_folder("dora") / "fetched");
    ShellOutcome tagged =
        converse("dora", ssh("dora", by_key(key), "zssh -- -tt"),
                 std::string(take_by_zmodem) + take_by_zmodem +
                     R"(expect -ex {what became of each file? (y/n) }; send "y\r"
)" + take_by_zmodem +
                     R"(expect -ex {Your tagged run is over; the board's menu follows.}
expect -ex {[Q]uit: }; send "q\r"
expect -ex {Goodbye.})",
                 "cd fetched\n");
    ASSERT_EQ(tagged.exit_code, 0) << tagged.output;
    EXPECT_TRUE(std::filesystem::exists(pc_folder("dora") / "fetched" / "keyword.tag"))
        << "the tag file comes home with the outcomes";
    for (const offline::TagPair& pair : pairs) {
        FileRow file = *open_site().board().file(pair.id);
        EXPECT_TRUE(ReadWhole(pc_folder("dora") / "fetched" / *dos_base_name(file.name)) ==
                    library_bytes(pair.id))
            << file.name;
    }
    EXPECT_EQ(unsettled_downloads("dora"), 0u);
    stop();

    save_tags("twin", 0, pairs);
    KwboardEnd alone = call("twin", "", {"--tagged"});
    ASSERT_TRUE(alone.succeeded()) << alone.all();
    EXPECT_EQ(account_of("dora"), account_of("twin")) << "charged as on one machine";
    EXPECT_NE(account_of("dora"), before);
}

TEST_F(SshLine, ALineDroppedMidTransferChargesNothingAndTheBoardGoesOn) {
    add_line_caller("dora");
    add_line_caller("eve");
    std::filesystem::path key = new_key("dora_key");
    give_key("dora", key);
    FileRow f = file_where(std::string(open_library) + " AND Price > 0");
    save_tags("dora", 0, {{f.id, KW_TAG_TAGGED}});
    serve_ssh();
    Account before = account_of("dora");
    ShellOutcome dropped =
        converse("dora", ssh("dora", by_key(key)), R"(expect -ex "B00"; close; exit 0)");
    ASSERT_EQ(dropped.exit_code, 0) << dropped.output;

    ShellOutcome eve = converse("eve", ssh("eve", by_password()), R"(
expect -ex {password: }; send ")" + password_of("eve") + R"(\r"
expect -ex {[Q]uit: }; send "q\r"
expect -ex {Goodbye.})");
    EXPECT_EQ(eve.exit_code, 0) << eve.output;
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.errors, "dora's line dropped")) << served.all();
    EXPECT_EQ(account_of("dora"), before);
    EXPECT_EQ(unsettled_downloads("dora"), 0u);
    EXPECT_EQ(tags_of("dora").front().status, KW_TAG_TAGGED);
}

// The leech rule on SSH: what libssh took for the channel counts as gone, so
// a caller who drops once the file's data is in is charged, one who drops
// mid-data is not. The file outlasts what ssh and the sockets buffer.
TEST_F(SshLine, ALeecherWhoDropsOnceTheFileIsInIsChargedAndOneWhoDropsMidDataIsNot) {
    add_line_caller("dora");
    std::filesystem::path key = new_key("dora_key");
    give_key("dora", key);
    FileRow f = file_where(std::string(open_library) + " AND Price > 0");
    const size_t size = 32 << 20;
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        data[i] = static_cast<char>((i * 7919) % 251);
    }
    std::ofstream(on_disk(f), std::ios::binary | std::ios::trunc) << data;
    sql("UPDATE File SET Size = " + std::to_string(size) + " WHERE ID = " + std::to_string(f.id));
    std::filesystem::create_directories(pc_folder("dora"));
    serve_ssh();
    using Hold = LineCaller::Hold;
    for (auto [at, charged] : {std::pair{Hold::mid_data, false}, {Hold::before_eof_answer, true}}) {
        SCOPED_TRACE(charged ? "dropped before the answer to ZEOF" : "dropped mid-data");
        save_tags("dora", 0, {{f.id, KW_TAG_TAGGED}});
        Account before = account_of("dora");
        int64_t copies = copies_recorded("dora");
        {
            LineCaller dora(SshCall{static_cast<uint16_t>(ssh_port), "dora", key});
            ASSERT_TRUE(dora.receive_until(pc_folder("dora"), at)) << dora.screen();
            dora.drop();
        }
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (unsettled_downloads("dora") > 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(unsettled_downloads("dora"), 0u);
        EXPECT_EQ(account_of("dora") != before, charged) << "the account";
        EXPECT_EQ(copies_recorded("dora"), copies + (charged ? 1 : 0));
    }
}

// A caller of its own making (paramiko), whose channel's window is as
// large as SSH lets it be, starts its download and then never reads its
// socket again. What the board said and the caller's socket did not take
// stays bounded on the board, and counts as gone only once the socket took
// it: the file is not charged when the line drops.
TEST_F(SshLine, ACallerWithAHugeWindowWhoNeverReadsHoldsNoDownloadInTheBoardsMemory) {
    add_line_caller("dora");
    FileRow f = file_where(std::string(open_library) + " AND Price > 0");
    const size_t size = 64 << 20;
    std::ofstream(on_disk(f), std::ios::binary | std::ios::trunc) << std::string(size, 'k');
    sql("UPDATE File SET Size = " + std::to_string(size) + " WHERE ID = " + std::to_string(f.id));
    save_tags("dora", 0, {{f.id, KW_TAG_TAGGED}});
    serve_ssh();
    Account before = account_of("dora");
    size_t resident_before = server->resident_kib();
    size_t peak = resident_before;
    std::atomic<bool> done = false;
    ShellOutcome call;
    std::thread caller([&] {
        call = paramiko_call("dora", R"(
while b'**\x18B00' not in seen:
    seen += channel.recv(65536)
sock.stalled = True
channel.send(header(1, bytes([0, 0, 0, 0x23])))  # ZRINIT: full streaming
time.sleep(1)
channel.send(header(9, bytes(4)))  # ZRPOS 0: the file from its start
time.sleep(8)
sock.sock.close()
)");
        done = true;
    });
    while (!done) {
        peak = std::max(peak, server->resident_kib());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    caller.join();
    ASSERT_EQ(call.exit_code, 0) << call.output;
    EXPECT_LT(peak, resident_before + (32u << 10)) << "KiB";
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (unsettled_downloads("dora") > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(unsettled_downloads("dora"), 0u);
    EXPECT_EQ(account_of("dora"), before) << "charged for a file that never left the board";
}

// A caller who floods the channel while the board's sz sends and reads
// nothing (a stand-in that streams zeros): whatever prompts the board to
// serve the connection, the caller is held back by the channel's window, not
// queued for sz without end.
TEST_F(SshLine, WhatACallerSendsWhileSzRunsIsHeldBackByTheChannelsWindow) {
    add_line_caller("dora");
    FileRow f = file_where(std::string(open_library));
    save_tags("dora", 0, {{f.id, KW_TAG_TAGGED}});
    std::filesystem::path deaf_sz = folder.path() / "deaf-sz";
    std::ofstream(deaf_sz) << "#!/bin/sh\nexec /bin/cat /dev/zero\n";
    std::filesystem::permissions(deaf_sz, std::filesystem::perms::owner_all);
    serve_ssh({"--sz", deaf_sz.string()});
    ShellOutcome call = paramiko_call("dora", R"(
while b'download now' not in seen:
    seen += channel.recv(65536)
channel.settimeout(1)
def read():
    while True:
        try:
            if not channel.recv(65536):
                return
        except socket.timeout:
            pass
threading.Thread(target=read, daemon=True).start()
sent, until = 0, time.time() + 5
while time.time() < until:
    try:
        sent += channel.send(b'x' * 32768)
    except socket.timeout:
        pass
print('taken', sent)
)");
    ASSERT_EQ(call.exit_code, 0) << call.output;
    size_t at = call.output.rfind("taken ");
    ASSERT_NE(at, std::string::npos) << call.output;
    EXPECT_LT(std::stoull(call.output.substr(at + 6)), 32u << 20) << "the board took the flood in";
}

// A caller at the menu who asks for a subsystem again and again: a few of
// the refusals reach the sysop's log, then the line goes.
TEST_F(SshLine, ACallerWhoAsksForSubsystemsAgainAndAgainLosesTheLineNotTheSysopsLog) {
    add_line_caller("dora");
    serve_ssh();
    ShellOutcome call = paramiko_call("dora", R"(
while b'[Q]uit: ' not in seen:
    seen += channel.recv(65536)
try:
    for _ in range(1000):
        request = paramiko.Message()
        request.add_byte(bytes([98]))  # a channel request, wanting no reply
        request.add_int(channel.remote_chanid)
        request.add_string('subsystem')
        request.add_boolean(False)
        request.add_string('sftp')
        line._send_user_message(request)
    channel.settimeout(20)
    while channel.recv(65536):
        pass
    print('closed')
except socket.timeout:
    print('open')
except (EOFError, OSError):
    print('closed')  # while the requests went out
)");
    EXPECT_TRUE(contains(call.output, "closed\n")) << call.output;
    KwboardEnd served = stop();
    size_t logged = 0;
    for (size_t at = served.errors.find("refused the subsystem"); at != std::string::npos;
         at = served.errors.find("refused the subsystem", at + 1)) {
        ++logged;
    }
    EXPECT_GE(logged, 1u);
    EXPECT_LE(logged, 4u);
}

TEST_F(SshLine, TheNodeLimitAndTheIdleTimeHoldAsOnTelnet) {
    add_line_caller("dora");
    std::filesystem::path key = new_key("dora_key");
    give_key("dora", key);
    serve_ssh({"--nodes", "1", "--idle", "2"});
    {
        auto on_telnet = logged_in("dora");
        ShellOutcome busy = run_shell(ssh("dora", by_key(key), "ssh -T") + " </dev/null");
        EXPECT_EQ(busy.exit_code, 255) << busy.output;
        EXPECT_TRUE(on_telnet->answer("[Q]uit: ", "q"));
        EXPECT_TRUE(on_telnet->closed_by_board());
    }
    ShellOutcome idle = converse("dora", ssh("dora", by_key(key)), R"(
expect -ex {[Q]uit: }
expect -ex {Nothing was typed for too long})");
    EXPECT_EQ(idle.exit_code, 0) << idle.output;
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.errors, "all lines busy for a caller from 127.0.0.1"))
        << served.all();
}

// An IPv4 caller who comes to a listener on IPv6 as well is one address, not
// two, for the lines at once: telnet on 127.0.0.1, SSH on IPv6 where the
// same caller is ::ffff:127.0.0.1.
TEST_F(SshLine, AnIpv4CallerThroughAnIpv6ListenerIsTheSameAddress) {
    add_line_caller("dora");
    add_line_caller("eve");
    std::filesystem::path key = new_key("eve_key");
    give_key("eve", key);
    serve_ssh({"--per-address", "1"}, "[::ffff:127.0.0.1]");
    auto on_telnet = logged_in("dora");
    ShellOutcome beyond = run_shell(ssh("eve", by_key(key), "ssh -T") + " </dev/null");
    EXPECT_EQ(beyond.exit_code, 255) << beyond.output;
    EXPECT_TRUE(on_telnet->answer("[Q]uit: ", "q"));
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.errors, "too many lines at once from 127.0.0.1\n")) << served.all();
}

} // namespace
} // namespace board
