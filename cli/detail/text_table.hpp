// Aligned text columns for the terminal. Chinese item names take two cells per character on a
// terminal, so widths are measured in display cells (East Asian width from ICU), not bytes.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace quvero::cli::detail {

// Terminal cells taken by UTF-8 text: wide and full-width characters 2, combining marks and
// control characters 0, everything else 1.
std::size_t display_width(std::string_view text);

class TextTable {
  public:
    enum class Align { Left, Right };
    struct Column {
        std::string title;
        Align align = Align::Left;
    };

    explicit TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

    // A row with one cell per column (missing cells are empty).
    void add_row(std::vector<std::string> cells);
    bool empty() const { return rows_.empty(); }

    // The title line and the rows, each line starting with `indent`, columns two cells apart,
    // no trailing blanks.
    void print(std::ostream& out, std::string_view indent = {}) const;

  private:
    void print_line(std::ostream& out, std::string_view indent,
                    const std::vector<std::string>& cells,
                    const std::vector<std::size_t>& widths) const;

    std::vector<Column> columns_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace quvero::cli::detail
