// The painting, insulation and radiator calculator dialog: its controls and the procedures of
// one calculation (insert the result row, build the formula in two passes, write the row,
// label the terms). The size tables and per-unit formulas live in painting_tables.
#include "addin/calculators/painting_calculator.hpp"

#include <memory>
#include <optional>
#include <string>

#include "addin/calculators/detail/form_controls.hpp"
#include "addin/calculators/painting_tables.hpp"
#include "addin/engine/sheet_layout.hpp"
#include "host/text/conversion.hpp"
#include "host/text/format.hpp"
#include "host/text/number_text.hpp"
#include "host/text/utf.hpp"

namespace calcbridge {

namespace {

using host::ui::ControlKind;
using host::ui::Event;
using host::ui::Form;

constexpr const char* kPageNames[] = {"Page1", "Page2", "Page3"};
constexpr const char* kPageCaptions[] = {"焊接钢管", "无缝钢管", "铸铁散热器"};
constexpr std::string_view kThicknessBox = "保温厚度";
constexpr std::string_view kInitialThickness = "30";

// Where a page puts its boxes: columns of a label and its box (radiator rows end with "片"),
// filled row by row. The seamless pipe page has six rows of four, so its rows are packed.
struct PageGrid {
    int columns;
    double column_step, row_step, label_width, box_width;
};
constexpr PageGrid kPageGrids[] = {
    {3, 96, 19, 46, 40}, {4, 70, 15.5, 28, 36}, {2, 144, 19, 76, 40}};
constexpr double kPageTop = 4, kPageLeft = 6, kBoxHeight = 15, kGap = 2;

void AddPage(host::ui::FormSpec& spec, int page) {
    const std::string name = kPageNames[page];
    const PageGrid& grid = kPageGrids[page];
    spec.controls.push_back(
        detail::Control(ControlKind::Page, name, kPageCaptions[page], "MultiPage1"));
    int slot = 0;
    for (const PaintingSize& size : PaintingSizes(static_cast<PaintingPage>(page))) {
        const std::string number(size.box.substr(std::string_view("TextBox").size()));
        const double left = kPageLeft + grid.column_step * (slot % grid.columns);
        const double top = kPageTop + grid.row_step * (slot / grid.columns);
        const double box_left = left + grid.label_width + kGap;
        ++slot;
        spec.controls.push_back(detail::LabelSpec("Label" + number, size.label, name)
                                    .at(left, top + 2, grid.label_width, 12));
        spec.controls.push_back(
            detail::TextBoxSpec(size.box, name).at(box_left, top, grid.box_width, kBoxHeight));
        if (page == 2) {
            spec.controls.push_back(detail::LabelSpec("Unit" + number, "片", name)
                                        .at(box_left + grid.box_width + 4, top + 2, 14, 12));
        }
    }
    // Above the thickness box, which lies just below the pages' lower right corner.
    if (page != 2) {
        spec.controls.push_back(
            detail::LabelSpec("LabelThickness" + std::to_string(page + 1), "保温厚度mm", name)
                .at(216, 82, 66, 12));
    }
}

// The pages on top; below them the two option frames on the left, and on the right the
// thickness box under the pages' thickness label and the buttons.
host::ui::FormSpec PaintingFormSpec() {
    host::ui::FormSpec spec;
    spec.name = std::string(kPaintingCalculatorForm);
    spec.caption = "《Quvero》绝热、刷油工程量计算";
    spec.help_topic = kPaintingCalculatorHelpTopic;
    spec.width = 304;
    spec.height = 226.5;
    spec.controls.push_back(
        detail::Control(ControlKind::MultiPage, "MultiPage1").at(6, 6, 292, 120));
    for (int page = 0; page < 3; ++page) AddPage(spec, page);
    spec.controls.push_back(
        detail::Control(ControlKind::Frame, "Frame1", "结果位置").at(6, 128, 168, 38));
    spec.controls.push_back(
        detail::OptionSpec("OptionButton1", "最后行", "Frame1", true).at(6, 18, 50, 15));
    spec.controls.push_back(
        detail::OptionSpec("当前光标行", "插入光标行", "Frame1").at(60, 18, 70, 15));
    spec.controls.push_back(detail::Control(ControlKind::Frame, "Frame2").at(6, 170, 168, 28));
    spec.controls.push_back(
        detail::OptionSpec("面积", "外表面积", "Frame2", true).at(6, 6, 54, 15));
    spec.controls.push_back(detail::OptionSpec("保温", "保温体积", "Frame2").at(62, 6, 54, 15));
    spec.controls.push_back(detail::OptionSpec("保护层", "保护层", "Frame2").at(118, 6, 46, 15));
    host::ui::ControlSpec thickness = detail::Control(ControlKind::ComboBox, kThicknessBox);
    thickness.text = std::string(kInitialThickness);
    spec.controls.push_back(thickness.at(224, 130, 74, 18));
    spec.controls.push_back(detail::ButtonSpec("计算", "计算").at(180, 174, 36, 24));
    spec.controls.push_back(detail::ButtonSpec("取消", "取消").at(221, 174, 36, 24));
    spec.controls.push_back(detail::ButtonSpec("帮助", "帮助").at(262, 174, 36, 24));
    return spec;
}

// Characters of a term, counted as the sheet counts them (UTF-16 units).
int TermLength(const std::string& term) { return static_cast<int>(host::text::utf16_length(term)); }

// The dialog's event procedures and the working values of one calculation.
class PaintingDialog {
  public:
    PaintingDialog(Form& form, Engine& engine) : form_(form), engine_(engine) {}

    void 计算_Click() {
        result_sheet_ = engine_.application().active_sheet();
        if (result_sheet_ == nullptr) return;
        stop_ = false;
        插入一行();
        page_ = static_cast<int>(form_["MultiPage1"].value());
        row_ = engine_.application().active_cell()->row();

        pass_ = 1;
        term_position_ = "2";
        formula_.clear();
        列出公式();
        if (stop_) {
            delete_inserted_row();
            return;
        }
        if (formula_.empty()) {
            delete_inserted_row();
            engine_.ui().message_box(std::string(kNothingToComputeMessage));
            return;
        }
        write_result_row();

        pass_ = 2;
        term_position_ = "2";
        formula_.clear();
        列出公式();
    }

    void MultiPage1_Change() {
        const bool pipes = form_["MultiPage1"].value() != 2;
        form_["Frame2"].set_visible(pipes);
        form_[kThicknessBox].set_visible(pipes);
    }

    void 取消_Click() { form_.unload(); }

    // As F1 in the dialog: the add-in's help file at the calculator's topic.
    void 帮助_Click() {
        engine_.ui().show_help(engine_.ui().help_file(), kPaintingCalculatorHelpTopic);
    }

  private:
    PaintingPage page() const { return static_cast<PaintingPage>(page_); }
    bool at_cursor_row() const { return form_["当前光标行"].checked(); }

    void 插入一行() {
        if (at_cursor_row()) {
            engine_.application().active_cell()->entire_row().insert_entire_row();
        } else {
            const int row = engine_.LastDataRow(*result_sheet_) + 2;
            result_sheet_->rows(row, row).insert_entire_row();
        }
    }

    // The row inserted by 插入一行, deleted again when nothing is written.
    void delete_inserted_row() {
        if (at_cursor_row()) {
            engine_.application().active_cell()->entire_row().delete_entire_row();
        } else {
            const int row = engine_.LastDataRow(*result_sheet_) + 2;
            result_sheet_->rows(row, row).delete_entire_row();
        }
    }

    void 列出公式() {
        for (const PaintingSize& size : PaintingSizes(page())) {
            const std::string entry = form_[size.box].text();
            if (entry.empty()) continue;
            size_name_ = std::string(size.size_name);
            const std::optional<double> length = host::text::to_number(entry);
            if (!length) {
                engine_.ui().message_box(NotANumberMessage(size_name_));
                stop_ = true;
                return;
            }
            L_ = *length;
            if (!whwh(size)) {
                engine_.ui().message_box(std::string(kThicknessNotNumberMessage));
                stop_ = true;
                return;
            }
            term_ = host::text::format_number(v_, "###0.00") + "*" + host::text::number_to_text(L_);
            formula_ += "+" + term_;
            if (pass_ == 2) 上标();
        }
        if (!formula_.empty()) {
            formula_.front() = '(';
            formula_ += page() == PaintingPage::Radiator ? ")" : ")/100";
        }
    }

    // The value per unit of one size, and the item name and unit. False when the thickness is
    // not a number: it is read for every size, whatever is computed.
    bool whwh(const PaintingSize& size) {
        const std::optional<double> thickness = host::text::to_number(form_[kThicknessBox].text());
        if (!thickness) return false;
        delta_ = *thickness / 1000;
        D_ = page() == PaintingPage::Radiator ? size.value : size.value / 1000;
        const PaintingQuantity quantity = selected_quantity();
        if (page() == PaintingPage::Radiator) {
            v_ = D_;
        } else if (quantity == PaintingQuantity::InsulationVolume) {
            v_ = 保温体积(D_, delta_);
        } else if (quantity == PaintingQuantity::ProtectiveLayer) {
            v_ = 保护层面积(D_, delta_);
        } else {
            v_ = 表面积(D_);
        }
        item_ = PaintingItemOf(page(), quantity, delta_ * 1000);
        return true;
    }

    PaintingQuantity selected_quantity() const {
        if (form_["保温"].checked()) return PaintingQuantity::InsulationVolume;
        if (form_["保护层"].checked()) return PaintingQuantity::ProtectiveLayer;
        return PaintingQuantity::SurfaceArea;
    }

    // The result cell, column f: of the remembered row at the cursor, or below the last name.
    // In pass 2 the row has its name, so the last name is its own.
    Range 结果行() {
        Range cell = at_cursor_row() ? result_sheet_->cells(row_, col::f)
                                     : result_sheet_->cells(kLastRow, col::c)
                                           .end_up()
                                           .offset(pass_ == 1 ? 1 : 0, 3);
        cell.select();
        return cell;
    }

    void write_result_row() {
        Range cell = 结果行();
        cell.set_value(Value(formula_));
        cell.offset(0, -3).set_value(Value(item_.name));
        cell.offset(0, -2).set_value(Value(item_.unit));
        cell.offset(0, 1).set_value(Value(std::string(kPaintingRemark)));
        cell.offset(1, 0).select();
    }

    void 上标() {
        Range cell = 结果行();
        const int start = std::stoi(term_position_);
        const int length = TermLength(term_);
        cell.characters(start, length).set_phonetic_characters(size_name_);
        term_position_ = std::to_string(start + length + 1);
    }

    Form& form_;
    Engine& engine_;
    // Working values of one calculation.
    Worksheet* result_sheet_ = nullptr;
    int page_ = 0;
    int row_ = 0;
    std::string formula_;
    std::string term_;
    std::string size_name_;
    std::string term_position_ = "2";
    int pass_ = 1;
    bool stop_ = false;
    double D_ = 0, L_ = 0, delta_ = 0, v_ = 0;
    PaintingItem item_;
};

void Wire(Form& form, const std::shared_ptr<PaintingDialog>& dialog) {
    form.on("计算", Event::Click, [dialog] { dialog->计算_Click(); });
    form.on("MultiPage1", Event::Change, [dialog] { dialog->MultiPage1_Change(); });
    form.on("取消", Event::Click, [dialog] { dialog->取消_Click(); });
    form.on("帮助", Event::Click, [dialog] { dialog->帮助_Click(); });
}

}  // namespace

std::string NotANumberMessage(std::string_view size_name) {
    return "在<" + std::string(size_name) + ">内必须填数字！";
}

Form& UserForm13(Engine& engine) {
    UiServices& ui = engine.ui();
    if (Form* form = ui.find_form(kPaintingCalculatorForm)) return *form;
    Form& form = ui.add_form(PaintingFormSpec());
    Wire(form, std::make_shared<PaintingDialog>(form, engine));
    return form;
}

void ShowPaintingCalculator(Engine& engine) {
    Form& form = UserForm13(engine);
    host::ui::Control& thickness = form[kThicknessBox];
    const std::string typed = thickness.text();
    thickness.clear();
    for (std::string_view t : InsulationThicknesses()) thickness.add_item(std::string(t));
    thickness.set_text(typed);
    form.show(false);
}

}  // namespace calcbridge
