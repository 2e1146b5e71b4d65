#include "companions/workbooks/tsv.hpp"

#include <fstream>

namespace companions {

void tsv_fail(const std::filesystem::path& file, int line, const std::string& what) {
    throw TsvError(file.string() + ":" + std::to_string(line) + ": " + what);
}

std::vector<TsvLine> read_tsv(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw TsvError(file.string() + ": cannot be read");
    std::vector<TsvLine> lines;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        if (text.empty() || text[0] == '#') continue;
        TsvLine line{number, {}};
        for (size_t start = 0;;) {
            const size_t tab = text.find('\t', start);
            line.fields.push_back(text.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace companions
