// The progressive tender agency fee and its built-in rates.
#include "addin/calculators/fee_scale.hpp"

#include <limits>

#include "host/text/conversion.hpp"
#include "host/text/format.hpp"

namespace calcbridge {

namespace {

constexpr double kOpen = std::numeric_limits<double>::infinity();

constexpr std::array<double, kFeeBandCount> kUpperLimits = {
    1'000'000, 5'000'000, 10'000'000, 50'000'000, 100'000'000, 1'000'000'000, kOpen};

// The price document's rates in percent, and whether each is shown with one decimal ("0.0%")
// or two ("0.00%").
struct BuiltInScale {
    FeeRates rates;
    std::array<bool, kFeeBandCount> one_decimal;
};

const BuiltInScale& ScaleOf(TenderCategory category) {
    static const BuiltInScale kWorks{{0.01, 0.007, 0.0055, 0.0035, 0.002, 0.0005, 0.0001},
                                     {true, true, false, false, true, false, false}};
    static const BuiltInScale kGoods{{0.015, 0.011, 0.008, 0.005, 0.0025, 0.0005, 0.0001},
                                     {true, true, true, true, false, false, false}};
    static const BuiltInScale kServices{{0.015, 0.008, 0.0045, 0.0025, 0.001, 0.0005, 0.0001},
                                        {true, true, false, false, true, false, false}};
    switch (category) {
        case TenderCategory::Goods:
            return kGoods;
        case TenderCategory::Services:
            return kServices;
        case TenderCategory::Works:
            break;
    }
    return kWorks;
}

}  // namespace

std::string_view CaptionOf(TenderCategory category) {
    return kTenderCategoryCaptions[static_cast<std::size_t>(category)];
}

std::optional<TenderCategory> CategoryFromCaption(std::string_view caption) {
    for (std::size_t i = 0; i < kTenderCategoryCaptions.size(); ++i) {
        if (kTenderCategoryCaptions[i] == caption) return static_cast<TenderCategory>(i);
    }
    return std::nullopt;
}

const std::array<double, kFeeBandCount>& FeeBandUpperLimits() { return kUpperLimits; }

const FeeRates& BuiltInRates(TenderCategory category) { return ScaleOf(category).rates; }

std::array<std::string, kFeeBandCount> BuiltInRateTexts(TenderCategory category) {
    const BuiltInScale& scale = ScaleOf(category);
    std::array<std::string, kFeeBandCount> texts;
    for (int i = 0; i < kFeeBandCount; ++i) {
        texts[i] =
            host::text::format_number(scale.rates[i], scale.one_decimal[i] ? "0.0%" : "0.00%");
    }
    return texts;
}

FeeBreakdown ComputeFeeBreakdown(double amount, const FeeRates& rates) {
    FeeBreakdown result;
    double lower = 0;
    for (int i = 0; i < kFeeBandCount; ++i) {
        const double upper = kUpperLimits[i];
        FeeBandShare share;
        share.band = i + 1;
        share.lower = lower;
        share.upper = upper;
        share.rate = rates[i];
        const bool holds_amount = amount <= upper;
        // The band holding the amount adds the part above its lower limit (all of a negative
        // amount in band 1); every band below it adds its full width.
        share.amount = holds_amount ? amount - lower : upper - lower;
        share.fee = share.amount * share.rate;
        result.fee += share.fee;
        share.cumulative = result.fee;
        result.bands.push_back(share);
        if (holds_amount) break;
        lower = upper;
    }
    return result;
}

double ProgressiveFee(double amount, const FeeRates& rates) {
    return ComputeFeeBreakdown(amount, rates).fee;
}

std::string FeeLabelText(double fee) { return "￥:" + host::text::format_number(fee, "#,##0.00"); }

std::optional<double> ReadFeeAmount(std::string_view text) { return host::text::to_number(text); }

}  // namespace calcbridge
