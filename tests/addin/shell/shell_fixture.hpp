// A headless host with Calcbridge connected through its connection class, in a folder of its
// own that holds small companion files made with the host's object model: a names library
// "sujuku.xla" and a rebar template "gjmuban.xla" with two sketches.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "addin/shell/connect.hpp"
#include "host/ui/headless.hpp"
#include "host/ui/session.hpp"

namespace calcbridge::testing {

namespace fs = std::filesystem;

struct LibraryEntries {
    std::string column;                                     // list column
    std::vector<std::pair<std::string, std::string>> rows;  // entry and the unit beside it
};

// Writes the companion files into folder. A library with its rebar sheet already holds one
// sketch "自定义1".
void WriteNamesLibrary(const fs::path& folder, bool with_rebar_sheet = false,
                       const std::vector<LibraryEntries>& entries = {});
void WriteRebarTemplate(const fs::path& folder, const std::vector<std::string>& sketches);
std::vector<std::uint8_t> FakePicture();

class ShellTest : public ::testing::Test {
  public:
    fs::path folder;
    host::ui::HeadlessBackend backend;
    host::ui::Session session{backend};
    host::model::Application& app = session.application();
    host::ui::Services& ui = session.ui();
    Connect addin;

    ShellTest();
    ~ShellTest() override;

    // Connects as the host does at start, with the add-in's library in `folder`.
    void ConnectAddin();
    void DisconnectAddin();
    // A new workbook with a sheet of this code name (empty: a plain sheet), activated.
    Worksheet& OpenSheet(const std::string& code_name);
    host::ui::CommandBar& Bar() { return ui.command_bars()["Quvero"]; }
    host::ui::CommandBarControl& Control(std::string_view path);
    // Clicks a control by its path ("算量工具/插入项目小计").
    host::ui::ClickResult Click(std::string_view path) { return session.click(Control(path)); }
    std::vector<std::string> Messages() const;
};

}  // namespace calcbridge::testing
