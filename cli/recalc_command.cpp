// `quvero recalc`: the host with the engine connected, as an estimator's spreadsheet would be,
// but headless. Each chosen quantity sheet is activated (which detects its kind and sets it up
// when it is new), recalculated by the engine's RecalculateAll, and reported. The workbook is
// saved only when every sheet recalculated: a half-recalculated workbook is never written over
// the user's file, and the host's writer replaces files atomically.
#include "cli/recalc_command.hpp"

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <set>

#include "addin/engine/engine.hpp"
#include "addin/engine/event_sink.hpp"
#include "addin/engine/sheet_layout.hpp"
#include "cli/detail/console_backend.hpp"
#include "cli/detail/progress_mirror.hpp"
#include "cli/detail/quantity_listing.hpp"
#include "host/model/error.hpp"
#include "host/ui/session.hpp"
#include "host/xlsx/workbook_io.hpp"

namespace quvero::cli {

namespace {

using host::model::Workbook;
using host::model::Worksheet;

constexpr std::string_view kCommand = "quvero recalc: ";

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// What went wrong: host errors carry the host's description, which for file errors starts with
// the file's path.
std::string Describe(const std::exception& e) {
    if (const auto* host_error = dynamic_cast<const host::model::HostError*>(&e))
        return host_error->description();
    return e.what();
}

// "what PATH: problem" — host file errors already start with the path, so it is not repeated.
std::string FileProblem(std::string_view what, const std::filesystem::path& path,
                        const std::exception& e) {
    const std::string description = Describe(e);
    if (description.starts_with(path.string() + ":")) return std::string(what) + " " + description;
    return std::string(what) + " " + Quoted(path) + ": " + description;
}

std::string Counted(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string KindName(std::string_view kind) {
    if (kind == calcbridge::kKindInstallation) return "installation sheet";
    if (kind == calcbridge::kKindCivil) return "civil works sheet";
    if (kind == calcbridge::kKindRebar) return "rebar sheet";
    return "not a quantity sheet";
}

// Whether a sheet's code name makes it a quantity sheet (used only to mention hidden ones that
// are skipped; the engine's own detection decides for visible sheets).
bool HasQuantityCodeName(const Worksheet& sheet) {
    const std::string prefix = sheet.code_name().substr(0, calcbridge::kCodeInstallation.size());
    return prefix == calcbridge::kCodeInstallation || prefix == calcbridge::kCodeCivil ||
           prefix == calcbridge::kCodeRebar;
}

std::optional<std::string> UsageProblem(const RecalcOptions& options) {
    if (options.book.empty()) return "no workbook given";
    if (options.output && Lowercase(options.output->extension().string()) != ".xlsx")
        return "the output " + Quoted(*options.output) + " must be an .xlsx file";
    return std::nullopt;
}

// One run of the command: the host, the engine and the workbook.
class RecalcJob {
  public:
    RecalcJob(const RecalcOptions& options, std::ostream& out, std::ostream& err, bool terminal)
        : options_(options), out_(out), err_(err), progress_(err, terminal, options.progress) {
        host::xlsx::install_xlsx_io(app_);
        sink_.Bind();
    }

    int run();

  private:
    struct Target {
        Worksheet* sheet;
        std::string kind;
    };
    struct Outcome {
        bool ok;
        int failed_row;
        int rows;
        int summaries;
    };

    bool open();
    std::string activate(Worksheet& sheet);
    std::optional<std::vector<Target>> chosen_sheets();
    std::optional<std::vector<Target>> every_quantity_sheet();
    std::optional<std::vector<Target>> named_sheets();
    bool recalculate(const Target& target);
    int count_summaries(Worksheet& sheet) const;
    void report(const Target& target, const Outcome& outcome);
    void print_engine_messages(const Worksheet& sheet);
    int save();
    int usage_error(const std::string& problem);

    const RecalcOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    detail::ProgressMirror progress_;
    detail::ConsoleBackend backend_{progress_};
    host::ui::Session session_{backend_};
    host::model::Application& app_ = session_.application();
    calcbridge::Engine engine_{app_, session_.ui()};
    calcbridge::EventClassModule sink_{engine_};
    Workbook* book_ = nullptr;
};

int RecalcJob::run() {
    if (!open()) return kExitFileError;
    if (book_->is_addin())
        return usage_error(Quoted(options_.book) + " is an add-in workbook, not a project");
    Worksheet* first_active = book_->active_sheet();
    if (first_active != nullptr) print_engine_messages(*first_active);  // from opening it
    auto targets = chosen_sheets();
    if (!targets) return kExitUsage;
    if (targets->empty()) {
        err_ << kCommand << Quoted(options_.book) << " has no quantity sheets; nothing to do\n";
        return kExitOk;
    }
    bool all_ok = true;
    for (const Target& target : *targets) all_ok = recalculate(target) && all_ok;
    if (!all_ok) {
        err_ << kCommand << "a formula failed; " << Quoted(options_.book)
             << " is unchanged and nothing was saved\n";
        return kExitFormulaFailed;
    }
    // The workbook is saved with the sheet that was active when it was opened.
    if (first_active != nullptr && first_active->visible()) session_.activate(*first_active);
    return save();
}

bool RecalcJob::open() {
    try {
        // Absolute, so that the workbook knows its folder and saves in place.
        book_ = &app_.open_workbook(std::filesystem::absolute(options_.book));
        // Reading leaves half of its peak free (the file's text, the cells on their way to the
        // model) in places that glibc's heap does not use again for recalculating and saving;
        // handed back now, the memory of the whole run stays within that of opening (60,000
        // rows: 105 MB to 97 MB at the most). The quvero program itself runs on mimalloc, which
        // reuses that memory; there this finds next to nothing to hand back.
        malloc_trim(0);
        return true;
    } catch (const std::exception& e) {
        err_ << kCommand << FileProblem("cannot open", std::filesystem::absolute(options_.book), e)
             << '\n';
        return false;
    }
}

// Activates the sheet as a user would (the engine detects its kind and sets a new quantity
// sheet up) and returns the kind the engine found.
std::string RecalcJob::activate(Worksheet& sheet) {
    session_.activate(sheet);
    engine_.DetectSheetKind();
    print_engine_messages(sheet);
    return engine_.state().SheetKind;
}

std::optional<std::vector<RecalcJob::Target>> RecalcJob::chosen_sheets() {
    return options_.sheets.empty() ? every_quantity_sheet() : named_sheets();
}

std::optional<std::vector<RecalcJob::Target>> RecalcJob::every_quantity_sheet() {
    std::vector<Target> targets;
    for (Worksheet* sheet : book_->sheets()) {
        if (!sheet->visible()) {
            if (HasQuantityCodeName(*sheet))
                err_ << kCommand << "sheet \"" << sheet->name() << "\" is hidden; skipped\n";
            continue;
        }
        std::string kind = activate(*sheet);
        if (kind != calcbridge::kKindNone) targets.push_back({sheet, std::move(kind)});
    }
    return targets;
}

std::optional<std::vector<RecalcJob::Target>> RecalcJob::named_sheets() {
    std::vector<Target> targets;
    for (const std::string& name : options_.sheets) {
        Worksheet* sheet = book_->find_sheet(name);
        if (sheet == nullptr) {
            std::string names;
            for (Worksheet* s : book_->sheets())
                names += (names.empty() ? "\"" : ", \"") + s->name() + "\"";
            usage_error(Quoted(options_.book) + " has no sheet named \"" + name +
                        "\" (its sheets: " + names + ")");
            return std::nullopt;
        }
        if (!sheet->visible()) {
            usage_error("sheet \"" + sheet->name() + "\" is hidden");
            return std::nullopt;
        }
        std::string kind = activate(*sheet);
        if (kind == calcbridge::kKindNone) {
            usage_error("sheet \"" + sheet->name() + "\" is not a quantity sheet");
            return std::nullopt;
        }
        bool seen = std::any_of(targets.begin(), targets.end(),
                                [&](const Target& t) { return t.sheet == sheet; });
        if (!seen) targets.push_back({sheet, std::move(kind)});
    }
    return targets;
}

bool RecalcJob::recalculate(const Target& target) {
    Worksheet& sheet = *target.sheet;
    backend_.begin_sheet(sheet.name());
    activate(sheet);
    const bool ok = engine_.RecalculateAll(2);
    const int failed_row = ok ? 0 : engine_.state().CurrentRow;
    const int last = ok ? engine_.LastDataRow(sheet) : failed_row - 1;
    Outcome outcome{ok, failed_row, detail::count_item_rows(sheet, target.kind, last),
                    count_summaries(sheet)};
    report(target, outcome);
    print_engine_messages(sheet);
    if (ok && options_.print) detail::print_quantities(sheet, target.kind, last, out_);
    return ok;
}

// The "$" groups the engine announced summarising, and the "$$" groups it refreshed with
// them: for each "$" row, the nearest "$$" row at or above it.
int RecalcJob::count_summaries(Worksheet& sheet) const {
    const std::set<int>& subtotals = backend_.summarised_rows();
    if (subtotals.empty()) return 0;
    std::set<int> totals;
    int last_total = 0;
    for (int row = calcbridge::kFirstDataRow; row <= *subtotals.rbegin(); ++row) {
        if (sheet.cells(row, calcbridge::col::a).text() == calcbridge::kTotalMarker)
            last_total = row;
        if (last_total != 0 && subtotals.contains(row)) totals.insert(last_total);
    }
    return static_cast<int>(subtotals.size() + totals.size());
}

void RecalcJob::report(const Target& target, const Outcome& outcome) {
    out_ << target.sheet->name() << ": " << KindName(target.kind) << ", ";
    if (outcome.ok) {
        out_ << Counted(outcome.rows, "row", "rows") << " computed, "
             << Counted(outcome.summaries, "summary", "summaries") << " rebuilt\n";
    } else {
        out_ << "stopped at row " << outcome.failed_row << " (a formula failed) after "
             << Counted(outcome.rows, "row", "rows") << "\n";
    }
}

// The engine's message boxes since the last call, as it worded them.
void RecalcJob::print_engine_messages(const Worksheet& sheet) {
    for (const host::ui::RecordedMessage& m : backend_.messages()) {
        std::string text = m.message.prompt;
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
        err_ << sheet.name() << ": " << text << '\n';
    }
    backend_.forget();
}

int RecalcJob::save() {
    const std::filesystem::path target = options_.output.value_or(options_.book);
    try {
        const bool saved = options_.output
                               ? book_->save_as(std::filesystem::absolute(*options_.output))
                               : book_->save();
        if (!saved) {
            err_ << kCommand << "saving " << Quoted(target) << " was cancelled\n";
            return kExitFileError;
        }
    } catch (const std::exception& e) {
        err_ << kCommand << FileProblem("cannot save", std::filesystem::absolute(target), e)
             << '\n';
        return kExitFileError;
    }
    out_ << "saved " << target.string() << '\n';
    return kExitOk;
}

// The job of a run whose process ends with it, kept reachable from here until then so that a
// leak checker does not count it as lost; volatile, so that the store is not optimised away.
RecalcJob* volatile job_left_for_exit = nullptr;

int RecalcJob::usage_error(const std::string& problem) {
    err_ << kCommand << problem << '\n';
    return kExitUsage;
}

}  // namespace

int run_recalc(const RecalcOptions& options, std::ostream& out, std::ostream& err,
               bool err_is_terminal) {
    if (auto problem = UsageProblem(options)) {
        err << kCommand << *problem << '\n';
        return kExitUsage;
    }
    try {
        if (options.leave_for_exit) {
            job_left_for_exit = new RecalcJob(options, out, err, err_is_terminal);
            return job_left_for_exit->run();
        }
        RecalcJob job(options, out, err, err_is_terminal);
        return job.run();
    } catch (const std::exception& e) {
        err << kCommand << Quoted(options.book) << ": " << Describe(e) << '\n';
        return kExitFileError;
    }
}

}  // namespace quvero::cli
