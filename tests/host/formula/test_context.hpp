// A small in-memory workbook for formula tests: the formula's own sheet plus "Sheet2" and
// "My sheet", cells set by A1-style coordinates. Like the workbook's own contexts, range reads
// visit only the cells that are set, column by column, so a whole-column range costs nothing.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/formula/formula.hpp"

namespace quvero_test {

class TestBook : public host::formula::EvalContext {
  public:
    void set(const std::string& sheet, int row, int col, host::Value v) {
        cells_[{sheet, row, col}] = std::move(v);
    }

    bool has_sheet(const host::formula::SheetRef& sheet) override {
        return sheet.is_own_sheet() || sheet.name == "Sheet2" || sheet.name == "My sheet";
    }

    host::Value cell_value(const host::formula::SheetRef& sheet, int row, int col) override {
        auto it = cells_.find({sheet.name, row, col});
        return it == cells_.end() ? host::Value() : it->second;
    }

    void for_each_value_in(const host::formula::SheetRef& sheet,
                           const host::formula::CellRange& range, const CellVisitor& fn) override {
        std::vector<std::pair<int, int>> set;  // (column, row)
        for (const auto& [key, value] : cells_) {
            const auto& [name, row, col] = key;
            if (name == sheet.name && !value.is_empty() && row >= range.first_row &&
                row <= range.last_row && col >= range.first_col && col <= range.last_col)
                set.emplace_back(col, row);
        }
        std::sort(set.begin(), set.end());
        for (const auto& [col, row] : set) fn(row, col, cells_.at({sheet.name, row, col}));
    }

  private:
    std::map<std::tuple<std::string, int, int>, host::Value> cells_;
};

// The standard fixture: column A holds 1, 2, 3, "4", TRUE, (empty), "abc"; B1 is #DIV/0!;
// E9 is 7.5 and F10 is 2 (around the usual formula cell E10); Sheet2!A1 is 100 and
// 'My sheet'!B2 is 5.
inline TestBook standard_book() {
    TestBook b;
    b.set("", 1, 1, 1.0);
    b.set("", 2, 1, 2.0);
    b.set("", 3, 1, 3.0);
    b.set("", 4, 1, "4");
    b.set("", 5, 1, true);
    b.set("", 7, 1, "abc");
    b.set("", 1, 2, host::ErrorValue::Div0);
    b.set("", 9, 5, 7.5);
    b.set("", 10, 6, 2.0);
    b.set("Sheet2", 1, 1, 100.0);
    b.set("My sheet", 2, 2, 5.0);
    return b;
}

}  // namespace quvero_test
