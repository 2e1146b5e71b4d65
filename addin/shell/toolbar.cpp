// Building the command bar "Quvero", its enabled states and the delete interceptors.
//
// The bar is built in the order the add-in has always used, each control inserted before a
// given position (the host's Before argument); the resulting order, left to right, is
// 工程文件, 算量工具, 附加工具, 全部重算, 钢筋草图, 名称, 标注, 变量, 备注, 关于...
#include "addin/shell/toolbar.hpp"

#include <array>

#include "addin/engine/engine_error.hpp"
#include "addin/shell/connect.hpp"
#include "addin/shell/messages.hpp"

namespace calcbridge {

namespace {

using host::ui::CommandBar;
using host::ui::CommandBarControls;
using host::ui::ControlType;

constexpr int kCustomButtonId = 2950;
constexpr int kComboWidth = 80;
constexpr std::string_view kBuildLocation = "connect模块-添加工具栏!";

struct ButtonSpec {
    std::string_view caption;
    int face;
    int before;
    std::string_view tooltip = {};
    bool group = false;
};

CommandBarControl& AddButton(CommandBarControls& into, const ButtonSpec& spec) {
    CommandBarControl& button = into.add(ControlType::Button, kCustomButtonId, {}, spec.before);
    button.set_caption(std::string(spec.caption));
    button.set_style(host::ui::button_style::kIconAndCaption);
    button.set_face_id(spec.face);
    if (!spec.tooltip.empty()) button.set_tooltip(std::string(spec.tooltip));
    if (spec.group) button.set_begin_group(true);
    return button;
}

CommandBarControl& AddMenu(CommandBarControls& into, std::string_view caption, int before,
                           std::string_view tooltip, bool group = false) {
    CommandBarControl& menu =
        into.add(ControlType::Popup, host::ui::control_id::kCustom, {}, before);
    menu.set_caption(std::string(caption));
    menu.set_tooltip(std::string(tooltip));
    if (group) menu.set_begin_group(true);
    return menu;
}

CommandBarControl& AddBox(CommandBarControls& into, std::string_view caption, int before,
                          std::string_view tooltip, int drop_down_width) {
    CommandBarControl& box =
        into.add(ControlType::ComboBox, host::ui::control_id::kCustom, {}, before);
    box.set_caption(std::string(caption));
    box.set_tooltip(std::string(tooltip));
    box.set_style(host::ui::combo_style::kLabel);
    box.set_width(kComboWidth);
    box.set_drop_down_width(drop_down_width);
    box.set_begin_group(true);
    return box;
}

// Step 1: 工程文件, whose entries are each inserted on top, so the last added comes first.
CommandBarControl& BuildFileMenu(CommandBarControls& top) {
    CommandBarControl& menu = AddMenu(top, "工程文件", 1, "文件的新建、表格的设置等");
    CommandBarControls& items = menu.controls();
    AddButton(items, {"新建工程", 2599, 1, {}, true});
    AddButton(items, {"设置", 642, 1});
    AddButton(items, {"表头隐藏/显示", 1751, 1});
    AddButton(items, {"备份当前数据库", 3145, 1});
    return AddButton(items, {"导入备份数据库", 2116, 1});
}

void BuildToolsMenu(CommandBarControls& top) {
    constexpr std::string_view kSubtotalTip = "在当前位置插入项目小计行";
    CommandBarControl& menu = AddMenu(top, "算量工具", 2, "工程量计算中需用的各种工具");
    CommandBarControls& items = menu.controls();
    AddButton(items, {"安装项目汇总", 550, 1, "灵活快速的进行全自动汇总或分项汇总"});
    AddButton(items, {"刷油、保温", 1000, 2,
                      "焊接钢管、无缝钢管的刷油面积和保温体积的计算，及散热器表面积计算"});
    AddButton(items, {"计算式统一处理", 1763, 3, "对选定范围内的计算式进行统一的处理。"});
    AddButton(items, {"名称、标注、备注内容编辑", 2073, 1,
                      "进行项目名称、标注内容的添加、修改、删除等操作"});
    AddButton(items, {"插入项目小计", 2943, 1, kSubtotalTip});
    AddButton(items, {"插入项目合计", 137, 1, kSubtotalTip});
}

void BuildAboutMenu(CommandBarControls& top) {
    CommandBarControl& menu =
        AddMenu(top, "关于...", 4, "《Quvero》工程量计算软件：软件帮助、软件主页和自动更新", true);
    CommandBarControls& items = menu.controls();
    AddButton(items, {"软件帮助？", 3278, 1});
    AddButton(items, {"软件自动更新", 2934, 2});
    AddButton(items, {"软件主页", 2159, 2});
}

void BuildExtraToolsMenu(CommandBarControls& top) {
    CommandBarControl& menu = AddMenu(top, "附加工具", 3, "工程量计算中需用的各种外挂工具");
    CommandBarControls& items = menu.controls();
    AddButton(items, {"实用五金手册", 3726, 1});
    AddButton(items, {"金属材料单重计算", 2891, 1});
    AddButton(items, {"几何图形计算", 1122, 1, {}, true});
    AddButton(items, {"建筑特殊符号", 26, 1});
    AddButton(items, {"招标代理服务收费计算", 606, 1});
}

// One button per sketch of the rebar library, each inserted on top (so the last shape of the
// collection comes first), wearing the sketch's picture as its face.
void BuildSketchMenu(Connect& addin, CommandBarControls& top) {
    CommandBarControl& menu = AddMenu(top, "钢筋草图", 5, "钢筋的草图输入");
    CommandBarControls& items = menu.controls();
    AddButton(items, {"添加自定义草图", 2985, 1});
    AddButton(items, {"删除自定义草图", 4100, 1});
    Worksheet* sketches = addin.RebarLibrarySheet;
    if (sketches == nullptr) return;
    for (int i = 1; i <= sketches->shape_count(); ++i) {
        CommandBarControl& button = items.add(ControlType::Button, kCustomButtonId, {}, 1);
        const std::string name = sketches->shape(i).name;
        sketches->copy_shape(name);
        button.set_caption(name);
        button.set_style(host::ui::button_style::kIconAndCaption);
        button.paste_face();
    }
}

void BuildBar(Connect& addin, CommandBar& bar) {
    CommandBarControls& top = bar.controls();
    CommandBarControl& first_button = BuildFileMenu(top);
    AddButton(top, {"全部重算", 50, 2, "重新计算每一个计算式和恢复表格设置", true});
    BuildToolsMenu(top);
    BuildAboutMenu(top);
    CommandBarControl& annotations = AddBox(top, "标注", 4, "进行各数据的解释标注", 80);
    CommandBarControl& names = AddBox(top, "名称", 4, "进行项目名称、项目单位自动输入", 200);
    CommandBarControl& remarks = AddBox(top, "备注", 6, "为当前行备注栏添加备注内容", 100);
    CommandBarControl& variables = AddBox(top, "变量", 6, "在公式中输入你已定义的变量", 80);
    BuildExtraToolsMenu(top);
    BuildSketchMenu(addin, top);

    addin.cbbButton1 = &first_button;
    addin.cbbButton1_events = first_button.on_click(
        [&addin](CommandBarControl& c, bool& cancel) { addin.cbbButton1_Click(c, cancel); });
    addin.cbbButton2 = &annotations;
    addin.cbbButton2_events =
        annotations.on_change([&addin](CommandBarControl& c) { addin.cbbButton2_Change(c); });
    addin.cbbButton3 = &names;
    addin.cbbButton3_events =
        names.on_change([&addin](CommandBarControl& c) { addin.cbbButton3_Change(c); });
    addin.cbbButton4 = &remarks;
    addin.cbbButton4_events =
        remarks.on_change([&addin](CommandBarControl& c) { addin.cbbButton4_Change(c); });
    addin.cbbButton5 = &variables;
    addin.cbbButton5_events =
        variables.on_change([&addin](CommandBarControl& c) { addin.cbbButton5_Change(c); });
}

std::vector<CommandBar*> ToolbarsNamed(Connect& addin) {
    std::vector<CommandBar*> bars;
    for (const auto& bar : addin.Ui->command_bars().all()) {
        if (bar->name() == kToolbarName) bars.push_back(bar.get());
    }
    return bars;
}

// The controls whose state follows the sheet kind, by kind column: "suanaz", "suantj",
// "suangj", any other kind. Entries marked kKeep are left as they are on other sheets.
enum State : signed char { kOff = 0, kOn = 1, kKeep = 2 };
struct ControlState {
    std::string_view menu;  // empty: a top-level control
    std::string_view caption;
    std::array<State, 4> by_kind;
};
constexpr std::array<ControlState, 14> kControlStates{{
    {{}, "标注", {kOn, kOn, kOn, kOff}},
    {{}, "备注", {kOn, kOn, kOn, kOff}},
    {{}, "名称", {kOn, kOn, kOn, kOff}},
    {{}, "变量", {kOn, kOn, kOn, kOff}},
    {{}, "全部重算", {kOn, kOn, kOn, kOff}},
    {{}, "算量工具", {kOn, kOn, kOn, kOff}},
    {{}, "附加工具", {kOn, kOn, kOn, kOff}},
    {"算量工具", "安装项目汇总", {kOn, kOff, kOff, kKeep}},
    {"算量工具", "插入项目小计", {kOff, kOn, kOn, kKeep}},
    {"算量工具", "插入项目合计", {kOff, kOn, kOn, kKeep}},
    {"算量工具", "刷油、保温", {kOn, kOff, kOff, kKeep}},
    {"工程文件", "表头隐藏/显示", {kOn, kOn, kOn, kOff}},
    {"工程文件", "设置", {kOn, kOn, kOn, kOff}},
    {{}, "钢筋草图", {kOff, kOff, kOn, kOff}},
}};

int KindColumn(std::string_view kind) {
    if (kind == kKindInstallation) return 0;
    if (kind == kKindCivil) return 1;
    if (kind == kKindRebar) return 2;
    return 3;
}

CommandBarControl& ControlOf(CommandBar& bar, const ControlState& state) {
    if (state.menu.empty()) return bar.controls()[state.caption];
    return bar.controls()[state.menu].controls()[state.caption];
}

}  // namespace

void Y添加工具栏(Connect& addin) {
    try {
        CommandBar& bar = addin.Ui->command_bars().add(std::string(kToolbarName));
        bar.set_position(host::ui::BarPosition::Bottom);
        bar.set_visible(true);
        BuildBar(addin, bar);
        bar.set_position(host::ui::BarPosition::Bottom);
        bar.set_visible(true);
    } catch (...) {
        ShowFailure(addin, std::current_exception(), kBuildLocation);
    }
}

void 删除工具条(Connect& addin) {
    for (CommandBar* bar : ToolbarsNamed(addin)) bar->remove();
}

void RefreshToolbarState(Connect& addin) {
    addin.engine().DetectSheetKind();
    const int column = KindColumn(addin.engine().state().SheetKind);
    for (CommandBar* bar : ToolbarsNamed(addin)) {
        for (const ControlState& state : kControlStates) {
            const State wanted = state.by_kind[static_cast<std::size_t>(column)];
            if (wanted != kKeep) ControlOf(*bar, state).set_enabled(wanted == kOn);
        }
    }
}

void DisableSheetCommands(Connect& addin) {
    for (CommandBar* bar : ToolbarsNamed(addin)) {
        for (const ControlState& state : kControlStates) {
            // The same controls that a sheet of no quantity kind disables.
            if (state.by_kind[3] == kOff) ControlOf(*bar, state).set_enabled(false);
        }
    }
}

void BindDeleteInterceptors(Connect& addin) {
    host::ui::CommandBars& bars = addin.Ui->command_bars();
    EventClassModule& sink = addin.EventSink();
    auto bind = [&](int field, auto&& find) {
        try {
            if (CommandBarControl* control = find()) sink.BindDeleteCommand(field, *control);
        } catch (...) {
            // Each interceptor is its own step; a missing bar or control leaves it as it was.
        }
    };
    constexpr std::string_view kDelete = "删除(&D)...";
    bind(10, [&] { return bars["cell"].controls().find(kDelete); });
    bind(11, [&] { return bars["Row"].controls().find(kDelete); });
    bind(12, [&] {
        return bars["Worksheet Menu Bar"].controls()["编辑(&E)"].controls().find(kDelete);
    });
}

}  // namespace calcbridge
