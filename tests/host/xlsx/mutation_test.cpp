// Damaged parts inside an intact ZIP: whatever the damage, opening either succeeds or gives the
// host's error 1004 naming the file; it never crashes and never throws anything else.
#include <gtest/gtest.h>

#include <random>

#include "host/model/model.hpp"
#include "host/xlsx/workbook_io.hpp"
#include "host/xlsx/writer.hpp"
#include "sample_document.hpp"
#include "xlsx_test_support.hpp"

using namespace host::xlsx;

namespace {

std::string damaged(std::string bytes, std::mt19937& random) {
    if (bytes.empty()) return bytes;
    std::uniform_int_distribution<size_t> at(0, bytes.size() - 1);
    static const char* const kInserts[] = {"<",
                                           ">",
                                           "\"",
                                           "&",
                                           "<c r=\"A0\"/>",
                                           "<v>x</v>",
                                           "99999999999",
                                           "-1",
                                           "<rPh sb=\"9\" eb=\"2\"/>",
                                           "</row>",
                                           "\xF0\x9F",
                                           "_x00"};
    switch (random() % 4) {
        case 0:  // flip bytes
            for (int i = 0; i < 4; ++i) bytes[at(random)] ^= static_cast<char>(1 << (random() % 8));
            break;
        case 1:  // cut short
            bytes.resize(at(random));
            break;
        case 2:  // insert a fragment
            bytes.insert(at(random), kInserts[random() % std::size(kInserts)]);
            break;
        default:  // change a digit, as in an index or offset
            for (size_t i = at(random); i < bytes.size(); ++i)
                if (bytes[i] >= '0' && bytes[i] <= '9') {
                    bytes[i] = static_cast<char>('0' + random() % 10);
                    break;
                }
    }
    return bytes;
}

}  // namespace

TEST(XlsxDamagedParts, OpenSucceedsOrFailsWithTheHostsError) {
    xlsx_test::ScratchDir dir;
    const PackageParts original = document_parts(xlsx_test::sample_document());
    std::mt19937 random(2026);
    host::model::Application app;
    app.set_workbook_io(std::make_shared<XlsxWorkbookIO>());
    int failures = 0, successes = 0;
    for (int round = 0; round < 300; ++round) {
        PackageParts parts = original;
        auto& part = parts[random() % parts.size()];
        part.second = damaged(part.second, random);
        const std::string file = dir.file("damaged" + std::to_string(round) + ".xlsx");
        write_package(file, parts);
        try {
            host::model::Workbook& wb = app.open_workbook(file);
            ++successes;
            wb.close();
        } catch (const host::model::HostError& e) {
            ++failures;
            EXPECT_EQ(e.number(), 1004);
            EXPECT_EQ(e.description().rfind(file + ": ", 0), 0u) << e.description();
        }
    }
    EXPECT_EQ(app.workbook_count(), 0);
    EXPECT_GT(failures, 0);
    EXPECT_GT(successes, 0);
}
