// userform15, the library editing dialog: the estimator picks one of the ten categories of the
// names library (sheet "名称库" of sujuku.xla) and adds, inserts, changes or deletes its
// entries, each with its unit. Every edit goes straight into the library sheet; "确定" refills
// the toolbar lists and remembers the category for the kind of the active sheet.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "addin/engine/engine.hpp"

namespace calcbridge {

// The list column and the unit column of a library category (1-10) on the library sheet; the
// annotation (7) and remark (10) lists have one column per sheet kind.
struct LibraryColumns {
    int list;
    int unit;
};
LibraryColumns CategoryColumns(int category, std::string_view sheet_kind);

class userform15 {
  public:
    static constexpr std::string_view kFormName = "userform15";
    static constexpr int kHelpTopic = 110;

    // library_sheet gives the library sheet "名称库" (the add-in keeps it open).
    userform15(Engine& engine, std::function<Worksheet&()> library_sheet);
    userform15(const userform15&) = delete;
    userform15& operator=(const userform15&) = delete;

    host::ui::Form& form() { return *form_; }

    // The toolbar command "名称、标注、备注内容编辑".
    void Open();
    // Rebuilds the toolbar's "名称", "标注" and "备注" lists (the names library's fills).
    std::function<void()> RefillToolbarLists;
    std::string HelpFile;

    void FillLibraryList();
    void OptionButton_Click(int category);  // OptionButton2_Click ... OptionButton11_Click
    void ListBox1_Click();
    void 插入当前位置_Click();
    void 添加_Click();
    void 修改_Click();
    void 删除_Click();
    void CommandButton1_Click();
    void 帮助_Click();

  private:
    LibraryColumns columns();
    int category();
    bool EntrySelected();
    void SelectItem(int index);
    void Wire();

    Engine& engine_;
    std::function<Worksheet&()> library_sheet_;
    host::ui::Form* form_;
};

}  // namespace calcbridge
