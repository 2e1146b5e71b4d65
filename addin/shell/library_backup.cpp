// BackUpNamesLibrary and ImportNamesLibraryBackup, with the safe file replacement they share.
#include "addin/shell/library_backup.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

#include "addin/engine/switches.hpp"

namespace calcbridge {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFilter = "Ecexl files  (*.xla), *.xla";
constexpr std::string_view kBackupTitle = "备份当前数据库";
constexpr std::string_view kImportTitle = "导入备份数据库";
constexpr std::string_view kBackupFailed = "文件备份失败。";
constexpr std::string_view kImportFailed = "导入数据库失败。";
constexpr std::string_view kBackupFirst = "在导入备份数据库之前是否先备份当前数据库？";
constexpr std::string_view kNotFound =
    "在此文件夹内未找到Quvero数据库文件!!，或者文件名不正确，请改成sujuku.xla再试。";
constexpr std::string_view kNamesSheet = "名称库";
constexpr std::string_view kRebarSheet = "钢筋库";

// The folder of a path a file dialog returned: only the folder counts, not the file named.
fs::path FolderOf(const std::string& chosen) { return fs::path(chosen).parent_path(); }

// A name in `folder` no other copy uses at the same time; hidden, so a listing of the folder
// does not show a copy in progress.
fs::path TemporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return target.parent_path() / ("." + target.stem().string() + "-" + std::to_string(::getpid()) +
                                   "-" + std::to_string(++counter) + target.extension().string());
}

void FlushToDisk(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + file.string());
    const int result = ::fsync(fd);
    ::close(fd);
    if (result != 0) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

void ReplaceFileSafely(const fs::path& from, const fs::path& to) {
    const fs::path temporary = TemporaryBeside(to);
    try {
        fs::copy_file(from, temporary, fs::copy_options::overwrite_existing);
        // The copy is an ordinary file: a read-only source does not give a read-only result.
        fs::permissions(temporary,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read,
                        fs::perm_options::replace);
        FlushToDisk(temporary);
        fs::rename(temporary, to);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
}

NamesLibraryBackup::NamesLibraryBackup(Application& app, UiServices& ui, fs::path addin_folder)
    : app_(app), ui_(ui), addin_folder_(std::move(addin_folder)) {}

fs::path NamesLibraryBackup::LibraryFile() const { return addin_folder_ / kLibraryFileName; }

void NamesLibraryBackup::BackUpNamesLibrary() {
    try {
        const std::string chosen = ui_.get_save_as_filename(
            std::string(kLibraryFileName), std::string(kFilter), std::string(kBackupTitle));
        if (chosen == host::ui::kCancelledPath) return;
        const fs::path backup = FolderOf(chosen) / kLibraryFileName;
        if (fs::exists(backup)) {
            const host::ui::Answer answer =
                ui_.message_box("是否替换原" + backup.string() + "数据库文件？",
                                host::ui::Buttons::OKCancel, host::ui::Icon::Exclamation);
            if (answer == host::ui::Answer::Cancel) return;
        }
        app_.workbook(kLibraryFileName).save();
        ReplaceFileSafely(LibraryFile(), backup);
    } catch (...) {
        ui_.message_box(std::string(kBackupFailed), host::ui::Buttons::OK);
    }
}

void NamesLibraryBackup::ImportNamesLibraryBackup() {
    try {
        const host::ui::Answer first = ui_.message_box(
            std::string(kBackupFirst), host::ui::Buttons::YesNoCancel, host::ui::Icon::Exclamation);
        if (first == host::ui::Answer::Cancel) return;
        if (first == host::ui::Answer::Yes) BackUpNamesLibrary();
        const std::string chosen =
            ui_.get_open_filename(std::string(kFilter), std::string(kImportTitle));
        if (chosen == host::ui::kCancelledPath) return;
        const fs::path backup = FolderOf(chosen) / kLibraryFileName;
        if (!fs::is_regular_file(backup)) {
            ui_.message_box(std::string(kNotFound), host::ui::Buttons::OK,
                            host::ui::Icon::Information);
            return;
        }
        ReplaceLibrary(backup);
        ui_.message_box("数据库" + backup.string() + "已导入成功。", host::ui::Buttons::OK);
    } catch (...) {
        ui_.message_box(std::string(kImportFailed), host::ui::Buttons::OK);
    }
}

void NamesLibraryBackup::ReplaceLibrary(const fs::path& backup) {
    // The copy lands beside the library and is opened once before it replaces anything: a
    // file that is no library fails here, with the open library untouched.
    const fs::path staged = TemporaryBeside(LibraryFile());
    try {
        ReplaceFileSafely(backup, staged);
        CheckIsLibrary(staged);
    } catch (...) {
        std::error_code ignored;
        fs::remove(staged, ignored);
        throw;
    }
    // Unsaved changes of the open library are dropped, as the question before offered to
    // back them up.
    if (Workbook* open = app_.find_workbook(kLibraryFileName)) {
        open->close(false);
        if (LibraryClosed) LibraryClosed();
    }
    try {
        fs::rename(staged, LibraryFile());
    } catch (...) {
        std::error_code ignored;
        fs::remove(staged, ignored);
        ReopenLibrary();  // the old file, unchanged
        throw;
    }
    ReopenLibrary();
}

void NamesLibraryBackup::CheckIsLibrary(const fs::path& file) {
    // A probe workbook opened and closed unseen by the add-in's handlers.
    EventsOff quiet(app_, EventsOff::AtEnd::AsBefore);
    Workbook& probe = app_.open_workbook(file);
    const bool complete =
        probe.find_sheet(kNamesSheet) != nullptr && probe.find_sheet(kRebarSheet) != nullptr;
    probe.close(false);
    if (!complete) throw std::runtime_error(file.string() + " holds no names library");
}

void NamesLibraryBackup::ReopenLibrary() {
    Workbook& library = app_.open_workbook(LibraryFile());
    if (LibraryReopened) LibraryReopened(library);
}

}  // namespace calcbridge
