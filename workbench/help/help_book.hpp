// A compiled help file (CHM) as the help viewer reads it: its files through Debian's CHM
// library, its contents tree from the sitemap (.hhc), and its topic ids from the table
// "help_topics.tsv" that the help build stores inside the file (the compiled context map holds
// paths of the machine that built it, so it is not used). Pages of Chinese help files are
// GBK; they are handed out as UTF-8.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct chmFile;

namespace quvero::workbench::help {

// A help file that cannot be read; the message names the file and the problem.
class HelpFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ContentsEntry {
    std::string title;  // UTF-8
    std::string page;   // path inside the file, without the leading "/"
    std::vector<ContentsEntry> children;
};

// The entries of a sitemap (contents .hhc), nested as its lists are; text in UTF-8.
std::vector<ContentsEntry> parse_sitemap(std::string_view html);
// "id<TAB>alias<TAB>page..." lines, "#" comments: topic id to page.
std::map<int, std::string> parse_topic_table(std::string_view tsv);
// Text of a page or sitemap in UTF-8: its declared charset (GBK when it names gb2312, gbk or
// none and is not valid UTF-8) converted.
std::string to_utf8(std::string_view bytes);

class HelpBook {
  public:
    // Opens the file; HelpFileError when it is missing, not a help file or has no pages.
    explicit HelpBook(const std::filesystem::path& file);
    ~HelpBook();
    HelpBook(const HelpBook&) = delete;
    HelpBook& operator=(const HelpBook&) = delete;

    const std::filesystem::path& file() const { return file_; }
    // The raw bytes of a file inside the help file ("index.htm", "/style.css"), or nothing.
    std::optional<std::string> read(std::string_view path) const;
    const std::vector<ContentsEntry>& contents() const { return contents_; }
    const std::string& start_page() const { return start_page_; }
    // The page of a topic id; 0 and unknown ids give nothing but the start page serves 0.
    std::optional<std::string> topic_page(int topic) const;

  private:
    std::string find_contents_file() const;

    std::filesystem::path file_;
    chmFile* chm_ = nullptr;
    std::vector<ContentsEntry> contents_;
    std::map<int, std::string> topics_;
    std::string start_page_;
};

}  // namespace quvero::workbench::help
