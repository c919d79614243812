#pragma once
// Byte images of small archives for the archive layer tests: ZIP, 7z and tar through
// libarchive's writer; LHA, RAR and ARJ written by hand from their header layouts (nothing in
// the distribution writes them); and a ZIP "bomb" whose deflate stream is one compressed
// megabyte of zeros repeated, so that a 2 GiB entry costs a few milliseconds and 2 MB to build.

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace iw::test::images {

inline void AppendLe(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

/// One entry of an archive made with libarchive's writer.
struct Member {
    enum Kind { file, folder, symlink, hardlink, fifo, char_device } kind = file;
    std::string name;
    std::string data;   ///< file: the content
    std::string target; ///< symlink, hardlink: what it points to
};

inline Member FileMember(std::string name, std::string data)
{
    return { Member::file, std::move(name), std::move(data), {} };
}

/// An archive in libarchive's write format `format` (ARCHIVE_FORMAT_ZIP, _7ZIP, _TAR_USTAR, ...).
inline std::string WriteImage(int format, const std::vector<Member>& members,
                              const char* passphrase = nullptr)
{
    std::string out;
    archive* a = archive_write_new();
    archive_write_set_format(a, format);
    if (passphrase != nullptr) {
        archive_write_set_format_option(a, "zip", "encryption", "zipcrypt");
        archive_write_set_passphrase(a, passphrase);
    }
    archive_write_set_bytes_in_last_block(a, 1);
    auto append = [](archive*, void* sink, const void* bytes, size_t n) -> la_ssize_t {
        static_cast<std::string*>(sink)->append(static_cast<const char*>(bytes), n);
        return static_cast<la_ssize_t>(n);
    };
    if (archive_write_open(a, &out, nullptr, append, nullptr) != ARCHIVE_OK) {
        throw std::runtime_error(archive_error_string(a));
    }
    for (const Member& m : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, m.name.c_str());
        archive_entry_set_perm(e, 0644);
        archive_entry_set_mtime(e, 768301500, 0);
        switch (m.kind) {
        case Member::file:
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_size(e, static_cast<la_int64_t>(m.data.size()));
            break;
        case Member::folder:
            archive_entry_set_filetype(e, AE_IFDIR);
            break;
        case Member::symlink:
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_symlink(e, m.target.c_str());
            break;
        case Member::hardlink:
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_hardlink(e, m.target.c_str());
            archive_entry_set_size(e, 0);
            break;
        case Member::fifo:
            archive_entry_set_filetype(e, AE_IFIFO);
            break;
        case Member::char_device:
            archive_entry_set_filetype(e, AE_IFCHR);
            archive_entry_set_rdevmajor(e, 1);
            archive_entry_set_rdevminor(e, 3);
            break;
        }
        if (archive_write_header(a, e) < ARCHIVE_WARN) {
            throw std::runtime_error(archive_error_string(a));
        }
        if (m.kind == Member::file && !m.data.empty()) {
            archive_write_data(a, m.data.data(), m.data.size());
        }
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

/// CRC-16 as LHA uses it (polynomial 0xA001, reflected, starting at 0).
inline std::uint16_t Crc16(const std::string& bytes)
{
    std::uint16_t crc = 0;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int i = 0; i < 8; ++i) {
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

inline std::uint32_t Crc32(const std::string& bytes)
{
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

constexpr std::uint32_t kDosTime =
    (14u << 25) | (5u << 21) | (7u << 16) | (9u << 11) | (5u << 5); // 7 May 1994 9:05

/// An LHA archive of stored ("-lh0-") files with level-0 headers:
/// size, checksum, method, packed and original size, DOS time, attribute, level, name, CRC-16.
inline std::string LhaImage(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::string out;
    for (const auto& [name, data] : files) {
        std::string h = "-lh0-";
        AppendLe(h, data.size(), 4);
        AppendLe(h, data.size(), 4);
        AppendLe(h, kDosTime, 4);
        h += '\x20'; // archive attribute: a plain file
        h += '\x00'; // header level 0
        h += static_cast<char>(name.size());
        h += name;
        AppendLe(h, Crc16(data), 2);
        unsigned sum = 0;
        for (unsigned char c : h) {
            sum += c;
        }
        out += static_cast<char>(h.size());
        out += static_cast<char>(sum & 0xFF);
        out += h;
        out += data;
    }
    out += '\0'; // end of archive
    return out;
}

/// A RAR 4 archive of stored (method 0x30) files: marker block, main header, one file header
/// per file followed by its bytes, end block. Each header's CRC is the low half of the CRC-32
/// of the header from its type byte on.
inline std::string RarImage(const std::vector<std::pair<std::string, std::string>>& files)
{
    auto block = [](const std::string& from_type) {
        std::string b;
        AppendLe(b, Crc32(from_type) & 0xFFFF, 2);
        return b + from_type;
    };
    std::string out("Rar!\x1a\x07\x00", 7);
    std::string main;
    main += '\x73';
    AppendLe(main, 0, 2);  // flags
    AppendLe(main, 13, 2); // header size
    AppendLe(main, 0, 6);  // reserved
    out += block(main);
    for (const auto& [name, data] : files) {
        std::string f;
        f += '\x74';
        AppendLe(f, 0x8000, 2); // data follows the header
        AppendLe(f, 32 + name.size(), 2);
        AppendLe(f, data.size(), 4); // packed
        AppendLe(f, data.size(), 4); // unpacked
        f += '\x00';                 // made on MS-DOS
        AppendLe(f, Crc32(data), 4);
        AppendLe(f, kDosTime, 4);
        f += '\x14'; // version needed: 2.0
        f += '\x30'; // stored
        AppendLe(f, name.size(), 2);
        AppendLe(f, 0x20, 4); // archive attribute
        f += name;
        out += block(f) + data;
    }
    std::string end;
    end += '\x7b';
    AppendLe(end, 0x4000, 2);
    AppendLe(end, 7, 2);
    out += block(end);
    return out;
}

/// One entry of a hand-made ARJ image: only the headers matter to the code that reads them
/// before the arj program runs.
struct ArjMember {
    std::string name;
    std::string data;
    std::uint8_t type = 0;  ///< 0 binary, 3 folder, 6 link or other special file
    std::uint8_t flags = 0; ///< 0x01 protected by a password
};

/// An ARJ image: the main header, one header per member followed by its stored bytes, and the
/// end marker. Each header is 0x60 0xEA, its size, the basic header (first-header size 30, then
/// versions, host, flags, method, type, ..., sizes at 12 and 16), the name and comment, its CRC
/// and an empty list of extended headers.
inline std::string ArjImage(const std::vector<ArjMember>& members)
{
    auto header = [](const std::string& name, std::uint8_t type, std::uint8_t flags, std::uint32_t size) {
        std::string basic;
        basic += '\x1e'; // first-header size: 30
        basic += '\x0b'; // made by version 11
        basic += '\x01'; // needs version 1
        basic += '\x02'; // host: Unix
        basic += static_cast<char>(flags);
        basic += '\x00'; // stored
        basic += static_cast<char>(type);
        basic += '\x00';
        AppendLe(basic, kDosTime, 4);
        AppendLe(basic, size, 4); // compressed
        AppendLe(basic, size, 4); // original
        AppendLe(basic, 0, 4);    // CRC of the file
        AppendLe(basic, 0, 2);    // where the file name starts in the path
        AppendLe(basic, 0644, 2); // access mode
        AppendLe(basic, 0, 2);
        basic += name;
        basic += '\0';
        basic += '\0'; // no comment
        std::string h("\x60\xea", 2);
        AppendLe(h, basic.size(), 2);
        h += basic;
        AppendLe(h, Crc32(basic), 4);
        AppendLe(h, 0, 2); // no extended header
        return h;
    };
    std::string out = header("BOARD.ARJ", 2, 0, 0);
    for (const ArjMember& m : members) {
        out += header(m.name, m.type, m.flags, static_cast<std::uint32_t>(m.data.size()));
        out += m.data;
    }
    out += std::string("\x60\xea\x00\x00", 4);
    return out;
}

/// `data` as a raw deflate stream (zlib, level 6).
inline std::string Deflated(const std::string& data)
{
    z_stream z {};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

/// One member of a ZIP written field by field by ZipImage, with the ways to make it lie.
struct ZipPart {
    std::string name;
    std::string data;
    std::uint16_t method = 8; ///< 8: `data` is deflated; any other: stored as it is
    std::uint16_t flags = 0;  ///< bit 3: sizes and CRC in a data descriptor after the data
    std::uint8_t host = 0;    ///< "made by": 0 MS-DOS, 3 Unix
    std::uint32_t attributes = 0;
    // What both headers (and the descriptor) give in place of the truth:
    std::optional<std::uint32_t> crc;
    std::optional<std::uint32_t> size;
    std::optional<std::uint32_t> compressedSize;
    // What one header gives in place of what the other does:
    std::optional<std::string> localName;
    std::optional<std::uint32_t> localCrc;
    std::optional<std::uint16_t> localFlags;
    std::optional<std::uint32_t> descriptorCrc;
    bool descriptorSignature = true;
    std::optional<std::string> compressed; ///< the member's bytes, in place of `data` packed
    std::string localExtra, centralExtra;
    std::optional<std::uint32_t> localOffset; ///< in the directory, in place of the truth
};

/// A member of `name` holding `data`, deflated, whose headers tell the truth.
inline ZipPart MakeZipPart(std::string name, std::string data)
{
    ZipPart part;
    part.name = std::move(name);
    part.data = std::move(data);
    return part;
}

/// A ZIP of `parts` in their order, after `before` (bytes the directory's offsets do not count)
/// and ending in an end record with `comment` and then `after`.
inline std::string ZipImage(const std::vector<ZipPart>& parts, const std::string& before = "",
                            const std::string& comment = "", const std::string& after = "")
{
    std::string out = before;
    std::string central;
    for (const ZipPart& p : parts) {
        const std::string data = p.compressed ? *p.compressed : p.method == 8 ? Deflated(p.data) : p.data;
        const std::uint32_t crc = p.crc ? *p.crc : Crc32(p.data);
        const std::uint32_t size = p.size ? *p.size : static_cast<std::uint32_t>(p.data.size());
        const std::uint32_t packed =
            p.compressedSize ? *p.compressedSize : static_cast<std::uint32_t>(data.size());
        const bool descriptor = (p.flags & 8) != 0;
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size() - before.size());
        const std::string localName = p.localName ? *p.localName : p.name;
        std::string local;
        AppendLe(local, 0x04034b50, 4);
        AppendLe(local, 20, 2);
        AppendLe(local, p.localFlags ? *p.localFlags : p.flags, 2);
        AppendLe(local, p.method, 2);
        AppendLe(local, kDosTime & 0xFFFF, 2);
        AppendLe(local, kDosTime >> 16, 2);
        AppendLe(local, descriptor ? 0 : p.localCrc ? *p.localCrc : crc, 4);
        AppendLe(local, descriptor ? 0 : packed, 4);
        AppendLe(local, descriptor ? 0 : size, 4);
        AppendLe(local, localName.size(), 2);
        AppendLe(local, p.localExtra.size(), 2);
        out += local + localName + p.localExtra + data;
        if (descriptor) {
            if (p.descriptorSignature) {
                AppendLe(out, 0x08074b50, 4);
            }
            AppendLe(out, p.descriptorCrc ? *p.descriptorCrc : crc, 4);
            AppendLe(out, packed, 4);
            AppendLe(out, size, 4);
        }
        AppendLe(central, 0x02014b50, 4);
        AppendLe(central, (std::uint32_t { p.host } << 8) | 20, 2);
        AppendLe(central, 20, 2);
        AppendLe(central, p.flags, 2);
        AppendLe(central, p.method, 2);
        AppendLe(central, kDosTime & 0xFFFF, 2);
        AppendLe(central, kDosTime >> 16, 2);
        AppendLe(central, crc, 4);
        AppendLe(central, packed, 4);
        AppendLe(central, size, 4);
        AppendLe(central, p.name.size(), 2);
        AppendLe(central, p.centralExtra.size(), 2);
        AppendLe(central, 0, 2); // comment
        AppendLe(central, 0, 2); // disk
        AppendLe(central, 0, 2); // internal attributes
        AppendLe(central, p.attributes, 4);
        AppendLe(central, p.localOffset ? *p.localOffset : offset, 4);
        central += p.name + p.centralExtra;
    }
    const std::size_t centralAt = out.size() - before.size();
    out += central;
    AppendLe(out, 0x06054b50, 4);
    AppendLe(out, 0, 4);
    AppendLe(out, parts.size(), 2);
    AppendLe(out, parts.size(), 2);
    AppendLe(out, central.size(), 4);
    AppendLe(out, centralAt, 4);
    AppendLe(out, comment.size(), 2);
    return out + comment + after;
}

/// A ZIP holding MESSAGES.DAT of `total` zero bytes (a multiple of 1 MiB), deflated. The
/// headers claim `claimed` unpacked bytes (default: the truth), so that a lying header can be
/// shown. The CRC is the true one.
inline std::string ZipBomb(std::uint64_t total, std::uint64_t claimed = ~std::uint64_t { 0 })
{
    constexpr size_t kMiB = 1 << 20;
    if (claimed == ~std::uint64_t { 0 }) {
        claimed = total;
    }
    std::vector<unsigned char> zeros(kMiB, 0), buffer(1 << 16);
    z_stream z {};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    z.next_in = zeros.data();
    z.avail_in = static_cast<uInt>(zeros.size());
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    deflate(&z, Z_FULL_FLUSH); // byte-aligned and independent of what came before: repeatable
    const std::string chunk(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    deflate(&z, Z_FINISH);
    const std::string last(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
    deflateEnd(&z);

    const uLong mib_crc = crc32(0, zeros.data(), static_cast<uInt>(zeros.size()));
    uLong crc = 0;
    std::string data;
    for (std::uint64_t i = 0; i < total / kMiB; ++i) {
        crc = crc32_combine(crc, mib_crc, static_cast<z_off_t>(kMiB));
        data += chunk;
    }
    data += last;

    const std::string name = "MESSAGES.DAT";
    auto header = [&](bool central) {
        std::string h;
        AppendLe(h, central ? 0x02014b50 : 0x04034b50, 4);
        if (central) {
            AppendLe(h, 20, 2); // made by
        }
        AppendLe(h, 20, 2); // needed
        AppendLe(h, 0, 2);  // flags
        AppendLe(h, 8, 2);  // deflate
        AppendLe(h, kDosTime & 0xFFFF, 2);
        AppendLe(h, kDosTime >> 16, 2);
        AppendLe(h, crc, 4);
        AppendLe(h, data.size(), 4);
        AppendLe(h, claimed, 4);
        AppendLe(h, name.size(), 2);
        AppendLe(h, 0, 2); // extra
        if (central) {
            AppendLe(h, 0, 2); // comment
            AppendLe(h, 0, 2); // disk
            AppendLe(h, 0, 2); // internal attributes
            AppendLe(h, 0, 4); // external attributes
            AppendLe(h, 0, 4); // offset of the local header
        }
        return h + name;
    };
    std::string out = header(false) + data;
    const std::string central = header(true);
    const size_t central_at = out.size();
    out += central;
    AppendLe(out, 0x06054b50, 4);
    AppendLe(out, 0, 4);
    AppendLe(out, 1, 2);
    AppendLe(out, 1, 2);
    AppendLe(out, central.size(), 4);
    AppendLe(out, central_at, 4);
    AppendLe(out, 0, 2);
    return out;
}

} // namespace iw::test::images
