// The quantity sheet engine: one object that owns the engine-wide state and carries out every
// operation on quantity sheets — the sheet model, formula evaluation, row recomputation,
// variables, total lines, civil and rebar rows, and the recalculation of a whole sheet. The
// operations keep the names estimators' support staff know them by; their bodies live in one
// source file per topic (sheet_model.cpp, formula_evaluation.cpp, row_recomputation.cpp,
// variables.cpp, total_lines.cpp, civil_rebar_rows.cpp, recalculate_all.cpp).
//
// Everything runs on the host's user-interface thread; nested runs come only from change
// events raised by the engine's own writes, and the state keeps them apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addin/engine/engine_state.hpp"
#include "addin/engine/host_types.hpp"
#include "addin/engine/notation.hpp"

namespace calcbridge {

// A value annotation of a variable reference: the phonetic text over characters
// [start, start + length) of the formula text (1-based, UTF-16 positions).
struct Annotation {
    int start = 1;
    int length = 0;
    std::string text;
};

// The outcome of resolving a formula text: the text to evaluate and the annotations to show.
struct ResolvedFormula {
    std::string text;
    std::vector<Annotation> annotations;
};

// ComputeRow's modes.
enum ComputeMode : std::int32_t {
    kComputeForEdit = 1,          // an edit: summaries, totals and variables follow the row
    kComputeInRecalculation = 2,  // one row of RecalculateAll: the row alone, nothing passed on
};

// RecalculateAll's modes.
enum RecalculateMode : std::int32_t {
    kRecalculateAndReport = 1,  // the toolbar command: a message says what was done
    kRecalculateSilently = 2,   // before the totals dialog, after a new project, the command line
};

class Engine {
  public:
    // The host and its UI services outlive the engine.
    Engine(Application& app, UiServices& ui);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    EngineState& state() { return state_; }
    const EngineState& state() const { return state_; }
    Application& application() const { return app_; }
    UiServices& ui() const { return ui_; }

    // --- Sheet model ---
    void DetectSheetKind();
    void SetUpQuantitySheet(Worksheet& sheet);
    std::int32_t LastDataRow(Worksheet& sheet);
    void ColourRowByMarks(std::int32_t row);
    void SyncPhoneticsVisibility(std::int32_t row);

    // --- Calculation formula evaluation ---
    // Removes remarks, substitutes variables, annotates the references in column f of `row`.
    std::string ResolveFormula(const std::string& text, Worksheet& sheet, std::int32_t row);
    // The same resolution, leaving the annotations to the caller (rebar count expressions put
    // them over their own cell).
    ResolvedFormula ResolveFormulaText(const std::string& text, Worksheet& sheet, std::int32_t row);
    void EvaluateRowFormula();

    // --- Row recomputation ---
    // Never raises: a failure turns the edited formula red.
    void OnRowChanged(Worksheet& sheet, const Range& target);
    void ComputeRow(std::int32_t mode);

    // --- Variables ---
    std::string AcceptVariableName(Worksheet& sheet, const std::string& name);
    void RefreshVariableList();
    void PropagateVariable(Worksheet& sheet, const std::string& name);

    // --- Total lines ---
    void RecomputeTotalRow();
    void UpdateTotalsOfItem();
    void UnlinkFromTotal(const std::string& reference, std::string_view key_column,
                         std::string_view list_column, std::string_view word_column,
                         std::string_view formula_column, std::int32_t row, bool clear_item);

    // --- Civil-works and rebar rows (土建计算) ---
    void UpdateGroupSummary(Worksheet& sheet, const Range& target, std::string_view marker);
    void WriteGroupSummary(Worksheet& sheet, const Range& target, std::int32_t header_row,
                           std::int32_t end_row, std::string_view marker);
    void ComputeRebarRow(std::int32_t row);
    void InsertSubtotalRow();
    void InsertTotalRow();

    // --- Recalculate all ---
    bool RecalculateAll(std::int32_t mode);
    void RestoreSheetFormatting();
    // The progress window shown while a sheet is recalculated.
    host::ui::Form& 进度条();

  private:
    // Helpers shared by the topic files.
    Worksheet& RequireCurrentSheet() const;
    void ShowInformation(const std::string& text);
    bool DialogVisible(std::string_view form_name) const;
    void PushComputeRow();
    void PopComputeRow();
    void InsertMarkerRow(std::string_view marker);
    struct SumTextOfList;
    SumTextOfList SumTextOfComponents(Worksheet& sheet, std::string_view list);
    std::optional<Range> FindComponent(Worksheet& sheet, const std::string& reference);
    void AnnotateSumText(const Range& formula_cell, const SumTextOfList& sum);
    void SummariseGroupAt(std::int32_t header_row, std::string_view marker);
    void RecalculateActiveSheet();
    void RecalculateRows(Worksheet& sheet, std::int32_t last, host::ui::Form& progress);
    void ReportRecalculationFailure();
    // A row whose marker was taken away loses the caption, summary and range it wrote.
    void ClearFormerSummary(Worksheet& sheet, std::int32_t row);
    // EvaluateRowFormula without its failure: returns false when column e now shows an error
    // value, so that the row's computation can finish what the new quantity calls for first.
    bool EvaluateQuantity();
    // The scan behind ResolveFormulaText; `resolved` holds what was resolved so far when a
    // bracket makes it fail.
    void ResolveFormulaInto(const std::string& text, Worksheet& sheet, std::int32_t row,
                            ResolvedFormula& resolved);

    Application& app_;
    UiServices& ui_;
    EngineState state_;
};

}  // namespace calcbridge
