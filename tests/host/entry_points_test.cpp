/*
 * These tests call the plug-in's entry points directly, as a host would, and check return codes,
 * the text written into the caller's buffers and the services asked of the host. The calls go
 * through the loaded library, and the test host is one shared object that keeps the instance
 * records and the log of events. The fixture therefore resets that host around each test and
 * points the profile folder at a temporary one before an instance is created.
 */
#include "environment.hpp"
#include "session.hpp"
#include "temp_folder.hpp"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using testhost::Handle;
using testhost::Session;
using testhost::TestHost;

const plugin_loader::EntryPoints& Plugin() {
    return testhost::LoadedPlugin().entry();
}

// Gives an untyped address, so the caller must cast it to the exact signature; the compiler can't
// catch a wrong parameter list.
void* Export(const char* name) {
    return testhost::LoadedPlugin().symbol(name);
}

class EntryPoints : public testing::Test {
  protected:
    // The variable has to be set before a test creates an instance, because creation writes
    // Velmora.ini into the folder it names.
    void SetUp() override {
        TestHost::Get().Reset();
        testhost::SetEnvironment("VELMORA_PROFILE_DIR", folder.path().string());
    }
    // Runs before the folder member is destroyed, so the variable never names a folder that is
    // already gone.
    void TearDown() override {
        testhost::UnsetEnvironment("VELMORA_PROFILE_DIR");
        TestHost::Get().Reset();
    }
    TempFolder folder;
};

TEST_F(EntryPoints, TypeNamesThePluginAndCreatesAZeroedInstanceInItsStartState) {
    TestHost::Get().systemName = std::string(150, 'S');
    char name[14];
    // Filled with a non-zero byte so that the comparison below proves the padding is written too:
    // 11 characters and 3 zeros make up the 14 bytes.
    std::memset(name, 'x', sizeof name);
    Handle h{3, 4};
    EXPECT_EQ(Plugin().type(h.h1, h.h2, name), 3);
    EXPECT_EQ(std::memcmp(name, "VEZOVAR.DLL\0\0\0", 14), 0);

    auto* record = static_cast<keyword::TPlugInstance*>(TestHost::Get().Record(h));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->State, keyword::psStart);
    EXPECT_EQ(record->Waiting, 0);
    EXPECT_EQ(record->SystemName, std::string(150, 'S'));
    EXPECT_EQ(record->PackageReported, (std::array<uint8_t, 4>{}));
    EXPECT_TRUE(record->SelIds.empty());
    EXPECT_FALSE(record->FileMatches);
    EXPECT_TRUE(record->ShowDesc.empty());
    // The whole list is compared, so one more service call during creation fails the test.
    EXPECT_EQ(TestHost::Get().ServiceOrdinals(), std::vector<int>{280});
    EXPECT_EQ(ReadWhole(folder.path() / "Velmora.ini"),
              "[File Keyword Quarrix]\r\nCD Drives=\r\nLog File=\r\n");
    // No Session owns this instance, so the test ends it itself.
    Plugin().destroy(h.h1, h.h2);
}

TEST_F(EntryPoints, NextDllNamesThePackageOnceThenNothing) {
    Session session;
    session.Create();
    const char* expected[] = {"VEZOVAR.DLL", "VEZOVAR.HLP", "LORIMAX.EXE", "LORIMAX.HLP", "", ""};
    // Four names, one a call, then 0 with both buffers emptied; the sixth call shows that the end
    // is stable and doesn't start over.
    int results[] = {1, 1, 1, 1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        char one[32] = "junk", two[32] = "junk";
        Handle h = session.handle();
        EXPECT_EQ(Plugin().next_package_file(h.h1, h.h2, one, 0, two, 0), results[i]);
        EXPECT_STREQ(one, expected[i]);
        EXPECT_STREQ(two, expected[i]);
    }
}

TEST_F(EntryPoints, DllVerifyChecksTheIdentity) {
    struct Case {
        const char* maker;
        const char* description;
        const char* stamp;
        const char* product;
        int16_t result;
        bool writesBack;
    };
    // An empty maker gives 1 whatever the other texts hold. The fourth case passes in the very
    // stamp that is written back and still gets 3, and the last differs from the matching one only
    // in the maker's letter case.
    const Case cases[] = {
        {"", "", "", "", 1, true},
        {"", "wrong", "wrong", "wrong", 1, true},
        {"Velmora Media", "Keyword Quarrix User Plug-In", "04/07/96 @ 20:19 V2.0",
         "File Keyword Quarrix", 0, false},
        {"Velmora Media", "Keyword Quarrix User Plug-In", "V2.0", "File Keyword Quarrix", 3, true},
        {"VELMORA MEDIA", "Keyword Quarrix User Plug-In", "04/07/96 @ 20:19 V2.0",
         "File Keyword Quarrix", 3, true},
    };
    for (const Case& c : cases) {
        // Fresh writable copies for each case, since the call may overwrite its arguments in
        // place.
        char maker[64], description[64], stamp[64], product[64];
        std::strcpy(maker, c.maker);
        std::strcpy(description, c.description);
        std::strcpy(stamp, c.stamp);
        std::strcpy(product, c.product);
        EXPECT_EQ(Plugin().verify(0, 0, 0, 0, 0, 0, maker, description, stamp, product), c.result);
        if (c.writesBack) {
            EXPECT_STREQ(maker, "Velmora Media");
            EXPECT_STREQ(description, "Keyword Quarrix User Plug-In");
            EXPECT_STREQ(stamp, "V2.0");
            EXPECT_STREQ(product, "File Keyword Quarrix");
        } else {
            // Only the stamp can show that nothing was written: in the matching case the other
            // three texts already equal what a write would leave.
            EXPECT_STREQ(stamp, c.stamp);
        }
    }
}

TEST_F(EntryPoints, TheSmallEntryPointsAnswerAsFixed) {
    char text[64];
    EXPECT_EQ(Plugin().unique(0, 0, 0, 0, text), 1);
    EXPECT_STREQ(text, "You already have the Keyword Quarrix Loaded.");
    EXPECT_EQ(Plugin().package_size(0, 0), 350896);

    using Three = int16_t (*)(uint16_t, uint16_t, uint16_t);
    using Five = int16_t (*)(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t);
    using Seven = int16_t (*)(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t);
    EXPECT_EQ(reinterpret_cast<Three>(Export("PLUGDIALOG"))(1, 2, 3), 0);
    EXPECT_EQ(reinterpret_cast<Three>(Export("PLUGBUTTON"))(1, 2, 3), 0);
    EXPECT_EQ(reinterpret_cast<Five>(Export("PLUGMOUSE"))(1, 2, 3, 4, 5), 0);
    EXPECT_EQ(reinterpret_cast<Five>(Export("PLUGBROADCAST"))(1, 2, 3, 4, 5), 1);
    EXPECT_EQ(reinterpret_cast<Seven>(Export("PLUGRECEIVE"))(1, 2, 3, 4, 5, 6, 7), 1);
    reinterpret_cast<void (*)(uint16_t, uint16_t, uint16_t)>(Export("PLUGACTIVATE"))(1, 2, 3);
    reinterpret_cast<void (*)(uint16_t, uint16_t, uint16_t, uint16_t)>(Export("PLUGRESIZE"))(1, 2,
                                                                                             3, 4);
    reinterpret_cast<void (*)(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t)>(
        Export("PLUGPAINT"))(1, 2, 3, 4, 5, 6);
    EXPECT_TRUE(TestHost::Get().events.empty()); // none of them needs an instance
}

TEST_F(EntryPoints, ACallForAHandleWithoutARecordDoesNothing) {
    Handle h{9, 9};
    char one[16] = "keep", two[16] = "keep";
    testhost::Command exit(KW_CMD_EXIT);
    EXPECT_EQ(Plugin().process(h.h1, h.h2), 0);
    EXPECT_EQ(Plugin().next_package_file(h.h1, h.h2, one, 0, two, 0), 0);
    // Without a record the buffer stays untouched, whereas an instance that has run out of names
    // empties it.
    EXPECT_STREQ(one, "keep");
    EXPECT_EQ(Plugin().command(h.h1, h.h2, exit.Bytes(), 0), 0);
    EXPECT_EQ(Plugin().data(h.h1, h.h2, 0, nullptr), 0);
    Plugin().destroy(h.h1, h.h2);
    EXPECT_TRUE(TestHost::Get().Requests().empty());
    // Five calls were made, yet the host saw just these two services, in this order.
    EXPECT_EQ(TestHost::Get().ServiceOrdinals(), (std::vector<int>{239, 240}));
}

// The handles differ only in their first half, so a lookup by the second half alone would mix the
// records up.
TEST_F(EntryPoints, TwoInstancesUnderTwoHandlesKeepTheirOwnRecords) {
    Session first(Handle{1, 1}), second(Handle{2, 1});
    first.Create();
    second.Create();
    char one[16], two[16];
    Plugin().next_package_file(1, 1, one, 0, two, 0);
    Plugin().next_package_file(1, 1, one, 0, two, 0);
    Plugin().next_package_file(2, 1, one, 0, two, 0);
    // Each call overwrites the buffer, so this is the second instance's first name: the two calls
    // before it moved only the first instance on, to flags 1, 1, 0, 0.
    EXPECT_STREQ(one, "VEZOVAR.DLL");
    EXPECT_NE(&first.Record(), &second.Record());
    EXPECT_EQ(first.Record().PackageReported, (std::array<uint8_t, 4>{1, 1, 0, 0}));
    EXPECT_EQ(second.Record().PackageReported, (std::array<uint8_t, 4>{1, 0, 0, 0}));
}

} // namespace
