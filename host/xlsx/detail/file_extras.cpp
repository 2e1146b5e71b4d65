// Moving what a file keeps when rows move: names, kept formulas, kept elements of the sheet and
// the parts that belong to it (notes, tables). What cannot follow is named in a warning. Copies
// of all that, for the undo history to put back what deleted rows took with them.
#include "host/xlsx/detail/file_extras.hpp"

#include <cstring>
#include <map>

#include "host/xlsx/detail/keep.hpp"
#include "host/xlsx/detail/xml_util.hpp"

namespace host::xlsx::detail {

namespace {

std::string moved_rows_text(const RowMove& move) {
    return move.count > 0 ? "rows inserted" : "rows deleted";
}

// Part types whose content does not point at cells.
bool independent_of_rows(const std::string& type) {
    for (const char* kind : {"/printerSettings", "/image", "/hyperlink", "/package", "/oleObject",
                             "/ctrlProp", "/customProperty"})
        if (type.size() >= std::strlen(kind) &&
            type.compare(type.size() - std::strlen(kind), std::string::npos, kind) == 0)
            return true;
    return false;
}

void shift_names(std::vector<DefinedName>& names, const RowMove& move) {
    for (DefinedName& n : names) n.value = shift_formula(n.value, false, move);
}

struct WorkbookImage : model::FileExtras::Image {
    std::vector<DefinedName> names;
    std::vector<std::string> losses;
};

struct SheetImage : model::FileExtras::Image {
    SheetKeep keep;
    std::map<std::string, KeptPart> parts;  // those of the sheet that rows move
    std::vector<std::string> losses;
};

}  // namespace

std::unique_ptr<model::FileExtras::Image> WorkbookExtras::image() const {
    auto image = std::make_unique<WorkbookImage>();
    image->names = package->names;
    image->losses = package->losses;
    return image;
}

void WorkbookExtras::restore(Image& image) {
    auto& copy = static_cast<WorkbookImage&>(image);
    package->names = std::move(copy.names);
    package->losses = std::move(copy.losses);
}

std::unique_ptr<model::FileExtras::Image> SheetExtras::image() const {
    auto image = std::make_unique<SheetImage>();
    image->keep = *keep;
    if (!package) return image;
    image->losses = package->losses;
    for (const KeptRelationship& r : keep->relationships) {
        if (r.external || independent_of_rows(r.type)) continue;
        if (auto part = package->parts.find(r.target); part != package->parts.end())
            image->parts.insert(*part);
    }
    return image;
}

void SheetExtras::restore(Image& image) {
    auto& copy = static_cast<SheetImage&>(image);
    *keep = std::move(copy.keep);
    if (!package) return;
    package->losses = std::move(copy.losses);
    for (auto& [name, part] : copy.parts) package->parts[name] = std::move(part);
}

void WorkbookExtras::rows_shifted(std::string_view sheet, bool, int at, int count) {
    shift_names(package->names, {std::string(sheet), at, count});
}

void SheetExtras::rows_shifted(std::string_view sheet, bool own, int at, int count) {
    const RowMove move{std::string(sheet), at, count};
    shift_names(keep->local_names, move);
    std::vector<KeptElement> elements;
    for (KeptElement& e : keep->elements)
        if (auto moved = shift_element(e.xml, own, move)) {
            e.xml = std::move(*moved);
            elements.push_back(std::move(e));
        }
    keep->elements = std::move(elements);

    std::map<CellPosition, KeptFormula> formulas;
    for (auto& [at_cell, f] : keep->formulas) {
        f.text = shift_formula(f.text, own, move);
        if (!own) {
            formulas.emplace(at_cell, std::move(f));
            continue;
        }
        const int row = static_cast<int>(at_cell.first);
        if (move.count < 0 && row >= at && row < at - count) continue;  // went with its row
        const int now = row >= at ? row + count : row;
        if (now < 1 || now > 1048576) continue;  // pushed off the sheet
        if (auto ref = f.attributes.find(" ref=\""); ref != std::string::npos) {
            const size_t from = ref + 6, to = f.attributes.find('"', from);
            const auto moved = shift_ranges(f.attributes.substr(from, to - from), move);
            f.attributes.replace(
                from, to - from,
                moved ? *moved : cell_ref(static_cast<std::uint32_t>(now), at_cell.second));
        }
        formulas.emplace(CellPosition{static_cast<std::uint32_t>(now), at_cell.second},
                         std::move(f));
    }
    keep->formulas = std::move(formulas);

    if (!own || !package) return;
    for (const KeptRelationship& r : keep->relationships) {
        if (r.external || independent_of_rows(r.type)) continue;
        auto part = package->parts.find(r.target);
        if (part == package->parts.end()) continue;
        if (!shift_sheet_part(r.type, part->second, move))
            package->losses.push_back("sheet \"" + std::string(sheet) + "\": " + r.target +
                                      " still refers to the cells as they were before " +
                                      moved_rows_text(move) + " (it is kept unchanged)");
    }
}

}  // namespace host::xlsx::detail
