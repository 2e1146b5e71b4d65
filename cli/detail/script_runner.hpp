// Carrying out a checked script on a host, step by step, as a user would: every step goes
// through the session's user gestures (typing, clicking, picking), never straight into the
// model, so the add-in sees the events a user's actions raise.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/detail/script_host.hpp"
#include "cli/detail/script_parser.hpp"

namespace quvero::cli::detail {

// A step that could not be carried out; `file_problem` for files that cannot be read or written.
class StepFailure : public std::runtime_error {
  public:
    explicit StepFailure(const std::string& message, bool file_problem = false)
        : std::runtime_error(message), file_problem_(file_problem) {}
    bool file_problem() const { return file_problem_; }

  private:
    bool file_problem_;
};

class ScriptRunner {
  public:
    ScriptRunner(ScriptHost& host, std::ostream& out) : host_(host), out_(out) {}

    // Carries out one step; throws StepFailure (or the host's errors) when it cannot.
    void run(const Step& step);

  private:
    void open(const Step& step);
    void save(const Step& step);
    void close(const Step& step);
    void type(const Step& step);
    void editor(const Step& step);
    void click(const Step& step);
    void pick(const Step& step);
    void form(const Step& step);
    void answer(const Step& step);
    void print(const Step& step);
    void print_bars(const Step& step);
    void print_form(const Step& step);

    host::model::Workbook& active_book();
    host::model::Range range(const std::string& reference);
    host::ui::CommandBarControl& control(const std::string& path);

    ScriptHost& host_;
    std::ostream& out_;
};

}  // namespace quvero::cli::detail
