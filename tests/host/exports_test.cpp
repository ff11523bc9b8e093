/*
 * Runs nm over the built plug-in library and compares its dynamic symbols with what a host relies
 * on. One test holds the defined names to an exact set, the other counts the services left
 * undefined for the host to supply.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

std::set<std::string> DefinedDynamicSymbols(const std::string& library) {
    // The posix format puts the name first on each line, so the text before the first blank is the
    // symbol.
    std::string command = "nm -D --defined-only --format=posix '" + library + "'";
    std::set<std::string> names;
    FILE* pipe = popen(command.c_str(), "r");
    char line[512];
    // If the command cannot be started the set stays empty, and the comparison in the test fails.
    while (pipe && fgets(line, sizeof line, pipe)) {
        std::string text(line);
        names.insert(text.substr(0, text.find(' ')));
    }
    if (pipe) {
        pclose(pipe);
    }
    return names;
}

TEST(PluginExports, TheLibraryExportsExactlyTheEntryPoints) {
    const std::set<std::string> entryPoints = {"PLUGTYPE",      "PLUGPROCESS",   "PLUGDESTROY",
                                               "PLUGUNIQUE",    "PLUGDIALOG",    "PLUGBUTTON",
                                               "PLUGDATA",      "PLUGMOUSE",     "PLUGDLLSIZE",
                                               "PLUGNEXTDLL",   "PLUGDLLVERIFY", "PLUGCOMMAND",
                                               "PLUGBROADCAST", "PLUGACTIVATE",  "PLUGPAINT",
                                               "PLUGRESIZE",    "PLUGRECEIVE",   "WEP"};
    // Equal sets are needed, so a helper exported by accident fails as surely as a lost entry
    // point.
    EXPECT_EQ(DefinedDynamicSymbols(KEYWORD_PLUGIN_PATH), entryPoints);
}

TEST(PluginExports, ServicesAreLeftForTheHostToProvide) {
    // The blank after the group makes the whole name match, not just its beginning.
    std::string command = std::string("nm -D --undefined-only --format=posix '") +
                          KEYWORD_PLUGIN_PATH + "' | grep -c -E '^(ALCHEMW_[0-9]+|ALDATETIMENOW) '";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    int count = 0;
    EXPECT_EQ(fscanf(pipe, "%d", &count), 1);
    pclose(pipe);
    EXPECT_EQ(count, 32); // every service of the library
}

} // namespace
