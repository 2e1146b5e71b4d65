// A workbook: sheets, activation, file identity, save and close through the application's
// WorkbookIO.
#include "host/model/workbook.hpp"

#include <algorithm>

#include "host/model/application.hpp"
#include "host/model/detail/journal.hpp"
#include "host/model/error.hpp"
#include "host/model/internal/application_internals.hpp"
#include "host/model/worksheet.hpp"
#include "host/text/compare.hpp"

namespace host::model {

Workbook::Workbook(Application& app, std::string name) : app_(&app), name_(std::move(name)) {
    window_.set_caption(name_);
}

Workbook::~Workbook() = default;

std::string Workbook::full_name() const {
    if (path_.empty()) return name_;
    return (path_ / name_).string();
}

void Workbook::set_file(const std::filesystem::path& file) {
    bool caption_was_name = window_.caption() == name_;
    name_ = file.filename().string();
    // The folder is kept absolute: a book opened by a relative name must still save in place
    // after the working directory changes, and Path never reads as "no file yet".
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    path_ = (error ? file : absolute).parent_path();
    if (caption_was_name) window_.set_caption(name_);
}

Worksheet& Workbook::sheet(int index) {
    if (index < 1 || index > sheet_count())
        throw HostError(kErrSubscriptOutOfRange);
    return *sheets_[static_cast<std::size_t>(index - 1)];
}

Worksheet& Workbook::sheet(std::string_view name) {
    if (Worksheet* ws = find_sheet(name)) return *ws;
    throw HostError(kErrSubscriptOutOfRange);
}

Worksheet* Workbook::find_sheet(std::string_view name) {
    for (auto& ws : sheets_)
        if (text::same_name(ws->name(), name)) return ws.get();
    return nullptr;
}

std::vector<Worksheet*> Workbook::sheets() const {
    std::vector<Worksheet*> out;
    for (auto& ws : sheets_) out.push_back(ws.get());
    return out;
}

std::string Workbook::unique_sheet_name() const {
    for (int n = 1;; ++n) {
        std::string name = "Sheet" + std::to_string(n);
        bool taken = std::any_of(sheets_.begin(), sheets_.end(),
                                 [&](auto& ws) { return text::same_name(ws->name(), name); });
        if (!taken) return name;
    }
}

Worksheet& Workbook::add_sheet(const std::string& name, const Worksheet* after) {
    std::string chosen = name.empty() ? unique_sheet_name() : name;
    auto sheet = std::make_unique<Worksheet>(*this, std::string{});
    sheet->set_name(chosen);  // validates before anything changes
    if (sheet->code_name().empty()) sheet->set_code_name(chosen);
    auto pos = sheets_.end();
    if (after) {
        pos =
            std::find_if(sheets_.begin(), sheets_.end(), [&](auto& p) { return p.get() == after; });
        if (pos == sheets_.end()) raise_1004("The sheet to add after is not in this workbook");
        ++pos;
    }
    Worksheet& added = **sheets_.insert(pos, std::move(sheet));
    Worksheet* old = active_sheet_;
    detail::note_sheet_added(added, old);
    active_sheet_ = &added;
    mark_changed();
    internals(*app_).notify({ModelChange::Kind::Sheets, nullptr, this, {}});
    if (is_active()) {
        if (old) internals(*app_).raise_sheet_deactivate(*old);
        internals(*app_).raise_sheet_activate(added);
    }
    return added;
}

void Workbook::delete_sheet(Worksheet& sheet) {
    auto it =
        std::find_if(sheets_.begin(), sheets_.end(), [&](auto& p) { return p.get() == &sheet; });
    if (it == sheets_.end()) raise_1004("The sheet is not in this workbook");
    int visible = static_cast<int>(
        std::count_if(sheets_.begin(), sheets_.end(), [](auto& p) { return p->visible(); }));
    if (sheet.visible() && visible <= 1)
        raise_1004("A workbook must contain at least one visible worksheet");
    auto& found = internals(*app_).find_state().last_found;
    if (found && &found->worksheet() == &sheet) found.reset();
    internals(*app_).forget(this, &sheet);
    std::unique_ptr<Worksheet> dying = std::move(*it);
    auto next = sheets_.erase(it);
    if (active_sheet_ == &sheet) {
        if (next == sheets_.end()) --next;
        while (!(*next)->visible() && next != sheets_.begin()) --next;
        active_sheet_ = next->get();
        if (is_active()) internals(*app_).raise_sheet_activate(*active_sheet_);
    }
    mark_changed();
    internals(*app_).notify({ModelChange::Kind::Sheets, nullptr, this, {}});
}

std::unique_ptr<Worksheet> Workbook::take_sheet(Worksheet& sheet, Worksheet* active) {
    auto it =
        std::find_if(sheets_.begin(), sheets_.end(), [&](auto& p) { return p.get() == &sheet; });
    if (it == sheets_.end()) return nullptr;
    auto& found = internals(*app_).find_state().last_found;
    if (found && &found->worksheet() == &sheet) found.reset();
    std::unique_ptr<Worksheet> taken = std::move(*it);
    auto next = sheets_.erase(it);
    const bool listed = std::any_of(sheets_.begin(), sheets_.end(),
                                    [&](auto& p) { return p.get() == active && p->visible(); });
    if (listed) {
        active_sheet_ = active;
    } else if (active_sheet_ == &sheet || active_sheet_ == nullptr) {
        if (next == sheets_.end() && next != sheets_.begin()) --next;
        while (next != sheets_.begin() && !(*next)->visible()) --next;
        active_sheet_ = sheets_.empty() ? nullptr : next->get();
    }
    mark_changed();
    internals(*app_).notify({ModelChange::Kind::Sheets, nullptr, this, {}});
    return taken;
}

void Workbook::put_sheet(std::unique_ptr<Worksheet> sheet, int index) {
    const auto at = static_cast<std::size_t>(std::clamp(index, 1, sheet_count() + 1) - 1);
    Worksheet& put =
        **sheets_.insert(sheets_.begin() + static_cast<std::ptrdiff_t>(at), std::move(sheet));
    active_sheet_ = &put;
    mark_changed();
    internals(*app_).notify({ModelChange::Kind::Sheets, nullptr, this, {}});
}

void Workbook::activate() { internals(*app_).set_active_workbook(this); }

bool Workbook::is_active() const { return app_->active_workbook() == this; }

void Workbook::set_is_addin(bool addin) {
    is_addin_ = addin;
    if (addin && is_active()) internals(*app_).set_active_workbook(nullptr);
}

bool Workbook::write_to(const std::filesystem::path& file, bool save_as_ui) {
    if (internals(*app_).raise_workbook_before_save(*this, save_as_ui)) return false;
    WorkbookIO* io = app_->workbook_io();
    if (!io) raise_1004("No file module is registered to save '" + file.string() + "'");
    io->write(*this, file);
    saved_ = true;
    return true;
}

bool Workbook::save() {
    if (path_.empty())
        raise_1004("The workbook '" + name_ + "' has no file yet; save it with save_as");
    return write_to(path_ / name_, false);
}

bool Workbook::save_as(const std::filesystem::path& file) {
    if (!write_to(file, false)) return false;
    set_file(file);
    return true;
}

bool Workbook::close(bool save_changes) {
    if (internals(*app_).raise_workbook_before_close(*this)) return false;
    if (save_changes && !saved_ && !save()) return false;
    internals(*app_).remove_workbook(*this);  // destroys *this
    return true;
}

}  // namespace host::model
