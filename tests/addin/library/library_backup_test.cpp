// Backup and import of the names library file on real files: the questions and file dialogs
// as the user answers them, and the library file whole or untouched whatever happens.
#include "addin/shell/library_backup.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "addin/engine/cells.hpp"
#include "host/ui/headless.hpp"
#include "host/ui/session.hpp"
#include "host/xlsx/workbook_io.hpp"

namespace calcbridge::testing {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class LibraryBackup : public ::testing::Test {
  protected:
    host::ui::HeadlessBackend backend;
    host::ui::Session session{backend};
    Application& app = session.application();
    fs::path root = fs::temp_directory_path() /
                    ("quvero-backup-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path addin = root / "addin";
    fs::path backups = root / "backups";
    NamesLibraryBackup backup{app, session.ui(), addin};
    int reopened = 0;

    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(addin);
        fs::create_directories(backups);
        host::xlsx::install_xlsx_io(app);
        Workbook& library = app.add_workbook();
        library.sheet(1).set_name("名称库");
        library.add_sheet("钢筋库");
        library.sheet("名称库").cells(7, 1).set_value(Value("荧光灯"));
        library.save_as(addin / "sujuku.xla");
        library.close(false);
        app.open_workbook(addin / "sujuku.xla");
        backup.LibraryReopened = [this](Workbook& book) {
            ++reopened;
            EXPECT_EQ(book.name(), "sujuku.xla");
        };
    }
    void TearDown() override { fs::remove_all(root); }

    Worksheet& Names() { return app.workbook("sujuku.xla").sheet("名称库"); }
    std::string Entry() { return calcbridge::detail::CellText(Names(), 7, 1); }
    std::vector<std::string> Prompts() const {
        std::vector<std::string> prompts;
        for (const auto& m : backend.messages()) prompts.push_back(m.message.prompt);
        return prompts;
    }
    // Nothing but the library in the add-in's folder: no copy left half done.
    void ExpectOnlyTheLibrary() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(addin))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"sujuku.xla"});
    }
};

TEST_F(LibraryBackup, BackupWritesTheSavedLibraryUnderItsOwnName) {
    Names().cells(7, 1).set_value(Value("吸顶灯"));  // unsaved: the backup saves it first
    backend.file_next((backups / "我的备份.xla").string());
    backup.BackUpNamesLibrary();
    EXPECT_TRUE(Prompts().empty());
    ASSERT_TRUE(fs::exists(backups / "sujuku.xla"));
    EXPECT_EQ(Bytes(backups / "sujuku.xla"), Bytes(addin / "sujuku.xla"));
    const host::ui::FileDialogRequest& request = backend.file_requests().at(0);
    EXPECT_EQ(request.title, "备份当前数据库");
    EXPECT_EQ(request.initial_name, "sujuku.xla");
    EXPECT_EQ(request.filter, "Ecexl files  (*.xla), *.xla");
}

TEST_F(LibraryBackup, ReplacingAnOldBackupAsksFirst) {
    struct Case {
        host::ui::Answer answer;
        bool replaced;
    };
    for (const Case& c :
         {Case{host::ui::Answer::Cancel, false}, Case{host::ui::Answer::OK, true}}) {
        backend.forget();
        std::ofstream(backups / "sujuku.xla") << "old backup";
        backend.file_next((backups / "sujuku.xla").string());
        backend.answer_next(c.answer);
        backup.BackUpNamesLibrary();
        EXPECT_EQ(Prompts(),
                  std::vector<std::string>{"是否替换原" + (backups / "sujuku.xla").string() +
                                           "数据库文件？"});
        EXPECT_EQ(Bytes(backups / "sujuku.xla") == "old backup", !c.replaced);
    }
}

TEST_F(LibraryBackup, CancelledOrFailedBackupsWriteNothing) {
    backup.BackUpNamesLibrary();  // the save dialog cancelled
    EXPECT_TRUE(Prompts().empty());
    backend.file_next((root / "no such folder" / "sujuku.xla").string());
    backup.BackUpNamesLibrary();
    EXPECT_EQ(Prompts(), std::vector<std::string>{"文件备份失败。"});
    EXPECT_FALSE(fs::exists(root / "no such folder"));
    EXPECT_TRUE(fs::is_empty(backups));
}

TEST_F(LibraryBackup, ImportRestoresABackedUpLibrary) {
    backend.file_next((backups / "sujuku.xla").string());
    backup.BackUpNamesLibrary();
    Names().cells(7, 1).set_value(Value("吸顶灯"));
    app.workbook("sujuku.xla").save();
    // Read-only, as backups on removable media often are.
    fs::permissions(backups / "sujuku.xla", fs::perms::owner_read, fs::perm_options::replace);
    backend.answer_next(host::ui::Answer::No);
    backend.file_next((backups / "anything.xla").string());
    backup.ImportNamesLibraryBackup();
    EXPECT_EQ(Prompts(), (std::vector<std::string>{
                             "在导入备份数据库之前是否先备份当前数据库？",
                             "数据库" + (backups / "sujuku.xla").string() + "已导入成功。"}));
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(Entry(), "荧光灯");
    EXPECT_EQ(Bytes(addin / "sujuku.xla"), Bytes(backups / "sujuku.xla"));
    EXPECT_NE(fs::status(addin / "sujuku.xla").permissions() & fs::perms::owner_write,
              fs::perms::none);
    ExpectOnlyTheLibrary();
}

TEST_F(LibraryBackup, ImportsThatChangeNothing) {
    struct Case {
        std::string name;
        std::string file;    // what the picked folder holds under `name`
        std::string choice;  // the open dialog's answer ("" cancels)
        std::vector<std::string> prompts;
    };
    const std::string unreadable = "PK\x03\x04 not a workbook";
    const std::vector<Case> cases{
        {"cancelled dialog", "", "", {"在导入备份数据库之前是否先备份当前数据库？"}},
        {"wrong letter case",
         "Sujuku.xla",
         "x",
         {"在导入备份数据库之前是否先备份当前数据库？",
          "在此文件夹内未找到Quvero数据库文件!!，或者文件名不正确，请改成sujuku.xla再试。"}},
        {"unreadable backup",
         "sujuku.xla",
         "x",
         {"在导入备份数据库之前是否先备份当前数据库？", "导入数据库失败。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.forget();
        fs::remove_all(backups);
        fs::create_directories(backups);
        if (!c.file.empty()) std::ofstream(backups / c.file, std::ios::binary) << unreadable;
        Names().cells(7, 1).set_value(Value("未保存的改动"));
        const std::string before = Bytes(addin / "sujuku.xla");
        backend.answer_next(host::ui::Answer::No);
        if (!c.choice.empty()) backend.file_next((backups / c.choice).string());
        backup.ImportNamesLibraryBackup();
        EXPECT_EQ(Prompts(), c.prompts);
        EXPECT_EQ(Entry(), "未保存的改动");  // the open library, edits and all
        EXPECT_EQ(Bytes(addin / "sujuku.xla"), before);
        EXPECT_EQ(reopened, 0);
        ExpectOnlyTheLibrary();
    }
}

TEST_F(LibraryBackup, ABackupWithoutTheSketchSheetIsRefused) {
    Workbook& other = app.add_workbook();
    other.sheet(1).set_name("名称库");
    other.save_as(backups / "sujuku.xla");
    other.close(false);
    backend.answer_next(host::ui::Answer::No);
    backend.file_next((backups / "sujuku.xla").string());
    backup.ImportNamesLibraryBackup();
    EXPECT_EQ(Prompts().back(), "导入数据库失败。");
    EXPECT_EQ(Entry(), "荧光灯");
    ExpectOnlyTheLibrary();
}

TEST_F(LibraryBackup, YesBacksUpFirstAndACancelledBackupStillImports) {
    fs::create_directories(root / "old");
    backend.file_next((backups / "sujuku.xla").string());
    backup.BackUpNamesLibrary();
    Names().cells(7, 1).set_value(Value("吸顶灯"));
    backend.forget();
    backend.answer_next(host::ui::Answer::Yes);
    backend.file_next("False");  // the backup's save dialog cancelled
    backend.file_next((backups / "sujuku.xla").string());
    backup.ImportNamesLibraryBackup();
    EXPECT_EQ(backend.file_requests().size(), 2u);
    EXPECT_EQ(Entry(), "荧光灯");
    EXPECT_EQ(reopened, 1);
}

}  // namespace
}  // namespace calcbridge::testing
