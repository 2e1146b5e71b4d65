// Rebar sketches: drawings of bar shapes kept on the library's sheet "钢筋库", offered as
// buttons of the command bar's popup "钢筋草图" and placed, centred on column g, into the row
// of a rebar quantity sheet. Also the user's own sketches (added from a selected drawing and
// deleted through the small dialog `钢筋抽样`).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "addin/engine/host_types.hpp"

namespace calcbridge {

inline constexpr std::string_view kSketchDeleteForm = "钢筋抽样";
inline constexpr std::string_view kSketchPrompt = "请选择草图对应名称";
inline constexpr std::string_view kSketchMenuCaption = "钢筋草图";
inline constexpr std::string_view kCommandBarName = "Quvero";
inline constexpr int kSketchDeleteHelpTopic = 150;
// The built-in control that every custom button of the bar copies, so the bar's one click
// handler receives the sketch buttons too.
inline constexpr int kCustomButtonId = 2950;

// The last line of the error report of insertion, clearing and deletion.
inline constexpr std::string_view kSketchErrorAdvice = "此草图不存在或有其它错误";
// The steps shown when a custom sketch cannot be added.
inline constexpr std::string_view kAddSketchInstructions =
    "操作步骤如下\r\n"
    "1、用EXCEL绘图工具绘制你所需的草图图样(具体操作参照EXCEL帮助)。\r\n"
    "2、把所绘制的草图组合，在名称栏定义其名称。\r\n"
    "3、首先选中草图，然后按工具条中的 [钢筋草图]->[添加自定义草图] 按钮即可。";

// Holds no state of its own: one may be made for each command.
class RebarSketches {
  public:
    // `library_sheet` gives the sheet "钢筋库" of the open names library (or nothing).
    RebarSketches(Application& app, UiServices& ui, std::function<Worksheet*()> library_sheet);

    // A sketch button was clicked: a copy of the sketch `name` goes into the active cell's row.
    void InsertSketch(const std::string& name);
    // Deletes the drawings lying wholly inside the row band of `cell`.
    void ClearRowShapes(Worksheet& sheet, const Range& cell);
    // "添加自定义草图": the selected drawing joins the library under its name.
    void AddCustomSketch();
    // "删除自定义草图": the dialog `钢筋抽样` with every sketch name.
    void ShowDeleteSketchDialog();
    // Recreates the sketch buttons of the popup "钢筋草图"; with 1 also refills the dialog's list.
    void RebuildSketchMenu(int fillDeleteList);

    // The delete dialog, declared with its event procedures on first use.
    host::ui::Form& 钢筋抽样();

  private:
    Worksheet& library() const;
    void ShowErrorReport(std::exception_ptr failure);
    void Command1_Click();

    Application& app_;
    UiServices& ui_;
    std::function<Worksheet*()> library_sheet_;
};

}  // namespace calcbridge
