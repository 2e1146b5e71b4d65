// The tender agency service fee: the progressive scale of seven bands, the built-in rates of
// the price document for works, goods and services, and the texts the fee calculator shows.
// Plain computation without forms, shared by the dialog `zhaofuwufei` and `quvero fee`.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calcbridge {

enum class TenderCategory { Works, Goods, Services };

inline constexpr int kFeeBandCount = 7;
using FeeRates = std::array<double, kFeeBandCount>;

// The category captions of the dialog's list, in list order.
inline constexpr std::array<std::string_view, 3> kTenderCategoryCaptions = {"工程招标", "货物招标",
                                                                            "服务招标"};
std::string_view CaptionOf(TenderCategory category);
std::optional<TenderCategory> CategoryFromCaption(std::string_view caption);

// Upper limit of each band in yuan; the last band is open (infinity). Each upper limit belongs
// to its band.
const std::array<double, kFeeBandCount>& FeeBandUpperLimits();

// The rates of the price document for one category, as fractions (1.0% = 0.01).
const FeeRates& BuiltInRates(TenderCategory category);
// The same rates as the dialog's rate table shows them: "1.0%", "0.55%", ...
std::array<std::string, kFeeBandCount> BuiltInRateTexts(TenderCategory category);

// One band's share of the fee.
struct FeeBandShare {
    int band = 1;           // 1..7
    double lower = 0;       // yuan
    double upper = 0;       // yuan; infinity for the open band
    double rate = 0;        // fraction
    double amount = 0;      // the part of the amount that lies in the band
    double fee = 0;         // amount × rate
    double cumulative = 0;  // the fee up to and including this band
};

struct FeeBreakdown {
    double fee = 0;
    // The bands the amount reaches, from band 1 up to the band holding the amount.
    std::vector<FeeBandShare> bands;
};

// The progressive fee: each band adds the part of the amount that lies in it times its rate.
// A negative amount lies in band 1 and gives a negative fee.
FeeBreakdown ComputeFeeBreakdown(double amount, const FeeRates& rates);
double ProgressiveFee(double amount, const FeeRates& rates);

// "￥:" followed by the fee formatted "#,##0.00".
std::string FeeLabelText(double fee);

// What the fee label shows instead of a fee when the amount or a rate is not a number.
inline constexpr std::string_view kAmountNotNumberText = "中标金额须为数字";
inline constexpr std::string_view kRateNotNumberText = "费率须为小数(如0.01)";

// The amount as the dialog reads it: a number, thousands separators accepted. Nothing for
// text that is not a number (empty text included).
std::optional<double> ReadFeeAmount(std::string_view text);

}  // namespace calcbridge
