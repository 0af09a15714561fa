/*
 * Checks that RaiseError throws an AutomationError for each case, carrying the requested number
 * and a description that begins with its standard text; number 0 becomes 5.
 */
#include "services/Shell.h"

#include "core/AutomationError.h"
#include "support/PlainTestName.h"

#include <gtest/gtest.h>

namespace {

struct Raised {
    std::int32_t requested;
    int number;
    const char* description;
};

// Lets gtest print a parameter as the call it stands for instead of as raw bytes.
void PrintTo(const Raised& r, std::ostream* out) { *out << "RaiseError(" << r.requested << ")"; }

class RaiseErrorCase : public ::testing::TestWithParam<Raised> {};

TEST_P(RaiseErrorCase, FailsWithTheNumberAndItsStandardDescription)
{
    const Raised r = GetParam();
    try {
        services::RaiseError(r.requested);
        // Reached only if RaiseError returned normally.
        FAIL() << "no error";
    } catch (const automation::AutomationError& error) {
        EXPECT_EQ(error.number(), r.number);
        // Only the start of the description is compared, so text added after the standard wording
        // still passes.
        EXPECT_TRUE(error.description().startsWith(QLatin1String(r.description))) << qPrintable(error.description());
    }
}

// Error 0 would be a failure that reads as success.
INSTANTIATE_TEST_SUITE_P(Numbers, RaiseErrorCase,
                         ::testing::Values(Raised{13, 13, "Type mismatch"}, Raised{91, 91, "Object variable"},
                                           Raised{1001, 1001, "Application-defined or object-defined error"},
                                           Raised{0, 5, "RaiseError was called with error number 0"}), testnames::PlainTestName());

} // namespace
