// Files that are not workbooks, truncated, corrupt or too large give a clear error naming the
// file and the problem, open nothing and change nothing; saving replaces the target in one
// step and leaves nothing behind when it fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <functional>
#include <random>

#include "host/model/model.hpp"
#include "host/xlsx/reader.hpp"
#include "host/xlsx/workbook_io.hpp"
#include "host/xlsx/writer.hpp"
#include "host/xlsx/xlsx_error.hpp"
#include "sample_document.hpp"
#include "xlsx_test_support.hpp"

using namespace host::xlsx;

namespace {

// A valid workbook whose first sheet holds many random numbers (so it does not compress away).
std::string valid_workbook_bytes(const xlsx_test::ScratchDir& dir) {
    Document doc = xlsx_test::sample_document();
    std::mt19937 random(7);
    for (std::uint32_t r = 100; r < 1100; ++r) {
        Cell c;
        c.row = r;
        c.col = 1;
        c.value = host::Value(std::uniform_real_distribution<double>(0, 1e6)(random));
        doc.sheets[2].cells.push_back(c);
    }
    write_document(doc, dir.file("valid.xlsx"));
    return xlsx_test::read_file(dir.file("valid.xlsx"));
}

std::string package_bytes(const xlsx_test::ScratchDir& dir, const PackageParts& parts) {
    write_package(dir.file("made.zip"), parts);
    return xlsx_test::read_file(dir.file("made.zip"));
}

struct BadFile {
    const char* name;
    std::function<std::string(const xlsx_test::ScratchDir&)> bytes;  // nullptr: no file
    PackageLimits limits;
    const char* problem;
};

PackageLimits small_limits() {
    PackageLimits l;
    l.max_entry_size = 1 << 20;
    l.max_total_size = 2 << 20;
    l.max_entries = 20;
    return l;
}

const BadFile kBadFiles[] = {
    {"not a zip",
     [](auto&) { return std::string("just some text, not a workbook"); },
     {},
     "not a workbook (not a ZIP package, or truncated)"},
    {"empty file", [](auto&) { return std::string(); }, {}, "not a workbook"},
    {"truncated",
     [](auto& dir) {
         const std::string bytes = valid_workbook_bytes(dir);
         return bytes.substr(0, bytes.size() * 2 / 3);
     },
     {},
     "not a workbook (not a ZIP package, or truncated)"},
    {"corrupt data",
     [](auto& dir) {
         std::string bytes = valid_workbook_bytes(dir);
         for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 64; ++i) bytes[i] ^= 0x5A;
         return bytes;
     },
     {},
     "corrupt workbook"},
    {"a zip without content types",
     [](auto& dir) {
         return package_bytes(dir, {{"hello.txt", "hello"}});
     },
     {},
     "not a workbook (the package has no content types)"},
    {"another kind of package",
     [](auto& dir) {
         return package_bytes(
             dir, {{"[Content_Types].xml",
                    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                    "</Types>"},
                   {"_rels/.rels",
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas."
                    "openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                    "Target=\"word/document.xml\"/></Relationships>"},
                   {"word/document.xml", "<document/>"}});
     },
     {},
     "not a workbook (its main part is of type"},
    {"a part that is not well-formed XML",
     [](auto& dir) {
         PackageParts parts = document_parts(xlsx_test::sample_document());
         for (auto& [name, bytes] : parts)
             if (name == "xl/worksheets/sheet1.xml") bytes.resize(bytes.size() / 2);
         return package_bytes(dir, parts);
     },
     {},
     "corrupt workbook (part xl/worksheets/sheet1.xml is not well-formed XML"},
    {"a part that expands beyond the limit (zip bomb)",
     [](auto& dir) {
         return package_bytes(dir, {{"[Content_Types].xml", std::string(8 << 20, ' ')}});
     },
     small_limits(), "too large: part [Content_Types].xml expands to 8388608 bytes"},
    {"parts that together expand beyond the limit",
     [](auto& dir) {
         PackageParts parts;
         for (int i = 0; i < 4; ++i)
             parts.emplace_back("p" + std::to_string(i), std::string(900 << 10, 'x'));
         return package_bytes(dir, parts);
     },
     small_limits(), "too large: the parts expand to more than 2097152 bytes"},
    {"too many parts",
     [](auto& dir) {
         PackageParts parts;
         for (int i = 0; i < 30; ++i) parts.emplace_back("p" + std::to_string(i), "x");
         return package_bytes(dir, parts);
     },
     small_limits(), "too many parts in the package (30, the limit is 20)"},
    {"a file beyond the size limit", [](auto& dir) { return valid_workbook_bytes(dir); },
     PackageLimits{1000, 1 << 20, 1 << 20, 100}, "file too large"},
    {"a missing file", nullptr, {}, "file not found"},
};

class XlsxBadFile : public ::testing::TestWithParam<BadFile> {};

}  // namespace

TEST_P(XlsxBadFile, GivesAClearErrorNamingTheFile) {
    const BadFile& c = GetParam();
    xlsx_test::ScratchDir dir;
    const std::string path = dir.file("项目.xlsx");
    if (c.bytes) xlsx_test::write_file(path, c.bytes(dir));
    try {
        read_document(path, c.limits);
        FAIL() << "no error for " << c.name;
    } catch (const XlsxError& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
}

TEST_P(XlsxBadFile, OpensNoWorkbookAndLeavesTheFileAlone) {
    const BadFile& c = GetParam();
    xlsx_test::ScratchDir dir;
    const std::string path = dir.file("项目.xlsx");
    std::string bytes;
    if (c.bytes) xlsx_test::write_file(path, bytes = c.bytes(dir));
    host::model::Application app;
    app.set_workbook_io(std::make_shared<XlsxWorkbookIO>(c.limits));
    host::model::Workbook& other = app.add_workbook();
    try {
        app.open_workbook(path);
        FAIL() << "no error for " << c.name;
    } catch (const host::model::HostError& e) {
        EXPECT_EQ(e.number(), 1004);
        EXPECT_NE(e.description().find(path + ": "), std::string::npos) << e.description();
        EXPECT_NE(e.description().find(c.problem), std::string::npos) << e.description();
    }
    EXPECT_EQ(app.workbook_count(), 1);
    EXPECT_EQ(app.active_workbook(), &other);
    if (c.bytes) {
        EXPECT_EQ(xlsx_test::read_file(path), bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, XlsxBadFile, ::testing::ValuesIn(kBadFiles), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

namespace {
size_t entries_in(const std::filesystem::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}
}  // namespace

TEST(XlsxSave, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    xlsx_test::ScratchDir dir;
    const std::string path = dir.file("book.xlsx");
    xlsx_test::write_file(path, "old contents");
    write_document(xlsx_test::sample_document(), path);
    EXPECT_EQ(read_document(path).sheets[0].name, "安装工程");
    EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(XlsxSave, AFailedSaveLeavesTheTargetAsItWas) {
    xlsx_test::ScratchDir dir;
    host::model::Application app;
    install_xlsx_io(app);
    host::model::Workbook& wb = app.add_workbook();
    wb.sheet(1).cells(1, 1).set_value("new");
    // The target is a folder with a file in it: the rename over it must fail.
    const std::filesystem::path target = dir.path() / "book.xlsx";
    std::filesystem::create_directory(target);
    xlsx_test::write_file((target / "keep.txt").string(), "kept");
    try {
        wb.save_as(target);
        FAIL() << "saving over a folder succeeded";
    } catch (const host::model::HostError& e) {
        EXPECT_EQ(e.number(), 1004);
        EXPECT_NE(e.description().find(target.string() + ": cannot save"), std::string::npos)
            << e.description();
    }
    EXPECT_EQ(xlsx_test::read_file((target / "keep.txt").string()), "kept");
    EXPECT_EQ(entries_in(dir.path()), 1u) << "a temporary file was left behind";
    EXPECT_FALSE(wb.saved());
    EXPECT_EQ(wb.name(), "Book1");

    EXPECT_THROW(wb.save_as(dir.path() / "missing" / "book.xlsx"), host::model::HostError);
    EXPECT_EQ(entries_in(dir.path()), 1u);
}

namespace {
struct stat stat_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}
}  // namespace

TEST(XlsxSave, WritesThroughSymbolicLinksAndHardLinksKeepingTheMode) {
    xlsx_test::ScratchDir dir;
    const std::string real = dir.file("real.xlsx");
    const std::string link = dir.file("link.xlsx");
    const std::string second_name = dir.file("second.xlsx");
    xlsx_test::write_file(real, "old contents");
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_symlink("real.xlsx", link);
    write_document(xlsx_test::sample_document(), link);
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link was replaced by a file";
    EXPECT_EQ(read_document(real).sheets[0].name, "安装工程");
    EXPECT_EQ(stat_of(real).st_mode & 07777, 0640u);

    std::filesystem::create_hard_link(real, second_name);
    host::xlsx::Document other = xlsx_test::sample_document();
    other.sheets[0].name = "第二次";
    write_document(other, real);
    EXPECT_EQ(read_document(second_name).sheets[0].name, "第二次") << "the hard link was broken";
    EXPECT_EQ(stat_of(real).st_ino, stat_of(second_name).st_ino);
    EXPECT_EQ(entries_in(dir.path()), 3u);
}

TEST(XlsxSave, RefusesAReadOnlyFileAndLeavesItAlone) {
    xlsx_test::ScratchDir dir;
    const std::string path = dir.file("book.xlsx");
    xlsx_test::write_file(path, "old contents");
    ::chmod(path.c_str(), 0444);
    try {
        write_document(xlsx_test::sample_document(), path);
        FAIL() << "a read-only file was overwritten";
    } catch (const host::xlsx::XlsxError& e) {
        EXPECT_NE(std::string(e.what()).find(path + ": cannot save: the file is read-only"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(xlsx_test::read_file(path), "old contents");
    EXPECT_EQ(stat_of(path).st_mode & 07777, 0444u);
    EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(XlsxSave, RemovesTheTemporaryFileOfAKilledSaveButNotOneBeingWritten) {
    xlsx_test::ScratchDir dir;
    const std::string path = dir.file("book.xlsx");
    xlsx_test::write_file(dir.file(".book.xlsx.Ab3xYz"), "left by a killed save");
    const std::string busy = dir.file(".book.xlsx.Busy01");
    xlsx_test::write_file(busy, "another save is writing this");
    const int fd = ::open(busy.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    write_document(xlsx_test::sample_document(), path);
    EXPECT_FALSE(std::filesystem::exists(dir.file(".book.xlsx.Ab3xYz")));
    EXPECT_TRUE(std::filesystem::exists(busy));
    ::close(fd);
    EXPECT_EQ(entries_in(dir.path()), 2u);
}
