// The router's table, one line per caption: a new command of the bar is wired by one line
// here and nothing else needs to change. "设置" is deliberately absent: its click reaches the
// router and matches no command.
#include "addin/shell/commands.hpp"

#include <array>

#include "addin/calculators/painting_calculator.hpp"
#include "addin/calculators/rebar_sketches.hpp"
#include "addin/calculators/zhaofuwufei.hpp"
#include "addin/library/library_editor.hpp"
#include "addin/library/totals_dialog.hpp"
#include "addin/shell/annotation_input.hpp"
#include "addin/shell/connect.hpp"
#include "addin/shell/extend_formulas.hpp"
#include "addin/shell/library_backup.hpp"
#include "addin/shell/messages.hpp"
#include "addin/shell/new_project_dialog.hpp"
#include "addin/shell/toolbar.hpp"
#include "addin/shell/window.hpp"

namespace calcbridge {

namespace {

// The sketch operations over the open names library's sheet "钢筋库".
RebarSketches SketchesOf(Connect& a) {
    return RebarSketches(*a.Application, *a.Ui, [&a] { return a.RebarLibrarySheet; });
}

constexpr std::array<RoutedCommand, 21> kCommands{{
    // 工程文件
    {"导入备份数据库", [](Connect& a) { a.LibraryBackup().ImportNamesLibraryBackup(); }},
    {"备份当前数据库", [](Connect& a) { a.LibraryBackup().BackUpNamesLibrary(); }},
    {"表头隐藏/显示", [](Connect& a) { ToggleHeaderRows(a); }},
    {"新建工程", [](Connect& a) { OpenNewProjectDialog(a); }},
    // 算量工具
    {"插入项目合计", [](Connect& a) { a.engine().InsertTotalRow(); }},
    {"插入项目小计", [](Connect& a) { a.engine().InsertSubtotalRow(); }},
    {"名称、标注、备注内容编辑", [](Connect& a) { a.LibraryEditor().Open(); }},
    {"安装项目汇总", [](Connect& a) { a.TotalsDialog().安装项目汇总(); }},
    {"刷油、保温", [](Connect& a) { ShowPaintingCalculator(a.engine()); }},
    {"计算式统一处理", [](Connect& a) { ExtendFormulas(a.engine(), "f", "g"); }},
    // 附加工具
    {"招标代理服务收费计算", [](Connect& a) { ShowFeeCalculator(*a.Ui); }},
    {"建筑特殊符号", [](Connect& a) { ShowSymbolPalette(a); }},
    {"几何图形计算", [](Connect& a) { StartToolProgram(a, kSolidcalcProgram); }},
    {"金属材料单重计算", [](Connect& a) { StartToolProgram(a, kMetalweightProgram); }},
    {"实用五金手册", [](Connect& a) { StartToolProgram(a, kFittingbookProgram); }},
    // 全部重算
    {"全部重算", [](Connect& a) { a.engine().RecalculateAll(kRecalculateAndReport); }},
    // 钢筋草图
    {"删除自定义草图", [](Connect& a) { SketchesOf(a).ShowDeleteSketchDialog(); }},
    {"添加自定义草图", [](Connect& a) { SketchesOf(a).AddCustomSketch(); }},
    // 关于...
    {"软件帮助？", [](Connect& a) { ShowHelp(a); }},
    {"软件主页", [](Connect& a) { OpenHomePage(a); }},
    {"软件自动更新", [](Connect& a) { OpenHomePage(a); }},
}};

}  // namespace

const RoutedCommand* FindRoutedCommand(std::string_view caption) {
    for (const RoutedCommand& command : kCommands) {
        if (command.caption == caption) return &command;
    }
    return nullptr;
}

std::string_view RoutedCaption(int index) {
    return kCommands.at(static_cast<std::size_t>(index)).caption;
}

int RoutedCommandCount() { return static_cast<int>(kCommands.size()); }

// The box "标注": InsertAnnotation.
void RunInsertAnnotation(Connect& addin) {
    if (addin.Ui != nullptr && addin.cbbButton2 != nullptr)
        InsertAnnotation(*addin.Ui, *addin.cbbButton2);
}

// The box "变量": InsertVariableName with the box's text.
void RunInsertVariableName(Connect& addin, const std::string& text) {
    if (addin.Ui != nullptr) InsertVariableName(*addin.Ui, text);
}

// "新建工程": the dialog with the add-in's folder and library sheet of this moment.
void OpenNewProjectDialog(Connect& addin) {
    OpenNewProjectDialog(*addin.Ui, {&addin.engine(), addin.AddinFolder, addin.LibrarySheet,
                                     [&addin] { RefreshWindowForSheet(addin); }});
}

// A sketch button (face id 0): the sketch insertion with the button's caption.
void RunInsertSketch(Connect& addin, const std::string& caption) {
    SketchesOf(addin).InsertSketch(caption);
}

void ShowPendingNotice(Connect& addin, std::string_view caption) {
    ShowNotice(addin, "“" + std::string(caption) + "”将在后续版本中提供。");
}

}  // namespace calcbridge
