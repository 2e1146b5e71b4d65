// Workbook: its sheets, its window, its file identity (name, path, saved flag, add-in flag)
// and its style table. Reading and writing files is the job of a WorkbookIO that a file
// module registers with the application.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/model/file_extras.hpp"
#include "host/model/style.hpp"

namespace host::model {

class Application;
class Workbook;
class Worksheet;

// Reads and writes workbook files. Implemented by the file module and registered with
// Application::set_workbook_io. Failures throw HostError (1004 with the host's description).
class WorkbookIO {
  public:
    virtual ~WorkbookIO() = default;
    // Fills a fresh workbook (no sheets yet) from the file; sets sheets, cells, styles,
    // add-in flag.
    virtual void read(const std::filesystem::path& file, Workbook& into) = 0;
    virtual void write(const Workbook& workbook, const std::filesystem::path& file) = 0;
};

// The workbook's one window.
class Window {
  public:
    const std::string& caption() const { return caption_; }
    void set_caption(const std::string& caption) { caption_ = caption; }
    bool visible() const { return visible_; }
    void set_visible(bool visible) { visible_ = visible; }
    // The icon file the window shows; empty gives the window its default icon back.
    const std::string& icon() const { return icon_; }
    void set_icon(const std::string& icon_file) { icon_ = icon_file; }

  private:
    std::string caption_;
    bool visible_ = true;
    std::string icon_;
};

class Workbook {
  public:
    // Workbooks are created by Application::add_workbook and open_workbook.
    Workbook(Application& app, std::string name);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    Application& application() const { return *app_; }

    // "Book1" until saved; the file name ("预算.xlsx") afterwards.
    const std::string& name() const { return name_; }
    // The folder of the file, empty for a workbook never saved.
    const std::filesystem::path& path() const { return path_; }
    // Folder and name; the name alone when never saved.
    std::string full_name() const;
    // Set by open and save_as; file modules call it when reading.
    void set_file(const std::filesystem::path& file);

    int sheet_count() const { return static_cast<int>(sheets_.size()); }
    Worksheet& sheet(int index);              // 1-based; HostError 9 out of range
    Worksheet& sheet(std::string_view name);  // case ignored; HostError 9 when absent
    Worksheet* find_sheet(std::string_view name);
    std::vector<Worksheet*> sheets() const;
    // Adds a sheet behind `after` (at the end when null) named `name` (default "SheetN") and
    // makes it the active sheet. HostError 1004 for a name already taken.
    Worksheet& add_sheet(const std::string& name = {}, const Worksheet* after = nullptr);
    // Removes the sheet; the last visible sheet cannot go (HostError 1004).
    void delete_sheet(Worksheet& sheet);
    Worksheet* active_sheet() const { return active_sheet_; }

    // Makes the workbook the application's active workbook (raising WorkbookActivate).
    // Add-in workbooks are never active: HostError 1004.
    void activate();
    bool is_active() const;

    Window& window() { return window_; }
    const Window& window() const { return window_; }

    // An add-in workbook is hidden: never active, no window shown.
    bool is_addin() const { return is_addin_; }
    void set_is_addin(bool addin);
    bool saved() const { return saved_; }
    void set_saved(bool saved) { saved_ = saved; }

    // Save and close raise WorkbookBeforeSave / WorkbookBeforeClose first; a handler that
    // cancels stops them (the call returns false). Saving needs a registered WorkbookIO and,
    // for save(), a file (HostError 1004 otherwise).
    bool save();
    bool save_as(const std::filesystem::path& file);
    // Closes the workbook (and destroys it: every reference to it and its sheets dies).
    bool close(bool save_changes = false);

    StyleTable& styles() { return styles_; }
    const StyleTable& styles() const { return styles_; }

    // What the file module keeps of the file beyond the model (see file_extras.hpp).
    const std::shared_ptr<FileExtras>& file_extras() const { return file_extras_; }
    void set_file_extras(std::shared_ptr<FileExtras> extras) { file_extras_ = std::move(extras); }

    // Model internals.
    void set_active_sheet(Worksheet* sheet) { active_sheet_ = sheet; }
    // The undo history takes an added sheet out whole and puts the same object back, so what
    // it recorded of the sheet stays valid. Taking out makes `active` the active sheet (the
    // nearest visible one when it is gone); putting back at `index` makes the sheet active.
    std::unique_ptr<Worksheet> take_sheet(Worksheet& sheet, Worksheet* active);
    void put_sheet(std::unique_ptr<Worksheet> sheet, int index);
    void mark_changed() { saved_ = false; }

  private:
    bool write_to(const std::filesystem::path& file, bool save_as_ui);
    std::string unique_sheet_name() const;

    Application* app_;
    std::string name_;
    std::filesystem::path path_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    Worksheet* active_sheet_ = nullptr;
    Window window_;
    bool is_addin_ = false;
    bool saved_ = true;
    StyleTable styles_;
    std::shared_ptr<FileExtras> file_extras_;
};

}  // namespace host::model
