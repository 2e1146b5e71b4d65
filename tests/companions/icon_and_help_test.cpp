// The generated icon and help file: the icon file's directory holds the four sizes; the help
// file opens with the CHM reader library, holds every page of its contents tree, every keyword
// of its index and every topic of the topic table, and its pages read as Chinese text.
#include <chm_lib.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kAddinDir = fs::path(QUVERO_BINARY_DIR) / "addin";
const fs::path kHelpSources = fs::path(QUVERO_SOURCE_DIR) / "companions" / "help";

std::vector<unsigned char> read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CompanionIcon, HoldsTheFourSizes) {
    const auto bytes = read_file(kAddinDir / "myicon.ICO");
    ASSERT_GE(bytes.size(), 6u + 4 * 16);
    auto word = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8; };
    EXPECT_EQ(word(0), 0);  // reserved
    EXPECT_EQ(word(2), 1);  // an icon, not a cursor
    ASSERT_EQ(word(4), 4);
    std::set<int> sizes;
    for (int i = 0; i < 4; ++i) {
        const size_t entry = 6 + 16 * i;
        const int width = bytes[entry] == 0 ? 256 : bytes[entry];
        const int height = bytes[entry + 1] == 0 ? 256 : bytes[entry + 1];
        EXPECT_EQ(width, height);
        sizes.insert(width);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48, 256}));
}

class HelpFile : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path file = kAddinDir / fs::u8path("帮助.chm");
        chm_ = chm_open(file.c_str());
        ASSERT_NE(chm_, nullptr) << file;
    }
    void TearDown() override {
        if (chm_) chm_close(chm_);
    }
    bool has(const std::string& name) {
        chmUnitInfo info;
        return chm_resolve_object(chm_, ("/" + name).c_str(), &info) == CHM_RESOLVE_SUCCESS;
    }
    // A page's text, converted from the file's GBK to UTF-8.
    std::string page(const std::string& name) {
        chmUnitInfo info;
        if (chm_resolve_object(chm_, ("/" + name).c_str(), &info) != CHM_RESOLVE_SUCCESS) return {};
        std::string gbk(info.length, '\0');
        chm_retrieve_object(chm_, &info, reinterpret_cast<unsigned char*>(gbk.data()), 0,
                            static_cast<LONGINT64>(info.length));
        iconv_t cd = iconv_open("UTF-8", "GBK");
        std::string utf8(gbk.size() * 2 + 16, '\0');
        char* in = gbk.data();
        char* out = utf8.data();
        size_t in_left = gbk.size(), out_left = utf8.size();
        const size_t rc = iconv(cd, &in, &in_left, &out, &out_left);
        iconv_close(cd);
        if (rc == static_cast<size_t>(-1)) return "(not GBK)";
        utf8.resize(utf8.size() - out_left);
        return utf8;
    }
    chmFile* chm_ = nullptr;
};

std::vector<std::vector<std::string>> table(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}

TEST_F(HelpFile, HoldsEveryPageOfItsContentsTreeWithItsTitle) {
    const std::string contents = page("contents.hhc");
    ASSERT_FALSE(contents.empty());
    const auto entries = table(kHelpSources / "contents.tsv");
    ASSERT_GE(entries.size(), 20u);
    for (const auto& e : entries) {
        SCOPED_TRACE(e[1]);
        EXPECT_NE(contents.find("value=\"" + e[1] + "\""), std::string::npos);
        EXPECT_NE(contents.find("value=\"" + e[2] + "\""), std::string::npos);
        const std::string html = page(e[1]);
        EXPECT_NE(html.find("charset=gb2312"), std::string::npos);
        EXPECT_NE(html.find("<h1>"), std::string::npos);
    }
    EXPECT_NE(page("index.htm").find("<title>Quvero 帮助</title>"), std::string::npos);
}

TEST_F(HelpFile, IndexesEveryKeywordOfItsTable) {
    const std::string index = page("index.hhk");
    ASSERT_FALSE(index.empty());
    const auto keywords = table(kHelpSources / "keywords.tsv");
    ASSERT_GE(keywords.size(), 40u);
    for (const auto& k : keywords) {
        EXPECT_NE(index.find("value=\"" + k[0] + "\">\n<param name=\"Local\" value=\"" + k[1]),
                  std::string::npos)
            << k[0];
        EXPECT_TRUE(has(k[1])) << k[1];
    }
}

TEST_F(HelpFile, HoldsThePageOfEveryTopicId) {
    const auto topics = table(kHelpSources / "help_topics.tsv");
    std::set<int> ids;
    for (const auto& t : topics) {
        SCOPED_TRACE(t[2]);
        ASSERT_EQ(t.size(), 4u);
        ids.insert(std::stoi(t[0]));
        const std::string html = page(t[2]);
        EXPECT_NE(html.find("<title>" + t[3] + "</title>"), std::string::npos);
    }
    EXPECT_EQ(ids, (std::set<int>{0, 100, 110, 120, 130, 140, 150, 160, 170, 180}));
    EXPECT_TRUE(has("#IVB"));  // the compiled map of topic ids
}

}  // namespace
