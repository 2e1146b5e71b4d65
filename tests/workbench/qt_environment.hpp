// The QApplication every workbench test runs in (offscreen), created once for the process,
// and a fixture with a running workbench.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <memory>

#include "workbench/workbench.hpp"
#include "workbench/workbench_window.hpp"

namespace quvero::workbench::testing {

class WorkbenchTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A copy of the example project in a fresh folder, opened in the workbench.
    // With recalculated: the copy recalculated by `quvero recalc` first, as after "全部重算".
    void OpenExample(bool recalculated = false);
    // Activates the sheet by its name, as a click on its tab does.
    void ShowSheet(const std::string& name);
    // Saves the window as a PNG (build/tests/workbench/NAME.png) and returns the image.
    QImage Screenshot(const QString& name);

    std::unique_ptr<Workbench> bench;
    std::filesystem::path folder;
};

}  // namespace quvero::workbench::testing
