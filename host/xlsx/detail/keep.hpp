// Keeping what the document does not model. Readers take every child element of the workbook
// and worksheet parts that has no place in the document as raw XML, in its schema position;
// writers put those elements back among the ones they write, merging where both have one
// (a sheet view the model knows the selection of, and whose frozen pane it does not). When rows
// move, the references in what is kept move with them: cell ranges of attributes, formulas in
// element text, the cells of notes, the ranges of tables.
#pragma once

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "host/xlsx/document.hpp"

namespace host::xlsx::detail {

// The schema order of the children of `worksheet` and `workbook`; -1 for names not in it.
int worksheet_rank(std::string_view local);
int workbook_rank(std::string_view local);

// How a kept element meets the element of the same name that the writer makes.
enum class KeepPolicy {
    Drop,       // modelled whole: the writer's element stands, the kept one is not taken
    Insert,     // not modelled: the kept element goes in as it is
    Merge,      // both: the kept element with the writer's attributes and children over it
    KeptFirst,  // the kept one stands when there is one (the model holds only defaults)
    OursFirst,  // the writer's one stands when there is one
};
KeepPolicy worksheet_policy(std::string_view local);
KeepPolicy workbook_policy(std::string_view local);

// The element as XML text, exactly as the tree holds it.
std::string node_xml(pugi::xml_node node);

// Keeps the root's attributes that a writer does not write itself, and each child that
// `policy` does not drop, with its rank (an unknown child takes the rank of the one before it).
void keep_children(pugi::xml_node root, int (*rank)(std::string_view),
                   KeepPolicy (*policy)(std::string_view),
                   std::vector<std::pair<std::string, std::string>>& root_attributes,
                   std::vector<KeptElement>& elements);

// The part's text with the kept elements and root attributes put back into the writer's tree
// `xml` (whose root is the part's root). `placeholder`, when not empty, is left in the text for
// the caller (the sheet data written as text).
std::string serialise_with_kept(
    pugi::xml_document& xml, int (*rank)(std::string_view), KeepPolicy (*policy)(std::string_view),
    const std::vector<std::pair<std::string, std::string>>& root_attributes,
    const std::vector<KeptElement>& elements);

// ---- rows moving

// Entire rows of one sheet moved (count > 0 inserted before `at`, count < 0 deleted from `at`).
struct RowMove {
    std::string sheet;  // its name
    int at = 1;
    int count = 0;
};

// A list of ranges ("A1:B2 D4") after the move; nothing when every range was deleted.
std::optional<std::string> shift_ranges(std::string_view sqref, const RowMove& move);
// Formula text (without "=") after the move: references to the moved sheet (unqualified ones
// when the formula stands on it) follow the rows; references to deleted cells become #REF!.
std::string shift_formula(std::string_view text, bool on_moved_sheet, const RowMove& move);
// A kept element of a sheet after the move: its ranges and formulas, nothing when what it
// applies to was deleted. `own` is whether the element belongs to the moved sheet.
std::optional<std::string> shift_element(const std::string& xml, bool own, const RowMove& move);
// Parts that belong to a sheet and refer to its cells: notes (and their drawing), tables.
// Returns false for a part whose cell references it cannot move.
bool shift_sheet_part(const std::string& type, KeptPart& part, const RowMove& move);

}  // namespace host::xlsx::detail
