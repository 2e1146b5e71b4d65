// The one exception of the .xlsx reader and writer: what went wrong with which file.
#pragma once

#include <string>

#include "host/error/host_error.hpp"

namespace host::xlsx {

// The message always starts with the file's path, so that whoever shows it to the user says
// which file is bad ("/p/book.xlsx: not a workbook (not a ZIP package, or truncated)"). It is
// the host's error 1004 with that message as its description.
class XlsxError : public host::HostError {
  public:
    XlsxError(std::string path, const std::string& problem)
        : HostError(errors::kApplicationDefined, path + ": " + problem),
          path_(std::move(path)),
          problem_(problem) {}

    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

  private:
    std::string path_;
    std::string problem_;
};

}  // namespace host::xlsx
