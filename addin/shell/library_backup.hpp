// Backup and import of the names library file "sujuku.xla" (the toolbar's "备份当前数据库" and
// "导入备份数据库"). A backup is always named sujuku.xla, in the folder the user picks; an
// import replaces the library in the add-in's folder with the sujuku.xla of a picked folder
// and reopens it.
//
// Files are replaced as a whole or not at all: each copy is written to a temporary file in
// the target folder and renamed over the old file, and an import first opens its copy to make
// sure it is a library, so a failed or cancelled import leaves the library as it was.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "addin/engine/host_types.hpp"

namespace calcbridge {

class NamesLibraryBackup {
  public:
    static constexpr std::string_view kLibraryFileName = "sujuku.xla";
    static constexpr int kHelpTopic = 170;

    NamesLibraryBackup(Application& app, UiServices& ui, std::filesystem::path addin_folder);

    void BackUpNamesLibrary();
    void ImportNamesLibraryBackup();

    // Runs once the imported library is open: the add-in takes its sheets "名称库" and "钢筋库"
    // and refreshes the window (category memory and toolbar lists).
    std::function<void(Workbook&)> LibraryReopened;
    // Runs when the open library has been closed to be replaced: its sheets are gone.
    std::function<void()> LibraryClosed;

  private:
    std::filesystem::path LibraryFile() const;
    void ReplaceLibrary(const std::filesystem::path& backup);
    void CheckIsLibrary(const std::filesystem::path& file);
    void ReopenLibrary();

    Application& app_;
    UiServices& ui_;
    std::filesystem::path addin_folder_;
};

// Copies `from` over `to` through a temporary file beside `to`: `to` is afterwards either the
// complete copy, readable and writable by its owner, or unchanged. Raises on failure.
void ReplaceFileSafely(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace calcbridge
