// The plug-in's entry points driven by a host that does anything the boundary
// allows: any command record, answers that are absent, short, garbage or of
// huge counts, in any state, and steps in any state, for any caller account.
#include "test_host.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <keyword/keyword.h>
#include <vector>

namespace {

class Input {
  public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    int32_t Long() { return static_cast<int32_t>(uint32_t(Word()) | uint32_t(Word()) << 16); }
    // Fills a block of the given size from the input, padded with zeros.
    void Fill(std::vector<uint8_t>& block, size_t length) {
        block.resize(length);
        for (uint8_t& b : block) {
            b = Byte();
        }
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

constexpr uint16_t kH1 = 1, kH2 = 2;

void SetAccount(Input& in, testhost::Caller& c) {
    const char* parameters[] = {"", "-T", "-N", "-t"};
    c.parameter = parameters[in.Byte() % 4];
    c.filesRatio = in.Byte() & 1 ? KW_NO_RATIO : in.Word();
    c.bytesRatio = in.Byte() & 1 ? KW_NO_RATIO : in.Word();
    c.filesUploaded = in.Word();
    c.filesDownloaded = in.Word();
    c.bytesUploaded = in.Long();
    c.bytesDownloaded = in.Long();
    c.allowance1 = in.Long();
    c.allowance2 = in.Long();
    c.allowance3 = in.Long();
    c.credit = in.Long();
    c.lastCall = in.Long();
    if (in.Byte() & 1) {
        c.terms = {"MODEM", "A", "B"};
    }
}

// The boundary carries no lengths: a host always hands over a block that
// holds the fixed part of whatever record the plug-in may take it for, a
// terminated text behind it, and as many IDs as its count says. Within that,
// anything goes.
void KeepTheHostsSide(std::vector<uint8_t>& block) {
    block.resize(std::max<size_t>(block.size(), KW_LIB_SIZE + 1));
    int32_t count;
    std::memcpy(&count, block.data(), 4);
    if (count > 65535) {
        count &= 0xFFFF;
        std::memcpy(block.data(), &count, 4);
    }
    if (count > 0) {
        block.resize(std::max<size_t>(block.size(), 4 + 4 * size_t(count)));
    }
    block.push_back(0);
}

// The next answer into block.
void FillAnswer(Input& in, std::vector<uint8_t>& block) {
    switch (in.Byte() % 5) {
    case 0: { // an ID list of up to a huge count
        int32_t count = in.Byte() & 1 ? in.Word() : in.Byte() % 8;
        block.assign(4 + 4 * size_t(count), 0);
        std::memcpy(block.data(), &count, 4);
        for (size_t i = 4; i < block.size() && !in.Empty(); ++i) {
            block[i] = in.Byte();
        }
        break;
    }
    case 1:
        in.Fill(block, KW_CONF_SIZE);
        break;
    case 2:
        in.Fill(block, KW_LIB_SIZE);
        break;
    case 3:
        in.Fill(block, KW_FILE_SIZE + in.Byte());
        break;
    default: // a settings text
        in.Fill(block, in.Word() % 600);
        break;
    }
    KeepTheHostsSide(block);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One block for every command and answer of every run: its storage grows
    // once instead of being made for each.
    static std::vector<uint8_t> block;
    Input in(data, size);
    testhost::TestHost& host = testhost::TestHost::Get();
    host.Reset();
    host.now = in.Long();
    SetAccount(in, host.CallerOf({kH1, kH2}));
    char name[14];
    PLUGTYPE(kH1, kH2, name);
    for (int steps = 0; steps < 4000 && !in.Empty(); ++steps) {
        switch (in.Byte() % 5) {
        case 0:
            PLUGPROCESS(kH1, kH2);
            break;
        case 1:
            in.Fill(block, KW_REQ_SIZE);
            PLUGCOMMAND(kH1, kH2, block.data(), 0);
            break;
        case 2:
            PLUGDATA(kH1, kH2, 0, nullptr);
            break;
        case 3:
            FillAnswer(in, block);
            PLUGDATA(kH1, kH2, 0, block.data());
            break;
        default: {
            char one[16], two[16];
            PLUGNEXTDLL(kH1, kH2, one, 0, two, 0);
        }
        }
        host.events.clear();
    }
    PLUGDESTROY(kH1, kH2);
    return 0;
}
