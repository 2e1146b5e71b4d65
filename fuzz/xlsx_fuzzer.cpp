// Fuzz targets of the .xlsx reader. QUVERO_XLSX_PARTS unset: the input is a whole package as
// raw bytes. Set: the input is a list of parts, each "=== name\n" then its bytes, which the
// target zips uncompressed itself, so that mutations reach the XML parsers rather than stop
// at the ZIP checksums. A package that reads must write back, and every XML part written must
// be well-formed with characters XML allows; a crash, a sanitizer report or a violation is a
// finding. Errors the reader reports (XlsxError) are the expected outcome of most inputs.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>

#include "host/xlsx/detail/xml_chars.hpp"
#include "host/xlsx/reader.hpp"
#include "host/xlsx/writer.hpp"
#include "host/xlsx/xlsx_error.hpp"

namespace {

namespace fs = std::filesystem;
using host::xlsx::PackageParts;

// Inputs go through a file, as the reader takes one: in memory-backed /dev/shm when there.
const fs::path& scratch() {
    static const fs::path dir = [] {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("quvero-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::atexit([] { fs::remove_all(scratch()); });
        return d;
    }();
    return dir;
}

#ifdef QUVERO_XLSX_PARTS
// The parts of an input in the parts form; the whole-package target never calls it.
PackageParts split_parts(const std::string& input) {
    PackageParts parts;
    const std::string marker = "=== ";
    std::size_t at = input.rfind(marker, 0) == 0 ? 0 : input.find("\n" + marker);
    while (at != std::string::npos) {
        if (input[at] == '\n') ++at;
        const std::size_t name_end = input.find('\n', at);
        if (name_end == std::string::npos) break;
        std::size_t next = input.find("\n" + marker, name_end);
        const std::size_t end = next == std::string::npos ? input.size() : next;
        parts.emplace_back(input.substr(at + marker.size(), name_end - at - marker.size()),
                           input.substr(name_end + 1, end - name_end - 1));
        at = next;
    }
    return parts;
}
#endif

[[noreturn]] void finding(const std::string& what) {
    std::fprintf(stderr, "xlsx fuzzer: %s\n", what.c_str());
    std::abort();
}

void check_written(const PackageParts& parts) {
    for (const auto& [name, bytes] : parts) {
        if (!host::xlsx::detail::is_xml_part(name)) continue;
        if (auto fault = host::xlsx::detail::xml_character_fault(bytes))
            finding("written part " + name + ": " + *fault);
        pugi::xml_document doc;
        if (!doc.load_buffer(bytes.data(), bytes.size()))
            finding("written part " + name + " is not well-formed XML");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string path = (scratch() / "input.xlsx").string();
    host::xlsx::PackageLimits limits;
    limits.max_file_size = limits.max_total_size = 64 << 20;
    limits.max_entry_size = 32 << 20;
    try {
#ifdef QUVERO_XLSX_PARTS
        PackageParts parts = split_parts(input);
        if (parts.empty()) return 0;
        host::xlsx::write_package(path, parts);
#else
        std::ofstream(path, std::ios::binary | std::ios::trunc) << input;
#endif
        host::xlsx::Document doc = host::xlsx::read_document(path, limits);
        check_written(host::xlsx::document_parts(std::move(doc)));
    } catch (const host::xlsx::XlsxError&) {
    }
    return 0;
}
