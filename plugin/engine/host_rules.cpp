/*
 * Connects the rule engines, which know nothing of the host, to live data. AccessOpen hands them a
 * callback that asks the host about one term at a time; CheckDownload hands them an account object
 * whose virtual getters fetch a value when a rule wants it. The choice of account class decides
 * whether downloads, bytes, allowance and credit come from the host or from the instance's running
 * totals.
 */
#include "engine/host_rules.hpp"

#include "base/services.hpp"
#include "engine/plug_instance.hpp"
#include "rules/dl_flag.hpp"
#include "rules/eligibility.hpp"

#include <string>

namespace keyword {
namespace {

// The caller's account as the host keeps it.
class HostAccount : public rules::AccountValues {
  public:
    explicit HostAccount(THostHandle h) : h_(h) {}
    uint16_t FilesRatio() override { return host::FilesRatio(h_); }
    uint16_t BytesRatio() override { return host::BytesRatio(h_); }
    uint16_t FilesUploaded() override { return host::FilesUploaded(h_); }
    // Wider than the host's 16-bit count, so that a running total in RunningAccount may pass
    // 65,535.
    uint32_t FilesDownloaded() override { return host::FilesDownloaded(h_); }
    int32_t BytesUploaded() override { return host::BytesUploaded(h_); }
    int32_t BytesDownloaded() override { return host::BytesDownloaded(h_); }
    // Takes the first of three allowances that sets a limit. If the first is KW_NO_LIMIT and the
    // second 5000, the result is 5000 and the third is not asked for; if all three are
    // KW_NO_LIMIT, that value itself is returned.
    int32_t ByteAllowance() override {
        int32_t allowance = host::ByteAllowanceFirst(h_);
        if (allowance == KW_NO_LIMIT) {
            allowance = host::ByteAllowanceSecond(h_);
        }
        if (allowance == KW_NO_LIMIT) {
            allowance = host::ByteAllowanceThird(h_);
        }
        return allowance;
    }
    int32_t Credit() override { return host::Credit(h_); }

  protected:
    THostHandle h_;
};

// During a tagged-download run: ratios and uploads from the host, the rest
// from the running totals.
class RunningAccount : public HostAccount {
  public:
    RunningAccount(THostHandle h, const TPlugInstance& in) : HostAccount(h), in_(in) {}
    uint32_t FilesDownloaded() override { return static_cast<uint32_t>(in_.CachedDownloads); }
    int32_t BytesDownloaded() override { return in_.CachedDlBytes; }
    int32_t ByteAllowance() override { return in_.CachedByteAllowance; }
    int32_t Credit() override { return in_.CachedCredit; }

  private:
    // Refers to the live instance, which must outlive the account; CheckDownload keeps the account
    // on its stack for one check only.
    const TPlugInstance& in_;
};

} // namespace

bool TestTerm(THostHandle h, std::string_view term) {
    return host::MeetsTerm(h, term);
}

bool AccessOpen(THostHandle h, std::string_view ownExpression, std::string_view boardDefault) {
    return rules::AccessOpen(ownExpression, boardDefault,
                             [h](std::string_view term) { return TestTerm(h, term); });
}

int16_t CheckDownload(THostHandle h, int32_t size, int32_t price, uint8_t free, uint8_t useCached) {
    TPlugInstance* in = FindInstance(h);
    // With useCached set but no instance under the handle, the check falls back to the host's own
    // figures.
    if (useCached && in) {
        RunningAccount account(h, *in);
        return rules::CheckDownload(account, size, price, free);
    }
    HostAccount account(h);
    return rules::CheckDownload(account, size, price, free);
}

} // namespace keyword
