// A fresh application with one workbook and its active sheet, for the object model's tests.
#pragma once

#include <gtest/gtest.h>

#include "host/model/model.hpp"

namespace host::model::testing {

// A PNG drawing placed on a sheet.
inline Shape Drawing(std::string name, double left, double top, double width, double height,
                     std::vector<std::uint8_t> picture = {}) {
    Shape s;
    s.name = std::move(name);
    s.left = left;
    s.top = top;
    s.width = width;
    s.height = height;
    s.picture = std::move(picture);
    s.picture_format = "png";
    return s;
}

class SheetTest : public ::testing::Test {
  protected:
    Application app;
    Workbook& book = app.add_workbook();
    Worksheet& ws = *book.active_sheet();

    Range at(std::string_view address) { return ws.range(address); }
    // "O12" of a found cell, or "-" for nothing.
    static std::string where(const std::optional<Range>& r) { return r ? r->address(false) : "-"; }
};

}  // namespace host::model::testing
