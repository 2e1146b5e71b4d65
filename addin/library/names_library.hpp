// The names library: item names with their units, annotations and remarks, kept by trade in
// the sheet "名称库" of "sujuku.xla", with its category memory (AA3 the current category, AA4
// the last one used on installation sheets, AA5 on civil-works sheets) and the three lists of
// the command bar ("名称", "标注", "备注") filled from it.
#pragma once

#include <string>
#include <string_view>

namespace calcbridge {

class Connect;

// Category numbers of AA3.
inline constexpr int kCategoryAnnotations = 7;
inline constexpr int kCategoryRemarks = 10;

// The list and unit columns of category 1–10 in the fixed order a, d, g, … ab.
std::string_view NameListColumn(int category);
std::string_view NameUnitColumn(int category);
// The annotation ("标注") or remark (any other list name) column for the active sheet's kind.
std::string_view AnnotationColumn(Connect& addin, std::string_view list);

// Sets AA3 from the active sheet's kind and refills the three lists.
void SelectCategoryForSheet(Connect& addin);
void FillNameList(Connect& addin);
void FillAnnotationList(Connect& addin);
void FillRemarkList(Connect& addin);

// The "名称" box changed: writes the chosen name and its unit into the active row.
void 输入名称(Connect& addin);
// The "备注" box changed: writes the chosen remark into column (g, or n on rebar sheets).
void 输入备注(Connect& addin, std::string_view column);

}  // namespace calcbridge
