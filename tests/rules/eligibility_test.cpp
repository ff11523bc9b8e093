/*
 * Runs CheckDownload against scripted accounts and compares both its verdict and the sequence of
 * values it read. ScriptedAccount implements AccountValues and logs a letter per read, so the
 * expected string shows where the check stopped and which values it left alone. "FBud", for
 * instance, means that the files ratio refused before byte allowance or credit was looked at.
 */
#include "rules/eligibility.hpp"

#include <gtest/gtest.h>
#include <keyword/keyword.h>
#include <ostream>
#include <string>

namespace keyword::rules {
namespace {

// Account values as a script; every read is recorded by its letter, in order.
struct Account {
    // The defaults describe an account without limits, so a table row names just the values that
    // matter to its rule.
    uint16_t filesRatio = kNoRatio;
    uint16_t bytesRatio = kNoRatio;
    uint16_t filesUploaded = 0;
    uint32_t filesDownloaded = 0;
    int32_t bytesUploaded = 0;
    int32_t bytesDownloaded = 0;
    int32_t byteAllowance = kNoLimit;
    int32_t credit = kNoLimit;
};

// F files ratio, B bytes ratio, u/d files up/down, U/D bytes up/down, A byte allowance, C credit.
class ScriptedAccount : public AccountValues {
  public:
    explicit ScriptedAccount(const Account& values) : v_(values) {}
    std::string reads;

    uint16_t FilesRatio() override { return Read('F', v_.filesRatio); }
    uint16_t BytesRatio() override { return Read('B', v_.bytesRatio); }
    uint16_t FilesUploaded() override { return Read('u', v_.filesUploaded); }
    uint32_t FilesDownloaded() override { return Read('d', v_.filesDownloaded); }
    int32_t BytesUploaded() override { return Read('U', v_.bytesUploaded); }
    int32_t BytesDownloaded() override { return Read('D', v_.bytesDownloaded); }
    int32_t ByteAllowance() override { return Read('A', v_.byteAllowance); }
    int32_t Credit() override { return Read('C', v_.credit); }

  private:
    // The overrides all go through here, so none can return a value without leaving its letter in
    // the log; a value read twice would show up twice.
    template <typename T> T Read(char name, T value) {
        reads.push_back(name);
        return value;
    }
    Account v_;
};

// A row is the account, the file's size, price and free mark, then the expected answer and read
// log. Changing the order of the rules breaks the log even where the answer stays the same.
struct CheckCase {
    const char* name;
    Account account;
    int32_t size;
    int32_t price;
    uint8_t free;
    int16_t answer;
    const char* reads;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckDownloadTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckDownloadTest, AnswersAndReadsInRuleOrder) {
    const CheckCase& c = GetParam();
    ScriptedAccount account(c.account);
    EXPECT_EQ(CheckDownload(account, c.size, c.price, c.free), c.answer);
    // Checked besides the answer because several refusals could hide a needless or early read.
    EXPECT_EQ(account.reads, c.reads);
}

// Has to be above zero, because a file of size zero skips the ratio and allowance rules and is
// judged on credit alone.
constexpr int32_t kBig = 1000;

// With a files ratio of 3 and 2 uploads the allowance is 6: 5 downloads leave one, 6 leave none.
// With a bytes ratio of 10, 1000 bytes up and 9000 down leave 10000 - 9000 = 1000, so 1000 fits
// and 1001 does not. Products need more than 32 signed bits: 100 * 25000000 is 2500000000, and
// less 500000001 it falls one byte short of 2000000000. A negative upload counts as zero: 0 + 1000
// still admits 1000 bytes, where -50 + 1000 would not.
const CheckCase kCheckCases[] = {
    {"NoLimitsAtAll", {}, kBig, 5, 0, kDownloadOk, "FBAC"},
    {"FreeFileOnlyCredit",
     {.filesRatio = 3, .byteAllowance = 0, .credit = 10},
     kBig,
     5,
     1,
     kDownloadOk,
     "FBC"},
    {"FreeFileStillNeedsCredit",
     {.filesRatio = 3, .credit = 4},
     kBig,
     5,
     1,
     KW_RQ_NO_CREDIT,
     "FBC"},
    {"ZeroSizeOnlyCredit", {.filesRatio = 3, .byteAllowance = 0}, 0, 5, 0, kDownloadOk, "FBC"},
    {"FilesRatioNothingUploaded", {.filesRatio = 3}, kBig, 0, 0, KW_RQ_FILES_RATIO, "FBud"},
    {"FilesRatioAllowanceOne",
     {.filesRatio = 3, .filesUploaded = 2, .filesDownloaded = 5},
     kBig,
     0,
     0,
     kDownloadOk,
     "FBudAC"},
    {"FilesRatioAllowanceZero",
     {.filesRatio = 3, .filesUploaded = 2, .filesDownloaded = 6},
     1,
     0,
     0,
     KW_RQ_FILES_RATIO,
     "FBud"},
    {"FilesRatioOverridesBytesRatio",
     {.filesRatio = 3,
      .bytesRatio = 1,
      .filesUploaded = 2,
      .filesDownloaded = 5,
      .bytesDownloaded = 1000000},
     kBig,
     0,
     0,
     kDownloadOk,
     "FBudAC"},
    {"FilesRatioRefusesWhateverBytesRatio",
     {.filesRatio = 3,
      .bytesRatio = 100,
      .filesUploaded = 2,
      .filesDownloaded = 6,
      .bytesUploaded = 1000000},
     kBig,
     0,
     0,
     KW_RQ_FILES_RATIO,
     "FBud"},
    {"FilesRatioTrueAllowancePast32Bits",
     {.filesRatio = 65535, .filesUploaded = 65535, .filesDownloaded = 0},
     kBig,
     0,
     0,
     kDownloadOk,
     "FBudAC"},
    {"BytesRatioExactFit",
     {.bytesRatio = 10, .bytesUploaded = 1000, .bytesDownloaded = 9000},
     1000,
     0,
     0,
     kDownloadOk,
     "FBUDAC"},
    {"BytesRatioOneByteOver",
     {.bytesRatio = 10, .bytesUploaded = 1000, .bytesDownloaded = 9000},
     1001,
     0,
     0,
     KW_RQ_BYTES_RATIO,
     "FBUD"},
    {"BytesRatioNothingUploaded",
     {.bytesRatio = 10, .bytesUploaded = 0},
     1,
     0,
     0,
     KW_RQ_BYTES_RATIO,
     "FBUD"},
    {"BytesRatioNegativeUploadIgnored",
     {.bytesRatio = 10, .bytesUploaded = -5, .bytesDownloaded = -1000},
     1000,
     0,
     0,
     kDownloadOk,
     "FBUDAC"},
    {"BytesRatioTrueAllowancePast32Bits",
     {.bytesRatio = 100, .bytesUploaded = 25000000},
     INT32_MAX,
     0,
     0,
     kDownloadOk,
     "FBUDAC"},
    {"BytesRatioTrueAllowanceStillLimits",
     {.bytesRatio = 100, .bytesUploaded = 25000000, .bytesDownloaded = 500000001},
     2000000000,
     0,
     0,
     KW_RQ_BYTES_RATIO,
     "FBUD"},
    {"ByteAllowanceExact", {.byteAllowance = 500}, 500, 0, 0, kDownloadOk, "FBAC"},
    {"ByteAllowanceOneShort",
     {.byteAllowance = 500, .credit = 0},
     501,
     0,
     0,
     KW_RQ_NO_BYTES_LEFT,
     "FBA"},
    {"CreditEqualToPrice", {.credit = 7}, kBig, 7, 0, kDownloadOk, "FBAC"},
    {"CreditBelowPrice", {.credit = 6}, kBig, 7, 0, KW_RQ_NO_CREDIT, "FBAC"},
    {"NoCreditLimitAnyPrice", {.credit = kNoLimit}, kBig, INT32_MAX, 0, kDownloadOk, "FBAC"},
    {"NegativeCreditAgainstFreePrice", {.credit = -1}, kBig, 0, 0, KW_RQ_NO_CREDIT, "FBAC"},
};

// Names from the table label the cases, so a failure points to its rule. In the credit rows above,
// a price equal to the credit passes, and a credit of -1 refuses even a price of zero; kNoLimit is
// what switches that rule off.
INSTANTIATE_TEST_SUITE_P(Accounts, CheckDownloadTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace keyword::rules
