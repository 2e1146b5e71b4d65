// The rebar sketch operations. Sketches are shapes; a pasted copy keeps its name, so a sheet
// may hold several drawings of one name and they are deleted by position, never by name.
#include "addin/calculators/rebar_sketches.hpp"

#include <vector>

#include "addin/calculators/detail/form_controls.hpp"
#include "addin/engine/engine_error.hpp"
#include "addin/engine/sheet_layout.hpp"
#include "host/ui/ui_error.hpp"

namespace calcbridge {

namespace {

using host::ui::CommandBarControl;
using host::ui::ControlType;
using host::ui::Event;
using host::ui::Form;

// The prompt over the sketch list and the two buttons at the bottom right.
host::ui::FormSpec DeleteFormSpec() {
    host::ui::FormSpec spec;
    spec.name = std::string(kSketchDeleteForm);
    spec.caption = "钢筋抽样工具";
    spec.help_topic = kSketchDeleteHelpTopic;
    spec.width = 250;
    spec.height = 104.5;
    spec.controls.push_back(
        detail::LabelSpec("Label1", "请选择要删除草图的名称").at(6, 6, 238, 12));
    host::ui::ControlSpec list = detail::Control(host::ui::ControlKind::ComboBox, "ComboBox1");
    list.text = std::string(kSketchPrompt);
    list.list_rows = 12;
    spec.controls.push_back(list.at(6, 22, 238, 18));
    spec.controls.push_back(detail::ButtonSpec("Command1", "删除所选草图").at(94, 52, 84, 24));
    spec.controls.push_back(detail::ButtonSpec("Command2", "退   出").at(184, 52, 60, 24));
    return spec;
}

}  // namespace

RebarSketches::RebarSketches(Application& app, UiServices& ui,
                             std::function<Worksheet*()> library_sheet)
    : app_(app), ui_(ui), library_sheet_(std::move(library_sheet)) {}

Worksheet& RebarSketches::library() const {
    Worksheet* sheet = library_sheet_ ? library_sheet_() : nullptr;
    if (sheet == nullptr) throw EngineError(errors::kObjectNotSet);
    return *sheet;
}

void RebarSketches::ShowErrorReport(std::exception_ptr failure) {
    ui_.message_box(FailureText(failure, kSketchErrorAdvice));
}

void RebarSketches::InsertSketch(const std::string& name) {
    try {
        Worksheet* sheet = app_.active_sheet();
        if (sheet == nullptr) throw EngineError(errors::kObjectNotSet);
        const Range cell = sheet->active_cell();
        const Range g = sheet->cells(cell.row(), col::g);
        Worksheet& sketches = library();
        const host::model::Shape& sketch = sketches.shape(name);
        const double width = sketch.width;
        const double height = sketch.height;
        ClearRowShapes(*sheet, cell);
        sketches.copy_shape(name);
        host::model::Shape& pasted = sheet->paste();
        // Centred on g; a drawing larger than the cell overhangs it equally on both sides.
        pasted.left = g.left() + (g.width() - width) / 2;
        pasted.top = g.top() + (g.height() - height) / 2;
        cell.select();
        const Range remark = sheet->cells(cell.row(), col::n);
        if (remark.value().is_empty()) remark.set_value(Value(name));
    } catch (...) {
        ShowErrorReport(std::current_exception());
    }
}

void RebarSketches::ClearRowShapes(Worksheet& sheet, const Range& cell) {
    try {
        const double top = cell.top();
        const double bottom = top + cell.height();
        // Backwards, so the positions of the shapes still to look at stay put.
        for (int i = sheet.shape_count(); i >= 1; --i) {
            const host::model::Shape& shape = sheet.shape(i);
            if (shape.top > top && shape.top + shape.height < bottom) sheet.delete_shape(i);
        }
    } catch (...) {
        ShowErrorReport(std::current_exception());
    }
}

void RebarSketches::AddCustomSketch() {
    try {
        Worksheet* sheet = app_.active_sheet();
        host::model::Shape* selected = sheet ? sheet->selected_shape() : nullptr;
        if (selected == nullptr) {
            throw EngineError(errors::kObjectDoesNotSupport);
        }
        Worksheet& sketches = library();
        app_.set_clipboard_shape(*selected);  // the selected one, whatever its name's twins
        sketches.paste();
        RebuildSketchMenu(0);
    } catch (...) {
        ui_.message_box(FailureText(std::current_exception(), kAddSketchInstructions));
    }
}

void RebarSketches::RebuildSketchMenu(int fillDeleteList) {
    host::ui::CommandBar* bar = ui_.command_bars().find(kCommandBarName);
    CommandBarControl* menu = bar ? bar->controls().find(kSketchMenuCaption) : nullptr;
    if (menu == nullptr) return;  // the bar is not built (yet)
    host::ui::CommandBarControls& items = menu->controls();
    for (CommandBarControl* control : items.all()) {
        if (control->face_id() == 0) control->remove();
    }
    Form* dialog = ui_.find_form(kSketchDeleteForm);
    if (fillDeleteList == 1 && dialog != nullptr) (*dialog)["ComboBox1"].clear();

    Worksheet& sketches = library();
    for (int i = 1; i <= sketches.shape_count(); ++i) {
        const std::string name = sketches.shape(i).name;
        CommandBarControl& button = items.add(ControlType::Button, kCustomButtonId, {}, 1);
        app_.set_clipboard_shape(sketches.shape(i));  // by position: names may repeat
        button.set_caption(name);
        button.set_style(host::ui::button_style::kIconAndCaption);
        try {
            button.paste_face();
        } catch (const host::ui::UiError&) {
            // A drawing without a picture keeps a blank face; its caption still names it.
        }
        if (fillDeleteList == 1 && dialog != nullptr) (*dialog)["ComboBox1"].add_item(name);
    }
}

void RebarSketches::ShowDeleteSketchDialog() {
    Form& dialog = 钢筋抽样();
    dialog.show(false);
    host::ui::Control& list = dialog["ComboBox1"];
    list.clear();  // the command may run again while the dialog is open
    Worksheet& sketches = library();
    for (int i = 1; i <= sketches.shape_count(); ++i) list.add_item(sketches.shape(i).name);
}

void RebarSketches::Command1_Click() {
    Form& dialog = 钢筋抽样();
    try {
        const std::string name = dialog["ComboBox1"].text();
        if (name == kSketchPrompt) return;
        library().delete_shape(name);
        RebuildSketchMenu(1);
        dialog["ComboBox1"].set_text(std::string(kSketchPrompt));
    } catch (...) {
        ShowErrorReport(std::current_exception());
    }
}

Form& RebarSketches::钢筋抽样() {
    if (Form* form = ui_.find_form(kSketchDeleteForm)) return *form;
    Form& form = ui_.add_form(DeleteFormSpec());
    // The dialog outlives whoever opened it: its button works on a copy of the wiring.
    form.on("Command1", Event::Click, [app = &app_, ui = &ui_, library_sheet = library_sheet_] {
        RebarSketches(*app, *ui, library_sheet).Command1_Click();
    });
    form.on("Command2", Event::Click, [&form] { form.unload(); });
    return form;
}

}  // namespace calcbridge
