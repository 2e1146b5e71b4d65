// The host's formula engine: parses A1 and R1C1 formula text into an immutable, position-
// independent formula, evaluates it against the object model, and writes it back as A1 or
// R1C1 text.
//
// Why our own engine: the formula library Debian ships lacks ROUND, SQRT, MOD and more of the
// worksheet functions the add-in's formulas use, and the add-in needs the commercial
// spreadsheet's semantics to the letter: ROUND on the 15-significant-digit decimal value, half
// away from zero; unary minus binding tighter than ^; text coerced to numbers in arithmetic;
// error values that propagate; R1C1 relative references. The supported functions are listed in
// one table (functions.cpp and docs/formula-differences.md), which also lists where this engine
// knowingly differs from the commercial spreadsheet and from LibreOffice Calc.
//
// Two error channels: a formula that does not parse gives a ParseResult with a message and a
// position (the object model turns it into its error 1004); everything that goes wrong while
// evaluating is an error value (#DIV/0!, #VALUE!, #REF!, #NAME?, #NUM!) in the result. Nothing
// here throws on bad input.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/formula/value.hpp"

namespace host::formula {

// The sheet's size: rows 1..1,048,576, columns 1..16,384 (A..XFD).
inline constexpr int kMaxRow = 1048576;
inline constexpr int kMaxCol = 16384;

// A cell position, 1-based.
struct CellPos {
    int row = 1;
    int col = 1;
    friend bool operator==(const CellPos&, const CellPos&) = default;
};

enum class Notation { A1, R1C1 };

// A parsed formula. Immutable and position-independent: references are kept as absolute
// indices or as offsets from the formula's cell, so one R1C1 text gives one Formula that any
// number of cells can share. Its contents are private to the engine.
class Formula;

// The outcome of parse(), in the manner of an XML parser's result: on success `formula` is set;
// on failure it is null, `message` says what is wrong and `position` is the byte offset of the
// fault in the text as given (the leading "=" included).
struct ParseResult {
    std::shared_ptr<const Formula> formula;
    std::string message;
    std::size_t position = 0;

    bool ok() const { return formula != nullptr; }
    explicit operator bool() const { return ok(); }
};

// Parses formula text. A leading "=" is optional and skipped (cells pass their formula text,
// which begins with "="); text that is empty after it does not parse. `base` is the formula's
// own cell: A1 references are turned into offsets from it; R1C1 text does not need it.
// In R1C1 notation A1-style names (such as B2) are plain names and evaluate to #NAME?, as in
// the commercial spreadsheet. A call of a known function with too few or too many arguments
// does not parse; a call of an unknown function parses and evaluates to #NAME?.
// Never throws; any input is safe.
ParseResult parse(std::string_view text, Notation notation, CellPos base = {});

// The sheet a reference names: empty for the sheet that holds the formula, else the name as
// written (without quotes). The evaluation context looks sheets up by this name.
struct SheetRef {
    std::string name;
    bool is_own_sheet() const { return name.empty(); }
    friend bool operator==(const SheetRef&, const SheetRef&) = default;
};

// A rectangle of cells, 1-based and inclusive, always inside the sheet.
struct CellRange {
    int first_row = 1;
    int first_col = 1;
    int last_row = 1;
    int last_col = 1;
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

// What the evaluator asks of the object model. Methods are not const: a model may compute a
// referenced formula cell on demand.
class EvalContext {
  public:
    virtual ~EvalContext() = default;

    // Whether a sheet of this name exists. The formula's own sheet always does. A reference to
    // a sheet that does not exist evaluates to #REF!.
    virtual bool has_sheet(const SheetRef& sheet) = 0;

    // The value of one cell: a formula cell gives its result; an empty cell gives Empty.
    virtual Value cell_value(const SheetRef& sheet, int row, int col) = 0;

    // Calls `fn` for the non-empty cells of `range` (any order; the engine does not depend on
    // it). Empty cells may be skipped and must be skipped by an efficient model: SUM over
    // R1C5:R65536C5 should cost the used cells of column 5 only. The default asks cell_value
    // for every cell of the range, which is correct but slow for whole columns.
    using CellVisitor = std::function<void(int row, int col, const Value& value)>;
    virtual void for_each_value_in(const SheetRef& sheet, const CellRange& range,
                                   const CellVisitor& fn);
};

// Evaluates the formula as if it stood in cell `base`. The result is never Empty (a reference
// to an empty cell gives 0) and never a range (a range result is intersected with the formula's
// row or column, as the commercial spreadsheet does for a one-cell formula, else #VALUE!).
// Numeric results are finite: overflow and NaN give #NUM!.
Value evaluate(const Formula& formula, EvalContext& context, CellPos base);

// The formula as text in either notation, with a leading "=". `base` places relative
// references; in A1 text a reference that falls outside the sheet from `base` is written
// "#REF!". Function names come out in capitals; numbers as the host shows them.
std::string to_a1(const Formula& formula, CellPos base);
std::string to_r1c1(const Formula& formula);
// A1 text as .xlsx files spell it: like to_a1, with the functions that need_file_prefix()
// written "_xlfn.IFS(…)", so other applications know them.
std::string to_a1_for_file(const Formula& formula, CellPos base);
// Formula text from a file with the "_xlfn." prefixes taken off the function names (texts in
// quotes are left as they are), ready for parse().
std::string strip_file_prefixes(std::string_view text);

// One cell or rectangle that a formula reads, as seen from `base`. Whole columns and rows are
// given as full rectangles (rows 1..1048576, columns 1..16384). References that fall outside the
// sheet from `base` are left out (they evaluate to #REF! and read nothing).
struct ReferencedRange {
    SheetRef sheet;
    CellRange range;
    friend bool operator==(const ReferencedRange&, const ReferencedRange&) = default;
};
std::vector<ReferencedRange> references(const Formula& formula, CellPos base);

// Entire rows inserted into or deleted from one sheet: `count` rows inserted before `at_row`
// (count > 0), or the rows at_row .. at_row - count - 1 deleted (count < 0).
struct RowShift {
    std::string sheet;  // the sheet whose rows move, by name
    int at_row = 1;
    int count = 0;
};

// The formula rewritten to read the same cells after a row shift, as the commercial spreadsheet
// rewrites formulas when rows are inserted or deleted: references at or below the point move,
// ranges that span it grow or shrink, references to deleted cells become #REF!, and relative
// references follow the formula's own cell from `old_base` to `new_base`. `formula_sheet` names
// the sheet that holds the formula (sheet names compare case-insensitively). Returns the same
// object when nothing changes.
std::shared_ptr<const Formula> adjust_for_row_shift(const std::shared_ptr<const Formula>& formula,
                                                    std::string_view formula_sheet,
                                                    CellPos old_base, CellPos new_base,
                                                    const RowShift& shift);

// The names of the worksheet functions the engine knows, in capitals, in table order.
std::vector<std::string_view> supported_functions();

// The functions that .xlsx files spell with the prefix "_xlfn." (those newer than the file
// format's first edition, such as IFS and CEILING.MATH); a reader that meets the prefix strips
// it, a writer adds it, else other applications show #NAME?.
bool needs_file_prefix(std::string_view function);
inline constexpr std::string_view kFilePrefix = "_xlfn.";

// ROUND(value, digits) as the worksheet function computes it: half away from zero on the
// value's 15-digit decimal form (2.675 gives 2.68); negative digits round left of the point.
// A value that is no finite number, or a result beyond the doubles, comes back not finite.
double round_half_away_from_zero(double value, int digits);

}  // namespace host::formula
