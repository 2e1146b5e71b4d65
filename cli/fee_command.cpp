// `quvero fee`: the fee calculator's computation without a window, with the breakdown that
// lets an estimator check each band.
#include "cli/fee_command.hpp"

#include <array>
#include <cmath>
#include <ostream>
#include <string_view>

#include "addin/calculators/fee_scale.hpp"
#include "cli/detail/text_table.hpp"
#include "host/text/conversion.hpp"
#include "host/text/format.hpp"
#include "host/text/number_text.hpp"

namespace quvero::cli {

namespace {

constexpr std::string_view kCommand = "quvero fee: ";
constexpr int kUsageExit = 2;

struct CategoryName {
    std::string_view english;
    calcbridge::TenderCategory category;
};
constexpr std::array<CategoryName, 3> kCategories = {{
    {"works", calcbridge::TenderCategory::Works},
    {"goods", calcbridge::TenderCategory::Goods},
    {"services", calcbridge::TenderCategory::Services},
}};

std::string Yuan(double value) { return host::text::format_number(value, "#,##0.00"); }

// Custom rates are fractions; shown as percentages with the digits they were given.
std::string RateText(double rate) { return host::text::number_to_text(rate * 100) + "%"; }

// "r1,...,r7": seven fractions. Returns an error text, or nothing when all are numbers.
std::optional<std::string> ParseRates(std::string_view list, calcbridge::FeeRates& rates) {
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const std::string_view item = list.substr(start, comma - start);
        if (count == rates.size()) return "--rates takes exactly 7 rates, one per band";
        std::optional<double> rate = host::text::to_number(item);
        if (!rate) {
            return "rate " + std::to_string(count + 1) + " \"" + std::string(item) +
                   "\" is not a number (rates are fractions, for example 0.01 for 1%)";
        }
        rates[count++] = *rate;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (count != rates.size()) return "--rates takes exactly 7 rates, one per band";
    return std::nullopt;
}

void PrintBreakdown(const calcbridge::FeeBreakdown& breakdown,
                    const std::array<std::string, calcbridge::kFeeBandCount>& rate_texts,
                    std::ostream& out) {
    using detail::TextTable;
    TextTable table({{"band", TextTable::Align::Right},
                     {"over (yuan)", TextTable::Align::Right},
                     {"up to (yuan)", TextTable::Align::Right},
                     {"rate", TextTable::Align::Right},
                     {"amount in band", TextTable::Align::Right},
                     {"band fee", TextTable::Align::Right},
                     {"cumulative fee", TextTable::Align::Right}});
    for (const calcbridge::FeeBandShare& band : breakdown.bands) {
        table.add_row({std::to_string(band.band), Yuan(band.lower),
                       std::isinf(band.upper) ? "-" : Yuan(band.upper), rate_texts[band.band - 1],
                       Yuan(band.amount), Yuan(band.fee), Yuan(band.cumulative)});
    }
    table.print(out, "  ");
}

}  // namespace

int run_fee(const FeeOptions& options, std::ostream& out, std::ostream& err) {
    const CategoryName* category = nullptr;
    for (const CategoryName& c : kCategories) {
        if (c.english == options.category) category = &c;
    }
    if (category == nullptr) {
        err << kCommand << "unknown category \"" << options.category
            << "\" (works, goods or services)\n";
        return kUsageExit;
    }
    const std::optional<double> amount = calcbridge::ReadFeeAmount(options.amount);
    if (!amount) {
        err << kCommand << "the amount \"" << options.amount
            << "\" is not a number (yuan, for example 60000000 or 60,000,000)\n";
        return kUsageExit;
    }

    calcbridge::FeeRates rates = calcbridge::BuiltInRates(category->category);
    std::array<std::string, calcbridge::kFeeBandCount> rate_texts =
        calcbridge::BuiltInRateTexts(category->category);
    if (options.rates) {
        if (auto problem = ParseRates(*options.rates, rates)) {
            err << kCommand << *problem << '\n';
            return kUsageExit;
        }
        for (std::size_t i = 0; i < rates.size(); ++i) rate_texts[i] = RateText(rates[i]);
    }

    out << "Tender agency service fee, ";
    if (options.rates) {
        out << "custom scale\n";
    } else {
        out << calcbridge::CaptionOf(category->category) << " (" << category->english
            << "), scale of 计价格[2002]1980号\n";
    }
    out << "Winning bid amount: " << Yuan(*amount) << " yuan\n\n";
    const calcbridge::FeeBreakdown breakdown = calcbridge::ComputeFeeBreakdown(*amount, rates);
    PrintBreakdown(breakdown, rate_texts, out);
    out << "\nFee: " << calcbridge::FeeLabelText(breakdown.fee) << '\n';
    return 0;
}

}  // namespace quvero::cli
