#include "addin/shell/new_project_dialog.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "addin/engine/engine_error.hpp"
#include "addin/engine/sheet_layout.hpp"
#include "addin/engine/switches.hpp"
#include "addin/shell/detail/tool_messages.hpp"
#include "addin/shell/new_project.hpp"

namespace calcbridge {

namespace {

using host::ui::ControlKind;
using host::ui::ControlSpec;
using host::ui::Event;
using host::ui::Form;

constexpr int kColumnCA = 79, kColumnCC = 81;
constexpr std::string_view kCreateLocation = "新建>>>确定";
constexpr std::string_view kCreateAdvice = "可能对文件作了非法操作！！！，模板不存在或已移动。";
constexpr std::string_view kAddFailed = "添加自定义模板失败。";
constexpr std::string_view kDeleteFailed = "删除自定义模板失败。";
constexpr std::string_view kNotCustom = "些模板非自定义模板，不能删除。";
constexpr std::string_view kDeleteQuestion = "确定要删除此模板文件吗？";
constexpr std::string_view kHelpFile = "帮助.chm";

// The template list on the left; on the right the choice frame, the check boxes, the
// organisation name and the template buttons; OK, cancel and help along the bottom.
host::ui::FormSpec UserForm12Spec() {
    host::ui::FormSpec spec{.name = std::string(kNewProjectForm),
                            .caption = "《Quvero》新建工程",
                            .width = 330,
                            .height = 250.5,
                            .help_topic = kNewProjectHelpTopic};
    const auto add = [&](ControlSpec c, double left, double top, double width, double height) {
        spec.controls.push_back(std::move(c.at(left, top, width, height)));
    };
    add({.name = "Label2", .kind = ControlKind::Label, .caption = "新建工程名称："}, 6, 6, 170, 12);
    add({.name = "ListBox1",
         .kind = ControlKind::ListBox,
         .tooltip = "双击即可添加此表格",
         .column_count = 4,
         .column_widths = "110;1;1"},
        6, 20, 170, 170);
    add({.name = "Frame1", .kind = ControlKind::Frame, .caption = "请选择"}, 184, 14, 140, 56);
    add({.name = "OptionButton1",
         .kind = ControlKind::OptionButton,
         .parent = "Frame1",
         .caption = "新建一个工程(工作薄)",
         .checked = true},
        8, 18, 126, 15);
    add({.name = "OptionButton2",
         .kind = ControlKind::OptionButton,
         .parent = "Frame1",
         .caption = "插入一个工程(工作表)"},
        8, 35, 126, 15);
    add({.name = "空白工程", .kind = ControlKind::CheckBox, .caption = "空白工程"}, 184, 73, 140,
        18);
    add({.name = "设置单位",
         .kind = ControlKind::CheckBox,
         .caption = "更改编制单位",
         .enabled = false},
        184, 92, 140, 18);
    add({.name = "Label1", .kind = ControlKind::Label, .caption = "编制单位名称："}, 184, 118, 140,
        12);
    add({.name = "单位名称", .kind = ControlKind::TextBox}, 184, 132, 140, 18);
    add({.name = "CommandButton1", .kind = ControlKind::CommandButton, .caption = "确 定"}, 132,
        198, 60, 24);
    add({.name = "CommandButton2", .kind = ControlKind::CommandButton, .caption = "取 消"}, 198,
        198, 60, 24);
    add({.name = "帮助", .kind = ControlKind::CommandButton, .caption = "帮助"}, 264, 198, 60, 24);
    add({.name = "CommandButton3", .kind = ControlKind::CommandButton, .caption = "添加模板"}, 184,
        166, 67, 24);
    add({.name = "CommandButton4", .kind = ControlKind::CommandButton, .caption = "删除模板"}, 257,
        166, 67, 24);
    return spec;
}

class NewProjectDialog {
  public:
    NewProjectDialog(Form& form, UiServices& ui) : form_(form), ui_(ui) {}
    void set_context(NewProjectContext context) { context_ = std::move(context); }

    void Open();
    void CommandButton1_Click();
    void CommandButton2_Click() { form_.unload(); }
    void CommandButton3_Click();
    void CommandButton4_Click();
    void ListBox1_Click();
    void 设置单位_Click();
    void 帮助_Click() {
        const auto file = std::filesystem::path(context_.addin_folder) / kHelpFile;
        ui_.show_help(file.string(), kNewProjectHelpTopic);
    }

  private:
    host::ui::Control& list() { return form_["ListBox1"]; }
    ProjectTemplate SelectedTemplate();
    Worksheet& Library() {
        if (context_.library == nullptr) throw EngineError(errors::kObjectNotSet);
        return *context_.library;
    }
    void AddTemplateFile(const std::string& path);
    void ShiftLibraryRowsUp(int row);

    Form& form_;
    UiServices& ui_;
    NewProjectContext context_;
};

void NewProjectDialog::Open() {
    form_.show(false);
    host::ui::Control& box = list();
    box.set_column_widths("110;1;1");
    box.clear();
    std::vector<std::vector<std::string>> rows;
    std::vector<ProjectTemplate> templates = BuiltInTemplates(context_.addin_folder);
    if (context_.library != nullptr) {
        for (ProjectTemplate& t : CustomTemplates(*context_.library))
            templates.push_back(std::move(t));
    }
    for (const ProjectTemplate& t : templates)
        rows.push_back({t.list_text, t.path, t.sheet, std::to_string(t.library_row)});
    box.set_rows(std::move(rows));
    box.set_list_index(0);
    if (context_.engine != nullptr && context_.engine->state().SheetKind != kKindNone) {
        form_["设置单位"].set_enabled(true);
        try {
            Worksheet* sheet = context_.engine->application().active_sheet();
            if (sheet != nullptr) form_["单位名称"].set_text(OrganisationName(*sheet));
        } catch (...) {
            // A footer that cannot be read leaves the box empty.
        }
    }
}

ProjectTemplate NewProjectDialog::SelectedTemplate() {
    host::ui::Control& box = list();
    const int i = box.list_index();
    if (i < 0)
        throw EngineError(errors::kInvalidPropertyArrayIndex,
                          "Could not get the List property. Invalid property array index.");
    return {box.list(i, 0), box.list(i, 1), box.list(i, 2), std::stoi(box.list(i, 3))};
}

void NewProjectDialog::CommandButton1_Click() {
    Application& app = context_.engine->application();
    const std::string organisation = form_["单位名称"].text();
    if (form_["设置单位"].checked()) {
        try {
            if (Worksheet* sheet = app.active_sheet()) SetOrganisationName(*sheet, organisation);
        } catch (...) {
            // Changing the name only: failures are ignored.
        }
        form_.unload();
        return;
    }
    try {
        const ProjectTemplate chosen = SelectedTemplate();
        const ProjectOptions options{.new_workbook = form_["OptionButton1"].checked(),
                                     .blank = form_["空白工程"].checked(),
                                     .organisation = organisation};
        CreateProject(*context_.engine, chosen, options);
    } catch (...) {
        detail::ShowToolFailure(ui_, std::current_exception(), kCreateLocation, kCreateAdvice);
        return;
    }
    form_.unload();
    // The copy was made with events off: no activation has told the engine its kind yet.
    context_.engine->DetectSheetKind();
    if (context_.refresh_window) context_.refresh_window();
}

void NewProjectDialog::ListBox1_Click() {
    const int i = list().list_index();
    if (i < 0) return;
    const bool built_in = list().list(i, 3) == "0";
    form_["空白工程"].set_enabled(built_in);
    if (!built_in) form_["空白工程"].set_checked(false);
    form_["CommandButton4"].set_enabled(!built_in);
}

void NewProjectDialog::设置单位_Click() {
    const bool only_the_name = form_["设置单位"].checked();
    for (const char* name : {"空白工程", "OptionButton2", "OptionButton1", "Frame1"})
        form_[name].set_enabled(!only_the_name);
}

// Saves the active sheet as a one-sheet add-in workbook and lists it.
void NewProjectDialog::AddTemplateFile(const std::string& path) {
    Application& app = context_.engine->application();
    Worksheet* active = app.active_sheet();
    if (active == nullptr) throw EngineError(errors::kObjectNotSet);
    const std::string name = active->name();
    const std::string short_name = std::filesystem::path(path).filename().string();
    Workbook& copy = active->copy_to_new_workbook();
    copy.save_as(path);
    copy.close(false);
    Workbook& saved = app.open_workbook(path);
    saved.set_is_addin(true);
    saved.set_saved(true);
    saved.save();
    saved.close(false);

    Worksheet& library = Library();
    const int row = LastCustomTemplateRow(library) + 1;
    host::ui::Control& box = list();
    const int line = box.list_count();
    box.add_item(short_name, line);
    box.set_list(line, 1, path);
    box.set_list(line, 2, name);
    box.set_list(line, 3, std::to_string(row));
    box.set_list_index(line);
    library.cells(row, kColumnCA).set_value(Value(short_name));
    library.cells(row, kColumnCA + 1).set_value(Value(path));
    library.cells(row, kColumnCC).set_value(Value(name));
}

void NewProjectDialog::CommandButton3_Click() {
    Application& app = context_.engine->application();
    try {
        Worksheet* active = app.active_sheet();
        const std::string name = active != nullptr ? active->name() : std::string();
        const std::string path = ui_.get_save_as_filename(
            name + ".xla", "Ecexl files  (*.xla), *.xla", "请选择自定义模板保存的位置");
        if (path != "False") {
            ScreenUpdatingOff screen(app, context_.engine->state());
            AddTemplateFile(path);
        }
    } catch (...) {
        detail::ShowPlain(ui_, std::string(kAddFailed));
    }
    form_.bring_to_front();
}

// Deletes CA:CC of a row, the rows below moving up.
void NewProjectDialog::ShiftLibraryRowsUp(int row) {
    Worksheet& library = Library();
    const int last = LastCustomTemplateRow(library);
    for (int r = row; r <= last; ++r) {
        for (int c = kColumnCA; c <= kColumnCC; ++c) {
            const Value below = r < last ? library.cells(r + 1, c).value() : Value();
            library.cells(r, c).set_value(below);
        }
    }
}

void NewProjectDialog::CommandButton4_Click() {
    try {
        const ProjectTemplate chosen = SelectedTemplate();
        if (chosen.built_in()) {
            detail::ShowPlain(ui_, std::string(kNotCustom));
            return;
        }
        if (!detail::AskOkCancel(ui_, std::string(kDeleteQuestion))) return;
        ShiftLibraryRowsUp(chosen.library_row);
        host::ui::Control& box = list();
        for (int i = 0; i < box.list_count(); ++i) {
            const int row = std::stoi(box.list(i, 3));
            if (row > chosen.library_row) box.set_list(i, 3, std::to_string(row - 1));
        }
        box.remove_item(box.list_index());
        const std::filesystem::path file = chosen.path;
        if (std::filesystem::exists(file)) {
            std::filesystem::permissions(
                file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                std::filesystem::perm_options::add);
            std::filesystem::remove(file);
        }
    } catch (...) {
        detail::ShowPlain(ui_, std::string(kDeleteFailed));
    }
}

// One dialog object per UI services: its handlers own it, so it lives as long as the form.
std::map<const UiServices*, std::weak_ptr<NewProjectDialog>>& Dialogs() {
    static std::map<const UiServices*, std::weak_ptr<NewProjectDialog>> dialogs;
    return dialogs;
}

void Wire(Form& form, const std::shared_ptr<NewProjectDialog>& d) {
    form.on("CommandButton1", Event::Click, [d] { d->CommandButton1_Click(); });
    form.on("ListBox1", Event::DblClick, [d] { d->CommandButton1_Click(); });
    form.on("CommandButton2", Event::Click, [d] { d->CommandButton2_Click(); });
    form.on("CommandButton3", Event::Click, [d] { d->CommandButton3_Click(); });
    form.on("CommandButton4", Event::Click, [d] { d->CommandButton4_Click(); });
    form.on("ListBox1", Event::Click, [d] { d->ListBox1_Click(); });
    form.on("设置单位", Event::Click, [d] { d->设置单位_Click(); });
    form.on("帮助", Event::Click, [d] { d->帮助_Click(); });
}

std::shared_ptr<NewProjectDialog> DialogOf(UiServices& ui) {
    UserForm12(ui);
    return Dialogs()[&ui].lock();
}

}  // namespace

Form& UserForm12(UiServices& ui) {
    if (Form* form = ui.find_form(kNewProjectForm)) return *form;
    Form& form = ui.add_form(UserForm12Spec());
    auto dialog = std::make_shared<NewProjectDialog>(form, ui);
    Wire(form, dialog);
    Dialogs()[&ui] = dialog;
    return form;
}

void OpenNewProjectDialog(UiServices& ui, NewProjectContext context) {
    auto dialog = DialogOf(ui);
    dialog->set_context(std::move(context));
    dialog->Open();
}

}  // namespace calcbridge
