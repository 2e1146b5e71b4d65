// Packages written in pieces read back byte for byte: parts larger than one piece (deflated
// apart and joined), parts that do not compress, empty parts, parts given in many small
// pieces, and non-ASCII names.
#include "host/xlsx/detail/zip_stream.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "host/xlsx/package.hpp"
#include "xlsx_test_support.hpp"

using namespace host::xlsx;

namespace {

// Text like a sheet's, with enough randomness that it does not compress to nothing.
std::string sheet_like_text(size_t bytes, unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    for (unsigned row = 1; text.size() < bytes; ++row)
        text += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\"><v>" +
                std::to_string(random() % 1000003) + "</v></c></row>";
    text.resize(bytes);
    return text;
}

// Bytes that do not compress: deflated as stored blocks, larger than what went in.
std::string random_bytes(size_t bytes, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(bytes, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

TEST(XlsxZipStream, PartsOfEverySizeReadBackAsWritten) {
    xlsx_test::ScratchDir dir;
    const std::string path = dir.file("pieces.zip");
    const PackageParts parts = {{"[Content_Types].xml", "<Types/>"},
                                {"empty.xml", ""},
                                {"big.xml", sheet_like_text((5 << 20) + 12345, 1)},
                                {"xl/图片.bin", std::string("\0\1\2\3", 4)},
                                {"exactly-one-piece.xml", sheet_like_text(1 << 20, 2)},
                                {"xl/media/noise.bin", random_bytes((2 << 20) + 777, 5)}};
    write_package(path, parts);
    const PackageReader reader(path);
    for (const auto& [name, bytes] : parts) EXPECT_EQ(reader.read(name), bytes) << name;
    EXPECT_EQ(reader.part_names().size(), parts.size());
}

TEST(XlsxZipStream, APartGivenInManyPiecesIsOnePart) {
    xlsx_test::ScratchDir dir;
    const std::string path = dir.file("streamed.zip");
    const std::string text = sheet_like_text(3 << 20, 3);
    write_package_with(path, [&](detail::ZipFileWriter& zip) {
        zip.begin("streamed.xml");
        // Pieces of uneven sizes, some owned by the writer, some only viewed.
        for (size_t at = 0, step = 1; at < text.size(); at += step, step = step * 7 % 900001 + 1) {
            std::string piece = text.substr(at, step);
            if (step % 2) {
                zip.write(piece);
                EXPECT_TRUE(piece.empty());
            } else {
                zip.write(std::string_view(text).substr(at, step));
            }
        }
        zip.end();
        zip.begin("nothing.xml");
        zip.end();
    });
    const PackageReader reader(path);
    EXPECT_EQ(reader.read("streamed.xml"), text);
    EXPECT_EQ(reader.read("nothing.xml"), "");
}

TEST(XlsxZipStream, AFailureWhileFillingLeavesTheTargetAsItWas) {
    xlsx_test::ScratchDir dir;
    const std::string path = dir.file("kept.zip");
    write_package(path, {{"a.xml", "<a/>"}});
    const std::string before = xlsx_test::read_file(path);
    const std::string text = sheet_like_text(4 << 20, 4);
    EXPECT_THROW(write_package_with(path,
                                    [&](detail::ZipFileWriter& zip) {
                                        zip.begin("b.xml");
                                        zip.write(std::string_view(text));
                                        throw std::runtime_error("the model refused");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(xlsx_test::read_file(path), before);
}

}  // namespace
