/*
 * Makes up file records by drawing from fixed tables. Each topic pairs a table of products with a
 * table of features; topic() finds the pair and catalogue_file combines one product with a
 * version, an extension, some features, dates and a size. All the chance comes from the caller's
 * RandomWords, so adding or removing a draw, or changing the length of a table, changes the files
 * made after it. Nothing here remembers earlier names, so a caller that needs them unique has to
 * draw again.
 */
#include "site/file_catalogue.hpp"

#include <array>

namespace board {
namespace {

using W = std::string_view;

// A stem stops at six letters because two version digits follow it: LIST with 3 and 1 becomes
// LIST31, and VIRSCN with the same becomes VIRSCN31, the full eight of an 8.3 name. The array
// length must match the rows: with too few, the rest would be blank products that can still be
// drawn.
constexpr std::array<Product, 14> utility_products = {{
    {"LIST", "List", "file viewer"},
    {"DIRSRT", "DirSort", "directory sorter"},
    {"CLEANP", "CleanUp", "disk cleaner"},
    {"TREEV", "TreeView", "directory lister"},
    {"FFIND", "FastFind", "file finder"},
    {"MEMINF", "MemInfo", "memory viewer"},
    {"SYSCHK", "SysCheck", "system tester"},
    {"UNDEL", "UnDelete", "file rescuer"},
    {"BOOTMN", "BootMenu", "boot menu"},
    {"TIMSET", "TimeSet", "clock setter"},
    {"DISKCP", "DiskCopy", "disk copier"},
    {"FMTPRO", "FormatPro", "disk formatter"},
    {"VIRSCN", "VirScan", "virus scanner"},
    {"CACHEX", "CacheX", "disk cache"},
}};
// The third text ends the title after a dash, as in "PKZip 2.4 - archiver", so it is a lower-case
// noun phrase without a full stop.
constexpr std::array<Product, 10> archiver_products = {{
    {"PKZIP", "PKZip", "archiver"},
    {"ARJ", "ARJ", "archiver"},
    {"LHA", "LHA", "archiver"},
    {"UNZIP", "UnZip", "archive extractor"},
    {"ZOO", "Zoo", "archiver"},
    {"RAR", "RAR", "archiver"},
    {"ARCMST", "ArcMaster", "archive converter"},
    {"ZIPVW", "ZipView", "archive viewer"},
    {"SHEZ", "SHEZ", "archive shell"},
    {"PAK", "PAK", "file compressor"},
}};
constexpr std::array<Product, 10> comm_products = {{
    {"TELIX", "Telix", "terminal program"},
    {"QMODEM", "Qmodem", "terminal program"},
    {"PROCOM", "ProComm", "terminal program"},
    {"ZMODEM", "DSZ Zmodem", "file transfer protocol"},
    {"TERMIN", "Terminate", "terminal program"},
    {"BINKLY", "BinkleyTerm", "FidoNet mailer"},
    {"FRONTD", "FrontDoor", "FidoNet mailer"},
    {"MODEMD", "ModemDoctor", "modem tester"},
    {"BIMODM", "BiModem", "file transfer protocol"},
    {"HSLINK", "HS/Link", "file transfer protocol"},
}};
constexpr std::array<Product, 10> programming_products = {{
    {"CTOOLS", "C Tools", "C library"},
    {"MICROC", "Micro-C", "C compiler"},
    {"CURSES", "PC Curses", "C library"},
    {"TPTOOL", "TP Toolbox", "Pascal unit"},
    {"TVISIO", "TV Extras", "Pascal unit"},
    {"A86", "A86", "assembler"},
    {"DEBUGX", "DebugX", "debugger"},
    {"ASMTUT", "Asm Tutor", "programming tutorial"},
    {"VGACOD", "VGA Coder", "graphics library"},
    {"GFXLIB", "GfxLib", "graphics library"},
}};
constexpr std::array<Product, 12> game_products = {{
    {"TETRIS", "Tetris", "arcade game"},
    {"PACMAN", "PacMan", "arcade game"},
    {"INVADR", "Invaders", "arcade game"},
    {"ASTROD", "Asteroids", "arcade game"},
    {"BRKOUT", "BreakOut", "arcade game"},
    {"GALAXN", "Galaxian", "arcade game"},
    {"DUNGEN", "Dungeon", "adventure game"},
    {"CASTLE", "Castle", "adventure game"},
    {"SOKOBN", "Sokoban", "puzzle game"},
    {"MINES", "Mines", "puzzle game"},
    {"MAHJON", "Mahjongg", "board game"},
    {"CHESS", "Chess", "board game"},
}};
// The shortest product table. Eight stems, 90 versions and four distinct extensions give at most
// 2,880 names, so a large library of this topic will repeat some.
constexpr std::array<Product, 8> sysop_products = {{
    {"BBSUTL", "BBS Utils", "BBS utility"},
    {"USREDT", "UserEdit", "user editor"},
    {"LOGVEW", "LogView", "log analyser"},
    {"NODEMN", "NodeMon", "node monitor"},
    {"FILMGR", "FileMgr", "library manager"},
    {"MSGPAK", "MsgPack", "message base packer"},
    {"DOORKT", "DoorKit", "door kit"},
    {"NETMAL", "NetMail", "FidoNet tosser"},
}};

// Each feature is a verb phrase with no capital and no full stop, since it is put after a product
// name or after "It". It is drawn without regard to the product, so the sentence has to read well
// with any product of the topic.
constexpr std::array<W, 12> utility_features = {"sorts directories by name, size or date",
                                                "finds lost files on every drive",
                                                "shows free memory and the loaded drivers",
                                                "undeletes files on FAT disks",
                                                "sets the clock from the modem",
                                                "copies whole disks in one pass",
                                                "works from the DOS prompt or a menu",
                                                "needs only 40K of memory",
                                                "runs under DOS 3.3 and up",
                                                "comes with full Pascal source",
                                                "handles long directory trees",
                                                "is freeware for home use"};
constexpr std::array<W, 10> archiver_features = {"packs files into ZIP archives",
                                                 "reads ARJ, LZH and ZIP archives",
                                                 "makes self-extracting archives",
                                                 "tests archives for damage",
                                                 "spans archives over several floppies",
                                                 "adds comments to every file",
                                                 "keeps directory paths in the archive",
                                                 "is faster than the last release",
                                                 "recovers damaged archives",
                                                 "protects archives with a password"};
constexpr std::array<W, 10> comm_features = {"dials with a phone book of 200 entries",
                                             "supports ZMODEM and YMODEM-G transfers",
                                             "emulates ANSI, VT100 and AVATAR terminals",
                                             "runs a script language for logons",
                                             "tests your modem at 14400 and 28800 bps",
                                             "answers FidoNet mail at night",
                                             "keeps a log of every call",
                                             "resumes broken downloads",
                                             "sends and receives at once",
                                             "sets the modem with AT commands"};
constexpr std::array<W, 10> programming_features = {"comes with examples and full source",
                                                    "links with Turbo C and Microsoft C",
                                                    "draws VGA graphics in mode 13h",
                                                    "handles the mouse and the keyboard",
                                                    "explains interrupts step by step",
                                                    "is free for any program",
                                                    "builds COM and EXE files",
                                                    "traces programs instruction by instruction",
                                                    "includes a text windowing library",
                                                    "works with the 386 protected mode"};
constexpr std::array<W, 10> game_features = {"has 50 levels and a high score table",
                                             "plays with a joystick or the keyboard",
                                             "supports Sound Blaster and AdLib music",
                                             "runs on any 286 with VGA",
                                             "can be played by two over a modem",
                                             "saves the game at any point",
                                             "comes with a level editor",
                                             "is shareware: register for 30 more levels",
                                             "has digitised sound effects",
                                             "runs smoothly on a 386SX"};
// Eight entries are enough for catalogue_file, which takes up to three of them, three places
// apart: starting at 7 it takes 7, 2 and 5.
constexpr std::array<W, 8> sysop_features = {
    "edits the user base of the board",  "packs the message base overnight",
    "reports the callers of every node", "checks uploads for viruses",
    "sorts the file libraries",          "links the board to FidoNet",
    "runs doors on a multi-node board",  "shows who is on line"};

// ZIP stands here twice so that it is drawn twice as often as each of the others, two times in
// five.
constexpr std::array<W, 5> archive_extensions = {"ZIP", "ARJ", "LZH", "ZIP", "EXE"};

// The rows stand in the order of TopicName, whose values index this array, so a new topic needs
// its enumerator and its row at the same position. The spans only point at the tables above, which
// live as long as the program.
const std::array<Topic, 6> topics = {{
    {utility_products, utility_features},
    {archiver_products, archiver_features},
    {comm_products, comm_features},
    {programming_products, programming_features},
    {game_products, game_features},
    {sysop_products, sysop_features},
}};

} // namespace

// The enumerators count from 0, so the cast gives the row directly: games is 4, the fifth row. The
// reference stays valid for the whole run.
const Topic& topic(TopicName name) {
    return topics[static_cast<size_t>(name)];
}

// Fields not drawn here, such as id and lib_id, are left for the caller to fill in. `to` must not
// be before `from`, and max_size must be at least 1024, or the ranges passed to between would be
// empty.
FileRow catalogue_file(RandomWords& random, const Topic& t, int32_t from, int32_t to,
                       int32_t max_size) {
    FileRow f;
    const Product& product = t.products[random.next() % t.products.size()];
    // Starting at 1 keeps the version between 10 and 99, always two digits in the name; the title
    // shows the same pair with a dot, 31 as 3.1.
    int32_t major = random.between(1, 9);
    int32_t minor = random.between(0, 9);
    f.name = std::string(product.stem) + std::to_string(major) + std::to_string(minor) + "." +
             std::string(random.pick(archive_extensions));
    f.title = std::string(product.name) + " " + std::to_string(major) + "." +
              std::to_string(minor) + " - " + std::string(product.kind);
    // Up to three different features; a few files have no description at all.
    size_t first = random.next() % t.features.size();
    int32_t sentences = random.between(0, 3);
    for (int32_t i = 0; i < sentences; ++i) {
        // Steps of three, wrapping at the end: from 8 in a table of ten come 8, 1 and 4. The three
        // stay different as long as the table's length does not divide 6.
        std::string_view feature = t.features[(first + size_t(i) * 3) % t.features.size()];
        // The product's name opens the first sentence and "It" the later ones, with a space in
        // front to part them. TreeView starting at 0 with two sentences gives "TreeView sorts
        // directories by name, size or date. It undeletes files on FAT disks."
        f.description += (i == 0 ? std::string(product.name) + " " : std::string(" It ")) +
                         std::string(feature) + ".";
    }
    f.ul_date = random.between(from, to);
    // Date-times count minutes, 1440 to a day. The file is as old as its upload or older, by up to
    // 200 days, 23 hours and 59 minutes: draws of 2 and 90 put it 2,970 minutes earlier. Only the
    // upload date is held to the range, so this one can fall before `from`.
    f.file_date = f.ul_date - random.between(0, 200) * 1440 - random.between(0, 1439);
    f.size = random.between(1024, max_size);
    f.dl_count = random.between(0, 300);
    return f;
}

} // namespace board
