// `quvero fee`: the printed breakdown and fee, and the refusals of bad input.
#include "cli/fee_command.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace quvero::cli {
namespace {

struct FeeRun {
    int code;
    std::string out, err;
};

FeeRun Fee(FeeOptions options) {
    std::ostringstream out, err;
    int code = run_fee(options, out, err);
    return {code, out.str(), err.str()};
}

TEST(FeeCommand, PrintsTheFeeAndEachBandsCumulativeFee) {
    FeeRun run = Fee({"60,000,000", "works", std::nullopt});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("工程招标 (works)"), std::string::npos);
    EXPECT_NE(run.out.find("Winning bid amount: 60,000,000.00 yuan"), std::string::npos);
    for (const char* cumulative :
         {"10,000.00\n", "38,000.00\n", "65,500.00\n", "205,500.00\n", "225,500.00\n"})
        EXPECT_NE(run.out.find(cumulative), std::string::npos) << cumulative;
    EXPECT_NE(run.out.find("0.55%"), std::string::npos);
    EXPECT_EQ(run.out.find("305,500.00"), std::string::npos);  // band 6 is not reached
    EXPECT_TRUE(run.out.ends_with("Fee: ￥:225,500.00\n"));
}

TEST(FeeCommand, CategoriesAndCustomRates) {
    struct Case {
        FeeOptions options;
        const char* fee;
    };
    const Case cases[] = {
        {{"80000000", "goods", std::nullopt}, "Fee: ￥:374,000.00\n"},
        {{"2000000000", "services", std::nullopt}, "Fee: ￥:769,500.00\n"},
        {{"3000000", "works", "0.02,0.01,0,0,0,0,0"}, "Fee: ￥:40,000.00\n"},
        {{"2000000000", "goods", "0.01,0.007,0.0055,0.0035,0.002,0.0005,0.0001"},
         "Fee: ￥:855,500.00\n"},
    };
    for (const Case& c : cases) {
        FeeRun run = Fee(c.options);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(run.out.ends_with(c.fee)) << run.out;
    }
}

TEST(FeeCommand, RefusesInputThatIsNotANumber) {
    struct Case {
        FeeOptions options;
        const char* problem;
    };
    const Case cases[] = {
        {{"三百万", "works", std::nullopt}, "the amount \"三百万\" is not a number"},
        {{"1,00,000", "works", std::nullopt}, "is not a number"},
        {{"100", "roads", std::nullopt}, "unknown category \"roads\""},
        {{"100", "works", "0.01,0.02"}, "exactly 7 rates"},
        {{"100", "works", "0.01,0.01,0.01,0.01,0.01,0.01,0.01,0.01"}, "exactly 7 rates"},
        {{"100", "works", "0.01,x,0.01,0.01,0.01,0.01,0.01"}, "rate 2 \"x\" is not a number"},
    };
    for (const Case& c : cases) {
        FeeRun run = Fee(c.options);
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace quvero::cli
