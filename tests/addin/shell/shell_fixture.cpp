// Companion fixtures and the connected host of the shell tests.
#include "tests/addin/shell/shell_fixture.hpp"

#include <unistd.h>

#include <atomic>

#include "host/xlsx/workbook_io.hpp"

namespace calcbridge::testing {

namespace {

fs::path FreshFolder() {
    static std::atomic<int> counter{0};
    fs::path folder =
        fs::temp_directory_path() /
        ("calcbridge_shell_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

}  // namespace

std::vector<std::uint8_t> FakePicture() {
    const std::string bytes("\x89PNG\r\n\x1a\nsketch", 14);
    return {bytes.begin(), bytes.end()};
}

void WriteNamesLibrary(const fs::path& folder, bool with_rebar_sheet,
                       const std::vector<LibraryEntries>& entries) {
    host::model::Application maker;
    host::xlsx::install_xlsx_io(maker);
    Workbook& book = maker.add_workbook();
    Worksheet& names = *book.active_sheet();
    names.set_name("名称库");
    // Every list column has its heading in row 6, as a shipped library does.
    for (const char* column :
         {"a", "d", "g", "j", "m", "p", "s", "t", "u", "v", "y", "ab", "ac", "ad"})
        names.range(std::string(column) + "6").set_value(Value("名称"));
    for (const LibraryEntries& list : entries) {
        const char unit_column = static_cast<char>(list.column[0] + 1);
        int row = 7;
        for (const auto& [entry, unit] : list.rows) {
            names.range(list.column + std::to_string(row)).set_value(Value(entry));
            if (list.column.size() == 1 && !unit.empty())
                names.range(std::string(1, unit_column) + std::to_string(row))
                    .set_value(Value(unit));
            ++row;
        }
    }
    if (with_rebar_sheet) {
        Worksheet& sketches = book.add_sheet("钢筋库");
        host::model::Shape shape;
        shape.name = "自定义1";
        shape.width = shape.height = 40;
        shape.picture = FakePicture();
        shape.picture_format = "png";
        sketches.add_shape(shape);
    }
    book.save_as(folder / "sujuku.xla");
}

void WriteRebarTemplate(const fs::path& folder, const std::vector<std::string>& sketches) {
    host::model::Application maker;
    host::xlsx::install_xlsx_io(maker);
    Workbook& book = maker.add_workbook();
    Worksheet& sheet = *book.active_sheet();
    sheet.set_name("钢筋算量表");
    sheet.set_code_name("tzq_suangj");
    double top = 0;
    for (const std::string& name : sketches) {
        host::model::Shape shape;
        shape.name = name;
        shape.top = top += 50;
        shape.width = shape.height = 40;
        shape.picture = FakePicture();
        shape.picture_format = "png";
        sheet.add_shape(shape);
    }
    book.save_as(folder / "gjmuban.xla");
}

ShellTest::ShellTest() : folder(FreshFolder()) {
    host::xlsx::install_xlsx_io(app);
    WriteNamesLibrary(folder);
    WriteRebarTemplate(folder, {"直筋", "两端弯钩"});
}

ShellTest::~ShellTest() {
    std::error_code ec;
    fs::remove_all(folder, ec);
}

void ShellTest::ConnectAddin() {
    host::ui::AddinRegistration instance;
    instance.prog_id = "Calcbridge.Connect";
    instance.library = folder / "libCalcbridge.so";
    host::ui::CustomArray custom;
    addin.IDTExtensibility2_OnConnection(session, host::ui::ConnectMode::Startup, instance, custom);
}

void ShellTest::DisconnectAddin() {
    host::ui::CustomArray custom;
    addin.IDTExtensibility2_OnDisconnection(host::ui::DisconnectMode::HostShutdown, custom);
}

Worksheet& ShellTest::OpenSheet(const std::string& code_name) {
    Workbook& book = app.add_workbook();
    Worksheet& sheet = *book.active_sheet();
    sheet.set_code_name(code_name);
    book.add_sheet("other");
    session.activate(sheet);
    return sheet;
}

host::ui::CommandBarControl& ShellTest::Control(std::string_view path) {
    host::ui::CommandBarControls* controls = &Bar().controls();
    host::ui::CommandBarControl* control = nullptr;
    while (true) {
        // Captions may hold a slash themselves ("表头隐藏/显示").
        if (host::ui::CommandBarControl* whole = controls->find(path)) return *whole;
        const auto slash = path.find('/');
        control = &(*controls)[path.substr(0, slash)];
        if (slash == std::string_view::npos) return *control;
        controls = &control->controls();
        path.remove_prefix(slash + 1);
    }
}

std::vector<std::string> ShellTest::Messages() const {
    std::vector<std::string> prompts;
    for (const auto& m : backend.messages()) prompts.push_back(m.message.prompt);
    return prompts;
}

}  // namespace calcbridge::testing
