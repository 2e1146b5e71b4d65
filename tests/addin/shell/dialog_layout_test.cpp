// The layout of every dialog of the add-in, as its declaration places the controls, checked
// without a screen: each dialog opened from the command bar as the user opens it, then every
// control must lie inside its parent's client area (form, frame inside its border and below
// its caption, or page), no two controls of one parent may overlap, and every caption must fit
// its control at the dialog font, estimated (9-point CJK characters, about half that for Latin
// letters and digits), and the client area must end a small margin below the lowest control. The frame allowances are those of the workbench's frames at the 9-point
// Noto Sans CJK font; the workbench's dialog test measures the drawn dialogs exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/text/utf.hpp"
#include "shell_fixture.hpp"

namespace calcbridge::testing {
namespace {

using host::ui::Control;
using host::ui::ControlKind;

// A multipage draws its tabs and border around its pages' client area. A frame keeps its
// controls 3 points off its border; a caption takes the top 18 points of its area (the
// caption's line and the border below it), and the border alone 5.
constexpr double kTabStrip = 18, kPageBorder = 2;
constexpr double kFrameBorder = 3, kFrameCaption = 18, kFrameTop = 5;
constexpr double kCjkWidth = 9, kLatinWidth = 5, kLineHeight = 12;

struct Rect {
    double left, top, right, bottom;
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The text width of a caption in points: CJK and full-width characters take a full em.
double TextWidth(std::string_view text) {
    double width = 0;
    for (char16_t c : host::text::utf8_to_utf16(text))
        width += c >= 0x2E80 ? kCjkWidth : kLatinWidth;
    return width;
}

// What a control needs beside its caption: the box of a check or option, a button's border.
double CaptionMargin(ControlKind kind) {
    switch (kind) {
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
            return 16;
        case ControlKind::CommandButton:
            return 12;
        default:
            return 0;
    }
}

// The area of a parent its children are placed in, in the parent's own coordinates.
Rect ClientArea(host::ui::Form& form, const std::string& parent) {
    if (parent.empty()) return {0, 0, form.width(), form.inside_height()};
    Control& holder = form[parent];
    if (holder.kind() == ControlKind::Page) {
        Control& pages = form[holder.parent()];
        return {0, 0, pages.width() - 2 * kPageBorder,
                pages.height() - kTabStrip - 2 * kPageBorder};
    }
    const double top = holder.caption().empty() ? kFrameTop : kFrameCaption;
    return {kFrameBorder, top, holder.width() - kFrameBorder, holder.height() - kFrameBorder};
}

// The client area ends a small margin below the lowest control shown on the form itself; a
// height taken for the client area's although it counts the title bar leaves a blank strip.
void CheckBottomMargin(host::ui::Form& form) {
    constexpr double kMaxBottomMargin = 12;
    double lowest = 0;
    for (Control* control : form.controls())
        if (control->parent().empty() && control->visible())
            lowest = std::max(lowest, control->top() + control->height());
    EXPECT_LE(form.inside_height() - lowest, kMaxBottomMargin)
        << "a blank strip below the controls of " << form.name();
}

void CheckLayout(host::ui::Form& form) {
    ASSERT_GT(form.width(), 0);
    ASSERT_GT(form.height(), 0);
    std::map<std::string, std::vector<Control*>> children;
    for (Control* control : form.controls()) {
        // A page fills its multipage's client area; a hidden control is not drawn.
        if (control->kind() == ControlKind::Page || !control->visible()) continue;
        const std::string& name = control->name();
        SCOPED_TRACE(name);
        EXPECT_GT(control->width(), 0);
        EXPECT_GT(control->height(), 0);
        const Rect area = ClientArea(form, control->parent());
        EXPECT_GE(control->left(), area.left);
        EXPECT_GE(control->top(), area.top);
        EXPECT_LE(control->left() + control->width(), area.right);
        EXPECT_LE(control->top() + control->height(), area.bottom);
        if (const double margin = CaptionMargin(control->kind());
            margin > 0 || control->kind() == ControlKind::Label) {
            const double lines = std::max(1.0, std::floor(control->height() / kLineHeight));
            EXPECT_LE(TextWidth(control->caption()) + margin,
                      (control->width() - margin) * lines + margin)
                << "caption \"" << control->caption() << "\" does not fit";
        }
        children[control->parent()].push_back(control);
    }
    for (const auto& [parent, controls] : children) {
        for (size_t i = 0; i < controls.size(); ++i) {
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const Control& a = *controls[i];
                const Control& b = *controls[j];
                EXPECT_FALSE(
                    Overlap({a.left(), a.top(), a.left() + a.width(), a.top() + a.height()},
                            {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()}))
                    << a.name() << " overlaps " << b.name() << " in "
                    << (parent.empty() ? form.name() : parent);
            }
        }
    }
}

class DialogLayout : public ShellTest {};

TEST_F(DialogLayout, EveryDialogHasItsControlsInsideAndApart) {
    struct Case {
        std::string_view form;
        std::string_view sheet;  // code name of the active sheet when the command runs
        std::string_view command;
        std::string_view then_click = {};  // opens the dialog's widest state
    };
    const Case cases[] = {
        {"UserForm11", "tzq_suandk", "算量工具/安装项目汇总"},
        {"UserForm13", "tzq_suandk", "算量工具/刷油、保温"},
        {"userform15", "tzq_suandk", "算量工具/名称、标注、备注内容编辑"},
        {"UserForm12", "", "工程文件/新建工程"},
        {"特殊符号", "", "附加工具/建筑特殊符号"},
        {"zhaofuwufei", "", "附加工具/招标代理服务收费计算", "CheckBox1"},
        {"钢筋抽样", "tzq_suangj", "钢筋草图/删除自定义草图"},
        {"进度条", "tzq_suandk", "全部重算"},
    };
    ConnectAddin();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form));
        OpenSheet(std::string(c.sheet));
        Click(c.command);
        host::ui::Form* form = ui.find_form(c.form);
        ASSERT_NE(form, nullptr) << "the command did not declare the dialog";
        if (!c.then_click.empty()) {
            CheckLayout(*form);
            CheckBottomMargin(*form);
            form->user_click(c.then_click);
        }
        CheckLayout(*form);
        CheckBottomMargin(*form);
    }
}

}  // namespace
}  // namespace calcbridge::testing
