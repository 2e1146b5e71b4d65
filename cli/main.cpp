// The `quvero` command line: the host and the add-in without a display.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#ifdef QUVERO_MIMALLOC
#include <mimalloc.h>
#endif

#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>

#include "cli/addin_command.hpp"
#include "cli/eval_command.hpp"
#include "cli/fee_command.hpp"
#include "cli/new_command.hpp"
#include "cli/recalc_command.hpp"
#include "cli/run_command.hpp"

namespace {

constexpr int kUsageExit = 2;

#ifdef QUVERO_MIMALLOC
// The command is linked with mimalloc (Debian's libmimalloc), which replaces malloc for the
// whole process: opening a workbook makes hundreds of thousands of small allocations in
// bursts and frees most of them again, which mimalloc's per-size pages serve with less work
// and less memory than glibc's heap. Memory freed is kept for reuse instead of being handed
// back after 25 ms and faulted in again (what reading a workbook frees, saving takes again);
// the command is short-lived. Huge pages are not asked for: they took a few percent off the
// time, but the peak of a 60,000-row recalculation then depended on how many the kernel had
// free, 94 MB or 109 MB from one run to the next (partly used pages of many size classes).
void TuneTheAllocator() { mi_option_set(mi_option_allow_decommit, 0); }
#else
// Without mimalloc (sanitizer builds) glibc's heap is tuned instead. By default it grows a
// little at a time, each step costing fresh pages from the kernel; growing it in large steps
// (address space only; pages are still touched on use) took a third off recalculating a
// 60,000-row workbook. Blocks up to 32 MB (the part buffers included) come from that heap
// too, and the kernel is asked to back it with huge pages where it can.
void TuneTheAllocator() {
    constexpr int kTopPad = 256 << 20;
    mallopt(M_TOP_PAD, kTopPad);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest the allocator accepts
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    // One allocation past the heap's end makes it grow by the pad now, so the advice can cover
    // it; volatile keeps the compiler from dropping the unused block.
    char* const before = static_cast<char*>(sbrk(0));
    void* volatile first = malloc(1 << 20);
    char* const after = static_cast<char*>(sbrk(0));
    free(first);
    constexpr std::uintptr_t kHugePage = 2 << 20;
    const std::uintptr_t from =
        (reinterpret_cast<std::uintptr_t>(before) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(after) & ~(kHugePage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
#endif

CLI::App* AddEval(CLI::App& app, std::string& formula) {
    CLI::App* eval = app.add_subcommand(
        "eval", "Evaluate one spreadsheet formula (leading \"=\" optional) and print its result");
    eval->add_option("FORMULA", formula, "the formula, for example \"(2.4*3.6+1.2)*2\"")
        ->required();
    return eval;
}

// What the recalc subcommand's arguments fill in before they become RecalcOptions.
struct RecalcArgs {
    quvero::cli::RecalcOptions options;
    std::string output;
    bool progress = false;
    bool no_progress = false;

    quvero::cli::RecalcOptions resolved() const {
        quvero::cli::RecalcOptions resolved = options;
        resolved.leave_for_exit = true;  // main returns right after the command
        if (!output.empty()) resolved.output = output;
        if (progress) resolved.progress = quvero::cli::ProgressMode::Always;
        if (no_progress) resolved.progress = quvero::cli::ProgressMode::Never;
        return resolved;
    }
};

CLI::App* AddRecalc(CLI::App& app, RecalcArgs& args) {
    CLI::App* recalc = app.add_subcommand(
        "recalc",
        "Recalculate every quantity sheet of a workbook and save it; exit 1 when a formula fails "
        "(nothing is saved then)");
    recalc->add_option("BOOK", args.options.book, "the project workbook (.xlsx)")->required();
    recalc->add_option("-o,--output", args.output,
                       "save to this .xlsx file; BOOK is left untouched");
    // One name per --sheet, so that a book named after it is not taken for a second sheet.
    recalc
        ->add_option("--sheet", args.options.sheets,
                     "recalculate only this quantity sheet (repeat for several)")
        ->allow_extra_args(false);
    recalc->add_flag("--print", args.options.print,
                     "print each computed row: row, item, unit, formula and quantity");
    auto* always =
        recalc->add_flag("--progress", args.progress, "show the progress bar for every sheet");
    auto* never =
        recalc->add_flag("--no-progress", args.no_progress, "never show the progress bar");
    always->excludes(never);
    return recalc;
}

CLI::App* AddFee(CLI::App& app, quvero::cli::FeeOptions& options) {
    CLI::App* fee = app.add_subcommand(
        "fee",
        "Tender agency service fee of a winning bid amount, band by band, by the scale of "
        "计价格[2002]1980号 or by seven rates of your own");
    fee->add_option("AMOUNT", options.amount,
                    "the winning bid amount in yuan, for example 60000000 or 60,000,000")
        ->required();
    fee->add_option("--category", options.category, "works (default), goods or services")
        ->check(CLI::IsMember({"works", "goods", "services"}));
    fee->add_option("--rates", options.rates,
                    "seven rates r1,...,r7 as fractions (0.01 for 1%), from the band up to "
                    "1,000,000 yuan to the band over 1,000,000,000 yuan");
    return fee;
}

CLI::App* AddNew(CLI::App& app, quvero::cli::NewOptions& options) {
    CLI::App* made = app.add_subcommand(
        "new",
        "Make a project workbook from a template, as the toolbar's 新建工程 does, and print "
        "what was made; an existing file is kept unless --force");
    made->add_option("OUT", options.output, "the new project workbook (.xlsx)")->required();
    made->add_option("--template", options.template_name,
                     "installation, civil or rebar (or 1、安装算量表, 2、土建算量表, "
                     "3、钢筋算量表), or the file of a custom template")
        ->required();
    made->add_flag("--blank", options.blank,
                   "空白工程: empty the sample rows 4-30 and the sketches of a built-in template");
    made->add_option("--org", options.organisation,
                     "the compiling organisation, written into the page footer as 编制单位");
    made->add_flag("--force", options.force, "replace OUT when it exists");
    made->add_option("--addin-folder", options.addin_folder,
                     "the folder of the template workbooks (default: the add-in's folder)");
    return made;
}

CLI::App* AddRun(CLI::App& app, quvero::cli::RunOptions& options) {
    CLI::App* run = app.add_subcommand(
        "run",
        "Run an automation script: open workbooks, type into cells, click the command bar, "
        "answer boxes and print what the host shows (docs/scripts.md); exit 1 when a step "
        "cannot be done, 2 for a bad script line, 3 for files that cannot be read or written");
    run->add_option("SCRIPT", options.script, "the script file (.qvs), or - for standard input")
        ->required();
    run->add_flag("--echo", options.echo, "print each command before it runs");
    run->add_option("--addin", options.addin,
                    "load this add-in library instead of the registered add-ins");
    run->footer("Commands:\n" + quvero::cli::run_commands_help());
    return run;
}

CLI::App* AddAddin(CLI::App& app, quvero::cli::AddinOptions& options) {
    using Action = quvero::cli::AddinOptions::Action;
    CLI::App* addin = app.add_subcommand(
        "addin", "Register, unregister or list the add-ins that Quvero loads at start");
    addin->require_subcommand(1);
    CLI::App* reg = addin->add_subcommand(
        "register", "Register Calcbridge for this user (load behaviour 3: loaded at every start)");
    reg->add_option(
        "LIBRARY", options.library,
        "the add-in library (default: " + quvero::cli::default_addin_library().string() + ")");
    reg->callback([&options] { options.action = Action::Register; });
    CLI::App* unreg = addin->add_subcommand("unregister", "Remove an add-in's registration");
    unreg->add_option("PROGID", options.prog_id,
                      "the add-in's identifier (default Calcbridge.Connect)");
    unreg->callback([&options] { options.action = Action::Unregister; });
    CLI::App* list = addin->add_subcommand("list", "Show the registered add-ins");
    list->callback([&options] { options.action = Action::List; });
    for (CLI::App* sub : {reg, unreg, list}) {
        sub->add_option("--folder", options.folder,
                        "the registrations' folder (default $XDG_CONFIG_HOME/quvero/addins)");
    }
    return addin;
}

}  // namespace

int main(int argc, char** argv) {
    TuneTheAllocator();
    CLI::App app{"quvero: quantity take-off from the command line"};
    app.require_subcommand(1);
    std::string formula;
    CLI::App* eval = AddEval(app, formula);
    RecalcArgs recalc_args;
    CLI::App* recalc = AddRecalc(app, recalc_args);
    quvero::cli::FeeOptions fee_options;
    CLI::App* fee = AddFee(app, fee_options);
    quvero::cli::NewOptions new_options;
    CLI::App* made = AddNew(app, new_options);
    quvero::cli::RunOptions run_options;
    CLI::App* run = AddRun(app, run_options);
    quvero::cli::AddinOptions addin_options;
    CLI::App* addin = AddAddin(app, addin_options);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help is a success; every other parse error is a usage error.
        return app.exit(e) == 0 ? 0 : kUsageExit;
    }

    if (eval->parsed()) return quvero::cli::run_eval(formula, std::cout, std::cerr);
    if (recalc->parsed()) {
        return quvero::cli::run_recalc(recalc_args.resolved(), std::cout, std::cerr,
                                       isatty(STDERR_FILENO) == 1);
    }
    if (fee->parsed()) return quvero::cli::run_fee(fee_options, std::cout, std::cerr);
    if (made->parsed()) return quvero::cli::run_new(new_options, std::cout, std::cerr);
    if (run->parsed()) return quvero::cli::run_script(run_options, std::cout, std::cerr);
    if (addin->parsed()) return quvero::cli::run_addin(addin_options, std::cout, std::cerr);
    return kUsageExit;
}
