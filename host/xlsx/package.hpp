// The ZIP container of a SpreadsheetML package: reading parts with limits that stop zip bombs,
// and writing a whole package atomically (temporary file in the target's folder, then rename).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host::xlsx {

// Bounds on what a package may expand to. A workbook whose directory claims more is refused as
// "too large" before any part is parsed; the bytes actually inflated are counted against the
// same bounds while parts are read, so a directory that understates them changes nothing.
struct PackageLimits {
    std::uint64_t max_file_size = 1ull << 30;     // bytes of the .xlsx file itself
    std::uint64_t max_entry_size = 512ull << 20;  // uncompressed bytes of one part
    std::uint64_t max_total_size = 1ull << 30;    // uncompressed bytes of all parts
    std::uint64_t max_entries = 10000;            // parts in the package
};

// An open package for reading. Part names are given without a leading "/" and are matched
// case-insensitively, as the packaging conventions require.
class PackageReader {
  public:
    // Throws XlsxError naming `path` when the file is missing, not a ZIP package, truncated,
    // corrupt or beyond `limits`, and when part names are not UTF-8, empty, or the same but
    // for case (which would leave it open which of them is meant).
    PackageReader(const std::string& path, const PackageLimits& limits = {});
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    const std::string& path() const { return path_; }
    bool contains(const std::string& part) const;
    std::vector<std::string> part_names() const;
    // The part's bytes; throws XlsxError when absent, corrupt or beyond the limits, when it
    // inflates to more than its directory entry says, and when a part named as XML (.xml,
    // .rels) holds characters XML does not allow (see xml_character_fault).
    std::string read(const std::string& part) const;

    // The same in two steps, for reading a big part on another thread: fetch() takes what
    // needs the archive (the entry, the limits, the stored bytes) on the calling thread, and
    // finish() inflates and checks them anywhere, throwing what read() would.
    struct Fetched {
        std::string name;
        std::string path;
        // `deflated` is to be inflated into the room reserved in `bytes`; else `bytes` is the
        // part.
        bool deflated_whole = false;
        std::string deflated;
        std::uint64_t size = 0;
        std::uint32_t crc = 0;
        std::string bytes;
    };
    Fetched fetch(const std::string& part) const;
    static std::string finish(Fetched fetched);

  private:
    struct Archive;
    std::string path_;
    PackageLimits limits_;
    std::unique_ptr<Archive> archive_;
    mutable std::uint64_t inflated_ = 0;  // bytes of the parts read so far, each counted once
    mutable std::vector<bool> counted_;
};

// Parts in the order they are written; "[Content_Types].xml" should come first.
using PackageParts = std::vector<std::pair<std::string, std::string>>;

// Writes the parts as a ZIP package to `target`: the bytes go to a temporary file in the same
// folder, are flushed to disk, and the file is renamed over the target; the folder is synced
// after. On any failure the temporary file is removed and the target is left as it was.
// A symbolic link is followed (the file it names is replaced, the link stays); the file keeps
// its mode (and owner, when run as root); a file with several hard links gets the new bytes
// copied in, so every name sees them; a read-only file is refused, untouched; temporary files
// that earlier saves left behind when they were killed are removed. Throws XlsxError.
void write_package(const std::string& target, const PackageParts& parts);

// The same, with the parts added by `fill` as it makes them (so that no big part is ever held
// whole in memory). Failures of `fill` leave the target as it was and are rethrown.
namespace detail {
class ZipFileWriter;
}
using PackageFiller = std::function<void(detail::ZipFileWriter&)>;
void write_package_with(const std::string& target, const PackageFiller& fill);

}  // namespace host::xlsx
