// The tab-separated tables the companion workbooks are made from. Lines starting with "#" are
// comments, empty lines are skipped; every other line is one row of fields.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace companions {

struct TsvLine {
    int number;  // 1-based line of the file, for messages
    std::vector<std::string> fields;
};

// A table that cannot be used: the message names the file and line.
class TsvError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::vector<TsvLine> read_tsv(const std::filesystem::path& file);

[[noreturn]] void tsv_fail(const std::filesystem::path& file, int line, const std::string& what);

}  // namespace companions
