// The progressive fee and the built-in scale, checked against fees worked out by hand from the
// price document's rates.
#include "addin/calculators/fee_scale.hpp"

#include <gtest/gtest.h>

namespace calcbridge {
namespace {

struct FeeCase {
    TenderCategory category;
    double amount;
    const char* label;  // what the dialog shows
};

// The fee reached at each band boundary, and the examples of the price document.
const FeeCase kFeeCases[] = {
    {TenderCategory::Works, 1'000'000, "￥:10,000.00"},
    {TenderCategory::Works, 3'000'000, "￥:24,000.00"},
    {TenderCategory::Works, 5'000'000, "￥:38,000.00"},
    {TenderCategory::Works, 10'000'000, "￥:65,500.00"},
    {TenderCategory::Works, 50'000'000, "￥:205,500.00"},
    {TenderCategory::Works, 60'000'000, "￥:225,500.00"},
    {TenderCategory::Works, 80'000'000, "￥:265,500.00"},
    {TenderCategory::Works, 100'000'000, "￥:305,500.00"},
    {TenderCategory::Works, 1'000'000'000, "￥:755,500.00"},
    {TenderCategory::Works, 2'000'000'000, "￥:855,500.00"},
    {TenderCategory::Goods, 1'000'000, "￥:15,000.00"},
    {TenderCategory::Goods, 3'000'000, "￥:37,000.00"},
    {TenderCategory::Goods, 5'000'000, "￥:59,000.00"},
    {TenderCategory::Goods, 10'000'000, "￥:99,000.00"},
    {TenderCategory::Goods, 50'000'000, "￥:299,000.00"},
    {TenderCategory::Goods, 80'000'000, "￥:374,000.00"},
    {TenderCategory::Goods, 100'000'000, "￥:424,000.00"},
    {TenderCategory::Goods, 1'000'000'000, "￥:874,000.00"},
    {TenderCategory::Goods, 2'000'000'000, "￥:974,000.00"},
    {TenderCategory::Services, 1'000'000, "￥:15,000.00"},
    {TenderCategory::Services, 3'000'000, "￥:31,000.00"},
    {TenderCategory::Services, 5'000'000, "￥:47,000.00"},
    {TenderCategory::Services, 10'000'000, "￥:69,500.00"},
    {TenderCategory::Services, 50'000'000, "￥:169,500.00"},
    {TenderCategory::Services, 80'000'000, "￥:199,500.00"},
    {TenderCategory::Services, 100'000'000, "￥:219,500.00"},
    {TenderCategory::Services, 1'000'000'000, "￥:669,500.00"},
    {TenderCategory::Services, 2'000'000'000, "￥:769,500.00"},
    // Below band 1's limit, one yuan above it, and a negative amount (band 1 only).
    {TenderCategory::Works, 500'000, "￥:5,000.00"},
    {TenderCategory::Works, 1'000'001, "￥:10,000.01"},
    {TenderCategory::Works, -200'000, "￥:-2,000.00"},
    {TenderCategory::Works, 0, "￥:0.00"},
};

TEST(FeeScale, FeesAtBandBoundariesAndExamples) {
    for (const FeeCase& c : kFeeCases) {
        SCOPED_TRACE(std::string(CaptionOf(c.category)) + " " + std::to_string(c.amount));
        EXPECT_EQ(FeeLabelText(ProgressiveFee(c.amount, BuiltInRates(c.category))), c.label);
    }
}

TEST(FeeScale, BreakdownStopsAtTheBandHoldingTheAmount) {
    // An upper limit belongs to its band: exactly 5,000,000 ends in band 2.
    FeeBreakdown at_limit = ComputeFeeBreakdown(5'000'000, BuiltInRates(TenderCategory::Works));
    ASSERT_EQ(at_limit.bands.size(), 2u);
    EXPECT_DOUBLE_EQ(at_limit.bands[1].amount, 4'000'000);
    EXPECT_DOUBLE_EQ(at_limit.bands[1].cumulative, 38'000);

    FeeBreakdown all = ComputeFeeBreakdown(2'000'000'000, BuiltInRates(TenderCategory::Works));
    ASSERT_EQ(all.bands.size(), 7u);
    const double cumulative[] = {10'000, 38'000, 65'500, 205'500, 305'500, 755'500, 855'500};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(all.bands[i].cumulative, cumulative[i], 1e-6) << i;
    EXPECT_DOUBLE_EQ(all.bands[6].amount, 1'000'000'000);
}

TEST(FeeScale, RateTextsOfThePriceDocument) {
    using Texts = std::array<std::string, kFeeBandCount>;
    EXPECT_EQ(BuiltInRateTexts(TenderCategory::Works),
              (Texts{"1.0%", "0.7%", "0.55%", "0.35%", "0.2%", "0.05%", "0.01%"}));
    EXPECT_EQ(BuiltInRateTexts(TenderCategory::Goods),
              (Texts{"1.5%", "1.1%", "0.8%", "0.5%", "0.25%", "0.05%", "0.01%"}));
    EXPECT_EQ(BuiltInRateTexts(TenderCategory::Services),
              (Texts{"1.5%", "0.8%", "0.45%", "0.25%", "0.1%", "0.05%", "0.01%"}));
}

TEST(FeeScale, AmountsWithThousandsSeparators) {
    EXPECT_EQ(ReadFeeAmount("3,000,000.00"), 3'000'000);
    EXPECT_EQ(ReadFeeAmount(" 60000000 "), 60'000'000);
    EXPECT_EQ(ReadFeeAmount("-5"), -5);
    EXPECT_FALSE(ReadFeeAmount("3,00,000"));
    EXPECT_FALSE(ReadFeeAmount("三百万"));
    EXPECT_FALSE(ReadFeeAmount(""));
}

TEST(FeeScale, CategoriesByCaption) {
    for (TenderCategory c :
         {TenderCategory::Works, TenderCategory::Goods, TenderCategory::Services})
        EXPECT_EQ(CategoryFromCaption(CaptionOf(c)), c);
    EXPECT_FALSE(CategoryFromCaption("工程"));
}

}  // namespace
}  // namespace calcbridge
