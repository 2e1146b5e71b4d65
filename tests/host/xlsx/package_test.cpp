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

// The sample workbook's package with `from` replaced by `to` in one part.
std::string edited(const xlsx_test::ScratchDir& dir, const std::string& part,
                   const std::string& from, const std::string& to) {
    PackageParts parts = document_parts(xlsx_test::sample_document());
    for (auto& [name, bytes] : parts)
        if (name == part) {
            const auto at = bytes.find(from);
            EXPECT_NE(at, std::string::npos) << from << " not in " << part;
            if (at != std::string::npos) bytes.replace(at, from.size(), to);
        }
    return package_bytes(dir, parts);
}

// The sample's package with more parts, and a relationship of the workbook to the first.
std::string with_parts(const xlsx_test::ScratchDir& dir, const PackageParts& more) {
    PackageParts parts = document_parts(xlsx_test::sample_document());
    for (auto& [name, bytes] : parts)
        if (name == "xl/_rels/workbook.xml.rels")
            bytes.replace(bytes.rfind("</Relationships>"), 0,
                          "<Relationship Id=\"rId90\" Type=\"http://schemas.openxmlformats.org/"
                          "officeDocument/2006/relationships/theme\" Target=\"/" +
                              more.front().first + "\"/>");
    parts.insert(parts.end(), more.begin(), more.end());
    return package_bytes(dir, parts);
}

// Every occurrence of `from` in the bytes replaced by `to` of the same length: renames a part
// in the ZIP headers where no writer would let us.
std::string renamed(std::string bytes, const std::string& from, const std::string& to) {
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
        bytes.replace(at, from.size(), to);
    return bytes;
}

// The uncompressed size of a part in its local header and central directory entry set to
// `size`: a directory that lies about what the part inflates to.
std::string understated(std::string bytes, const std::string& part, std::uint32_t size) {
    auto u16 = [&](size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) |
                                          static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    auto put32 = [&](size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
    };
    const std::string central("PK\x01\x02", 4);
    for (auto at = bytes.find(central); at != std::string::npos; at = bytes.find(central, at + 4))
        if (bytes.compare(at + 46, u16(at + 28), part) == 0) {
            put32(at + 24, size);
            put32(u32(at + 42) + 22, size);
        }
    return bytes;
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
    {"a directory that understates what the parts inflate to",
     [](auto& dir) {
         PackageParts parts = document_parts(xlsx_test::sample_document());
         for (auto& [name, bytes] : parts)
             if (name == "xl/styles.xml") bytes += std::string(4 << 20, ' ');
         return understated(package_bytes(dir, parts), "xl/styles.xml", 2000);
     },
     {},
     "corrupt workbook (part xl/styles.xml expands beyond the 2000 bytes its directory entry "
     "gives)"},
    {"invalid UTF-8 in a sheet name",
     [](auto& dir) { return edited(dir, "xl/workbook.xml", "name=\"Keys\"", "name=\"K\xC3(s\""); },
     {},
     "corrupt workbook (part xl/workbook.xml: invalid UTF-8 at byte"},
    {"invalid UTF-8 in a shared string",
     [](auto& dir) { return edited(dir, "xl/sharedStrings.xml", "<t>m</t>", "<t>m\xFF</t>"); },
     {},
     "corrupt workbook (part xl/sharedStrings.xml: invalid UTF-8 at byte"},
    {"a surrogate in an inline string",
     [](auto& dir) {
         return edited(dir, "xl/worksheets/sheet3.xml", "<c r=\"A1\"><v>1e+300</v></c>",
                       "<c r=\"A1\" t=\"inlineStr\"><is><t>\xED\xA0\x80</t></is></c>");
     },
     {},
     "corrupt workbook (part xl/worksheets/sheet3.xml: invalid UTF-8 at byte"},
    {"an overlong form in a formula",
     [](auto& dir) {
         return edited(dir, "xl/worksheets/sheet3.xml", "<v>1e+300</v>",
                       "<f>\"\xC0\xAF\"</f><v>1</v>");
     },
     {},
     "corrupt workbook (part xl/worksheets/sheet3.xml: invalid UTF-8 at byte"},
    {"a reference to a surrogate in a shared string",
     [](auto& dir) { return edited(dir, "xl/sharedStrings.xml", "<t>m</t>", "<t>&#xD800;</t>"); },
     {},
     "corrupt workbook (part xl/sharedStrings.xml: a character reference to a character not "
     "allowed in XML at byte"},
    {"a raw control character",
     [](auto& dir) { return edited(dir, "xl/sharedStrings.xml", "<t>m</t>", "<t>m\x01</t>"); },
     {},
     "corrupt workbook (part xl/sharedStrings.xml: a control character at byte"},
    {"invalid UTF-8 in a part that is kept as it came",
     [](auto& dir) {
         return with_parts(dir,
                           {{"xl/theme/theme1.xml", "<a:theme xmlns:a=\"x\" name=\"\xF5\"/>"}});
     },
     {},
     "corrupt workbook (part xl/theme/theme1.xml: invalid UTF-8 at byte 27)"},
    {"a sheet without a name",
     [](auto& dir) { return edited(dir, "xl/workbook.xml", "name=\"Keys\"", "name=\"\""); },
     {},
     "corrupt workbook (sheet 2 of the workbook has no name)"},
    {"part names that differ only in case",
     [](auto& dir) {
         return with_parts(dir, {{"XL/WORKBOOK.XML", "<workbook/>"}});
     },
     {},
     "corrupt workbook (parts xl/workbook.xml and XL/WORKBOOK.XML differ only in case)"},
    {"two parts of the same name",
     [](auto& dir) {
         return renamed(with_parts(dir, {{"xl/workbook.xmQ", "<workbook/>"}}), "workbook.xmQ",
                        "workbook.xml");
     },
     {},
     "corrupt workbook (two parts are named xl/workbook.xml)"},
    {"a part name that is not UTF-8",
     [](auto& dir) {
         return renamed(with_parts(dir, {{"xl/theme/Q~.xml", "<a/>"}}), "Q~", "\xFF\xFE");
     },
     {},
     "corrupt workbook (a part name is not valid UTF-8)"},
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
        // The file is named once, at the start.
        EXPECT_EQ(e.description().rfind(path + ": "), 0u) << e.description();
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
