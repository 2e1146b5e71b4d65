// ZIP container access through libzip. Reading checks the central directory against the limits
// before anything is inflated, and counts what is really inflated against them after; writing
// streams the archive into a temporary file (detail/zip_stream.hpp) and replaces the target
// with one rename, so a failed save never leaves a half-written workbook behind.
#include "host/xlsx/package.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <set>
#include <stdexcept>
#include <system_error>

#include "host/xlsx/detail/huge_pages.hpp"
#include "host/xlsx/detail/part_inflate.hpp"
#include "host/xlsx/detail/xml_chars.hpp"
#include "host/xlsx/detail/zip_stream.hpp"
#include "host/xlsx/xlsx_error.hpp"

namespace host::xlsx {

namespace {

std::string libzip_open_problem(int code) {
    switch (code) {
        case ZIP_ER_NOZIP:
            return "not a workbook (not a ZIP package, or truncated)";
        case ZIP_ER_INCONS:
            return "corrupt workbook (inconsistent ZIP package)";
        case ZIP_ER_NOENT:
            return "file not found";
        case ZIP_ER_MEMORY:
            return "not enough memory to open the file";
        case ZIP_ER_EXISTS:  // libzip finds two directory entries of one name
            return "corrupt workbook (two parts have the same name)";
        default: {
            zip_error_t e;
            zip_error_init_with_code(&e, code);
            std::string text = std::string("cannot open the file: ") + zip_error_strerror(&e);
            zip_error_fini(&e);
            return text;
        }
    }
}

std::string strip_slash(const std::string& part) {
    return !part.empty() && part.front() == '/' ? part.substr(1) : part;
}

// The first name that two entries of the ZIP directory share, read from the file itself:
// libzip refuses such a package but does not say which name it is. Empty when the directory
// cannot be found this simply (a ZIP64 directory, say).
std::string duplicate_name_in(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::uint64_t>(in.tellg());
    const std::uint64_t tail_size = std::min<std::uint64_t>(size, 65557);
    std::string tail(tail_size, '\0');
    in.seekg(static_cast<std::streamoff>(size - tail_size));
    in.read(tail.data(), static_cast<std::streamsize>(tail_size));
    auto u16 = [](const std::string& b, size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) |
                                          static_cast<unsigned char>(b[at + 1]) << 8);
    };
    auto u32 = [&](const std::string& b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; };
    const size_t end = tail.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > tail.size()) return "";
    const std::uint32_t directory_size = u32(tail, end + 12), offset = u32(tail, end + 16);
    if (offset == 0xFFFFFFFF || std::uint64_t{offset} + directory_size > size) return "";
    std::string directory(directory_size, '\0');
    in.seekg(offset);
    in.read(directory.data(), directory_size);
    std::set<std::string> seen;
    for (size_t at = 0; at + 46 <= directory.size() && u32(directory, at) == 0x02014b50;) {
        const size_t name_size = u16(directory, at + 28);
        std::string name = directory.substr(at + 46, name_size);
        if (!seen.insert(name).second) return name;
        at += 46 + name_size + u16(directory, at + 30) + u16(directory, at + 32);
    }
    return "";
}

// Part names are compared without regard to case, as lookups are.
std::string folded(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return name;
}

// Names the reader could not tell apart, or could not write back as they came.
void check_part_names(zip_t* zip, zip_int64_t count, const std::string& path) {
    std::map<std::string, std::string> seen;  // folded name -> name as written
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        const std::string name = raw ? raw : "";
        if (name.empty()) throw XlsxError(path, "corrupt workbook (a part has no name)");
        if (detail::xml_character_fault(name))
            throw XlsxError(path, "corrupt workbook (a part name is not valid UTF-8)");
        const auto [it, added] = seen.emplace(folded(name), name);
        if (added) continue;
        if (it->second == name)
            throw XlsxError(path, "corrupt workbook (two parts are named " + name + ")");
        throw XlsxError(path, "corrupt workbook (parts " + it->second + " and " + name +
                                  " differ only in case)");
    }
}

// Parts stored deflated and unencrypted, with their CRC and sizes known, are inflated in one
// step (see detail/part_inflate.hpp); others go through libzip's reading.
bool whole_inflatable(const zip_stat_t& st) {
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                                ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
    return (st.valid & needed) == needed && st.comp_method == ZIP_CM_DEFLATE &&
           st.encryption_method == ZIP_EM_NONE;
}

std::string libzip_problem(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

// The stored bytes of a deflated entry, checked against what its directory entry claims.
std::string read_stored(zip_t* zip, zip_uint64_t index, const zip_stat_t& st,
                        const std::string& name, const std::string& path) {
    zip_file_t* file = zip_fopen_index(zip, index, ZIP_FL_COMPRESSED);
    if (!file)
        throw XlsxError(
            path, "corrupt workbook (cannot open part " + name + ": " + zip_strerror(zip) + ")");
    std::string deflated(static_cast<size_t>(st.comp_size), '\0');
    size_t got = 0;
    while (got < deflated.size()) {
        const zip_int64_t n = zip_fread(file, deflated.data() + got, deflated.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    const std::string problem = got < deflated.size() ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (got < deflated.size())
        throw XlsxError(path, "corrupt workbook (part " + name + ": " +
                                  (problem.empty() ? libzip_problem(ZIP_ER_EOF) : problem) + ")");
    // Deflate gives at most 1032 bytes for each byte of its stream: room for more than that is
    // never filled, so an entry claiming more is refused before the room is set aside.
    constexpr std::uint64_t kMostPerByte = 1032;
    if (st.size > st.comp_size * kMostPerByte + 1024)
        throw XlsxError(path, "corrupt workbook (part " + name + " expands to fewer than the " +
                                  std::to_string(st.size) + " bytes its directory entry gives)");
    return deflated;
}

// The bytes of a part from its stored bytes, in one step, with the entry's checksum.
std::string inflate_stored(const std::string& deflated, std::uint64_t size, std::uint32_t crc,
                           const std::string& name, const std::string& path, std::string bytes) {
    bytes.reserve(static_cast<size_t>(size));
    detail::advise_huge_pages(bytes.data(), bytes.capacity());
    bytes.resize(static_cast<size_t>(size));
    switch (detail::inflate_part(deflated, crc, bytes)) {
        case detail::InflateOutcome::Done:
            return bytes;
        case detail::InflateOutcome::Beyond:
            throw XlsxError(path, "corrupt workbook (part " + name + " expands beyond the " +
                                      std::to_string(size) + " bytes its directory entry gives)");
        case detail::InflateOutcome::Short:
            throw XlsxError(path, "corrupt workbook (part " + name + " expands to fewer than the " +
                                      std::to_string(size) + " bytes its directory entry gives)");
        case detail::InflateOutcome::Damaged:
            throw XlsxError(path, "corrupt workbook (part " + name + ": " +
                                      libzip_problem(ZIP_ER_COMPRESSED_DATA) + ")");
        case detail::InflateOutcome::ChecksumFails:
            break;
    }
    throw XlsxError(path, "corrupt workbook (part " + name + " fails its checksum)");
}

// The part through libzip, `room` bytes at most counting against the package's total.
std::string read_in_chunks(zip_t* zip, zip_uint64_t index, const zip_stat_t& st,
                           const std::string& name, const std::string& path, std::uint64_t room,
                           std::uint64_t limit) {
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (!file)
        throw XlsxError(
            path, "corrupt workbook (cannot open part " + name + ": " + zip_strerror(zip) + ")");
    // The directory's sizes were checked when the package was opened, so the part may take
    // what its entry gives and no more: inflating stops at the first byte beyond it.
    std::string bytes;
    bytes.reserve(static_cast<size_t>(st.size));
    auto fail = [&](const std::string& problem) {
        zip_fclose(file);
        throw XlsxError(path, problem);
    };
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) fail("corrupt workbook (part " + name + ": " + zip_file_strerror(file) + ")");
        if (n == 0) break;
        const auto more = static_cast<std::uint64_t>(n);
        if (bytes.size() + more > st.size)
            fail("corrupt workbook (part " + name + " expands beyond the " +
                 std::to_string(st.size) + " bytes its directory entry gives)");
        if (bytes.size() + more > room)
            fail("too large: the parts expand to more than " + std::to_string(limit) + " bytes");
        bytes.append(buffer, static_cast<size_t>(n));
    }
    if (zip_fclose(file) != 0)
        throw XlsxError(path, "corrupt workbook (part " + name + " fails its checksum)");
    return bytes;
}

}  // namespace

struct PackageReader::Archive {
    zip_t* zip = nullptr;
    ~Archive() {
        if (zip) zip_discard(zip);
    }
};

PackageReader::PackageReader(const std::string& path, const PackageLimits& limits)
    : path_(path), limits_(limits), archive_(std::make_unique<Archive>()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw XlsxError(
            path, std::filesystem::exists(path, ec) ? "not a regular file" : "file not found");
    const auto file_size = std::filesystem::file_size(path, ec);
    if (ec) throw XlsxError(path, "cannot read the file: " + ec.message());
    if (file_size > limits.max_file_size)
        throw XlsxError(path, "file too large (" + std::to_string(file_size) +
                                  " bytes, the limit is " + std::to_string(limits.max_file_size) +
                                  ")");
    int code = 0;
    archive_->zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive_->zip) {
        const std::string twice = code == ZIP_ER_EXISTS ? duplicate_name_in(path) : "";
        if (!twice.empty())
            throw XlsxError(path, "corrupt workbook (two parts are named " + twice + ")");
        throw XlsxError(path, libzip_open_problem(code));
    }

    const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.max_entries)
        throw XlsxError(path, "too many parts in the package (" + std::to_string(count) +
                                  ", the limit is " + std::to_string(limits.max_entries) + ")");
    check_part_names(archive_->zip, count, path);
    counted_.assign(static_cast<size_t>(count), false);
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_SIZE))
            throw XlsxError(path, "corrupt workbook (unreadable ZIP directory entry)");
        const std::string name = (st.valid & ZIP_STAT_NAME) ? st.name : "?";
        if (st.size > limits.max_entry_size)
            throw XlsxError(path, "too large: part " + name + " expands to " +
                                      std::to_string(st.size) + " bytes, the limit is " +
                                      std::to_string(limits.max_entry_size));
        total += st.size;
        if (total > limits.max_total_size)
            throw XlsxError(path, "too large: the parts expand to more than " +
                                      std::to_string(limits.max_total_size) + " bytes");
    }
}

PackageReader::~PackageReader() = default;

bool PackageReader::contains(const std::string& part) const {
    return zip_name_locate(archive_->zip, strip_slash(part).c_str(), ZIP_FL_NOCASE) >= 0;
}

std::vector<std::string> PackageReader::part_names() const {
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* n = zip_get_name(archive_->zip, static_cast<zip_uint64_t>(i), 0))
            names.emplace_back(n);
    return names;
}

std::string PackageReader::read(const std::string& part) const { return finish(fetch(part)); }

PackageReader::Fetched PackageReader::fetch(const std::string& part) const {
    Fetched f;
    f.name = strip_slash(part);
    f.path = path_;
    const zip_int64_t index = zip_name_locate(archive_->zip, f.name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) throw XlsxError(path_, "not a workbook (part " + f.name + " is missing)");
    zip_stat_t st;
    if (zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE))
        throw XlsxError(path_,
                        "corrupt workbook (unreadable ZIP directory entry of " + f.name + ")");
    const bool counted = counted_[static_cast<size_t>(index)];
    std::uint64_t size = 0;
    if (whole_inflatable(st)) {
        if (!counted && inflated_ + st.size > limits_.max_total_size)
            throw XlsxError(path_, "too large: the parts expand to more than " +
                                       std::to_string(limits_.max_total_size) + " bytes");
        f.deflated =
            read_stored(archive_->zip, static_cast<zip_uint64_t>(index), st, f.name, path_);
        f.deflated_whole = true;
        // Room for the part, taken here so that it belongs to the calling thread's memory
        // (where it is freed and used again) whichever thread inflates into it.
        f.bytes.reserve(static_cast<size_t>(st.size));
        f.size = st.size;
        f.crc = st.crc;
        size = st.size;
    } else {
        const std::uint64_t room =
            counted ? st.size
                    : limits_.max_total_size - std::min(inflated_, limits_.max_total_size);
        f.bytes = read_in_chunks(archive_->zip, static_cast<zip_uint64_t>(index), st, f.name, path_,
                                 room, limits_.max_total_size);
        size = f.bytes.size();
    }
    if (!counted) {
        inflated_ += size;
        counted_[static_cast<size_t>(index)] = true;
    }
    return f;
}

std::string PackageReader::finish(Fetched f) {
    std::string bytes = f.deflated_whole ? inflate_stored(f.deflated, f.size, f.crc, f.name, f.path,
                                                          std::move(f.bytes))
                                         : std::move(f.bytes);
    if (detail::is_xml_part(f.name))
        if (auto fault = detail::xml_character_fault(bytes))
            throw XlsxError(f.path, "corrupt workbook (part " + f.name + ": " + *fault + ")");
    return bytes;
}

namespace {

std::string problem_text(int err) { return std::string("cannot save: ") + std::strerror(err); }

void write_all(int fd, const char* data, size_t size, const std::string& target) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw XlsxError(target, problem_text(errno));
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// The archive written into the temporary file through `fill`, and flushed to disk. The ZIP
// writer's own failures become the user's "cannot save" with their reason.
void write_archive(int fd, const PackageFiller& fill, const std::string& target) {
    try {
        detail::ZipFileWriter zip(fd);
        fill(zip);
        zip.finish();
    } catch (const std::bad_alloc&) {
        throw XlsxError(target, "cannot save: out of memory");
    } catch (const std::length_error& e) {
        throw XlsxError(target, std::string("cannot save: ") + e.what());
    } catch (const std::system_error& e) {
        throw XlsxError(target, problem_text(e.code().value()));
    }
    if (::fsync(fd) != 0) throw XlsxError(target, problem_text(errno));
}

// New files get the usual mode under the umask.
mode_t mode_for_new_file() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a save writes: a symbolic link is followed to the file it names, so the link stays
// and the file it points at gets the new content.
std::string real_target(const std::string& target) {
    std::string path = target;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::error_code ec;
        const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
        if (ec) return path;
        path = (link.is_absolute() ? link : std::filesystem::path(path).parent_path() / link)
                   .lexically_normal()
                   .string();
    }
    throw XlsxError(target, "cannot save: too many levels of symbolic links");
}

// Temporary files of saves that were killed: ours hold a lock while they are written, so one
// that can be locked is left over and is removed.
void remove_leftovers(const std::filesystem::path& folder, const std::string& name) {
    namespace fs = std::filesystem;
    const std::string prefix = "." + name + ".";
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string file = e.path().filename().string();
        if (file.size() != prefix.size() + 6 || file.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::error_code type_ec;
        if (!e.is_regular_file(type_ec) || e.is_symlink(type_ec)) continue;
        const int fd = ::open(e.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(e.path().c_str());
        ::close(fd);
    }
}

void sync_folder(const std::filesystem::path& folder, const std::string& target) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    const int synced = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (synced != 0 && err != EINVAL)
        throw XlsxError(target, std::string("saved, but the folder could not be synced: ") +
                                    std::strerror(err));
}

// A file with more than one name keeps all of them: the new bytes are copied into it from the
// temporary file (after that complete file proved they can be written) instead of renamed over
// one name.
void copy_into(const std::string& temp, const std::string& path, const std::string& target) {
    const int from = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    const int fd = from < 0 ? -1 : ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (from >= 0) ::close(from);
        ::unlink(temp.c_str());
        throw XlsxError(target, problem_text(err));
    }
    try {
        std::vector<char> buffer(1 << 20);
        for (;;) {
            const ssize_t n = ::read(from, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw XlsxError(target, problem_text(errno));
            if (n == 0) break;
            write_all(fd, buffer.data(), static_cast<size_t>(n), target);
        }
        if (::fsync(fd) != 0) throw XlsxError(target, problem_text(errno));
    } catch (...) {
        ::close(fd);
        ::close(from);
        ::unlink(temp.c_str());
        throw;
    }
    ::close(fd);
    ::close(from);
    ::unlink(temp.c_str());
}

}  // namespace

void write_package(const std::string& target, const PackageParts& parts) {
    write_package_with(target, [&](detail::ZipFileWriter& zip) {
        for (const auto& [name, bytes] : parts) zip.add(name, bytes);
    });
}

void write_package_with(const std::string& target, const PackageFiller& fill) {
    namespace fs = std::filesystem;
    const std::string real = real_target(target);
    struct stat existing;
    const bool exists = ::stat(real.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        throw XlsxError(target, "cannot save: not a regular file");
    if (exists && ((existing.st_mode & 0222) == 0 || ::access(real.c_str(), W_OK) != 0))
        throw XlsxError(target, "cannot save: the file is read-only");
    const fs::path path(real);
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    remove_leftovers(folder, path.filename().string());
    std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        throw XlsxError(target, std::string("cannot save: cannot create a file in ") +
                                    folder.string() + ": " + std::strerror(errno));
    ::flock(fd, LOCK_EX);  // marks the file as being written (see remove_leftovers)
    try {
        write_archive(fd, fill, target);
        ::fchmod(fd, exists ? (existing.st_mode & 07777) : mode_for_new_file());
        if (exists && ::geteuid() == 0) (void)::fchown(fd, existing.st_uid, existing.st_gid);
        const int closed = ::close(fd);
        fd = -1;
        if (closed != 0)
            throw XlsxError(target, std::string("cannot save: ") + std::strerror(errno));
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (exists && existing.st_nlink > 1) {
        copy_into(temp, real, target);
        return;
    }
    if (::rename(temp.c_str(), real.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw XlsxError(target, std::string("cannot save: ") + std::strerror(err));
    }
    sync_folder(folder, target);
}

}  // namespace host::xlsx
