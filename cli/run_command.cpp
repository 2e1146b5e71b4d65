// `quvero run`: read and check the whole script, connect the host, carry the steps out in
// order and stop at the first that cannot be done. Scripted answers nothing asked for are a
// failure of the script too: they show it no longer matches what the add-in does.
#include "cli/run_command.hpp"

#include <fstream>
#include <iostream>
#include <ostream>

#include "cli/detail/script_host.hpp"
#include "cli/detail/script_parser.hpp"
#include "cli/detail/script_runner.hpp"
#include "host/model/error.hpp"

namespace quvero::cli {

namespace {

constexpr std::string_view kCommand = "quvero run: ";

// "script.qvs:12: problem", after whatever the transcript holds so far.
int Report(std::ostream& out, std::ostream& err, const std::filesystem::path& script, int line,
           const std::string& problem, int code) {
    out.flush();
    err << kCommand << script.string();
    if (line > 0) err << ":" << line;
    err << ": " << problem << '\n';
    return code;
}

std::string Describe(const std::exception& e) {
    if (const auto* host_error = dynamic_cast<const host::model::HostError*>(&e))
        return "error " + std::to_string(host_error->number()) + ": " + host_error->description();
    return e.what();
}

int RunSteps(const RunOptions& options, const std::vector<detail::Step>& steps, std::ostream& out,
             std::ostream& err) {
    detail::ScriptHost host(out, options.addin);
    detail::ScriptRunner runner(host, out);
    for (const detail::Step& step : steps) {
        if (options.echo) out << "> " << step.source << '\n';
        try {
            runner.run(step);
        } catch (const detail::StepFailure& e) {
            return Report(out, err, options.script, step.line, e.what(),
                          e.file_problem() ? run_exit::kFileError : run_exit::kStepFailed);
        } catch (const std::exception& e) {
            return Report(out, err, options.script, step.line, Describe(e), run_exit::kStepFailed);
        }
    }
    if (auto unused = host.backend().unused_answer()) {
        return Report(out, err, options.script, unused->first,
                      unused->second + " was never used: nothing asked for it",
                      run_exit::kStepFailed);
    }
    out.flush();
    return run_exit::kOk;
}

}  // namespace

int run_script(const RunOptions& options, std::ostream& out, std::ostream& err) {
    std::ifstream file;
    const bool from_stdin = options.script == "-";
    if (!from_stdin) {
        file.open(options.script, std::ios::binary);
        if (!file)
            return Report(out, err, options.script, 0, "cannot read the script",
                          run_exit::kFileError);
    }
    std::vector<detail::Step> steps;
    try {
        steps = detail::parse_script(from_stdin ? std::cin : file);
    } catch (const detail::ScriptError& e) {
        return Report(out, err, options.script, e.line(), e.what(), run_exit::kUsage);
    }
    try {
        return RunSteps(options, steps, out, err);
    } catch (const std::exception& e) {
        // The host or the add-in could not be set up.
        return Report(out, err, options.script, 0, Describe(e), run_exit::kFileError);
    }
}

std::string run_commands_help() { return detail::script_commands_summary(); }

}  // namespace quvero::cli
