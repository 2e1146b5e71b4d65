// `quvero fee`: the tender agency service fee of a winning bid amount, band by band, by the
// built-in scale of one tendering category or by seven rates given on the command line.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace quvero::cli {

struct FeeOptions {
    std::string amount;                // yuan; thousands separators accepted
    std::string category = "works";    // works, goods or services
    std::optional<std::string> rates;  // "r1,...,r7" as fractions, replacing the built-in scale
};

// Prints the band-by-band breakdown and the fee to `out`. Bad input (an amount or a rate that
// is not a number, an unknown category, not seven rates) is reported on `err` with exit code 2.
int run_fee(const FeeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace quvero::cli
