// The browser build's zip reader (engine/backend/web/zip/zip.h).
#include <array>
#include <cstring>
#include <limits>

#include "engine/backend/web/zip/zip.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

// Signatures as u32 reads them from little-endian bytes: 50 4b 05 06 in the data gives 0x06054b50.
constexpr std::uint32_t kEndRecord = 0x06054b50, kDirectoryEntry = 0x02014b50, kLocalHeader = 0x04034b50;
// Sizes of the fixed parts only. The name, extra field and comment follow with lengths of their
// own, so each is checked separately before it is read.
constexpr std::size_t kEndRecordSize = 22, kDirectoryEntrySize = 46, kLocalHeaderSize = 30;
constexpr std::size_t kMaxComment = 0xffff;

// One string shared by all archives. A successful zip_fopen_index clears it, so it is non-empty
// only after a failed open.
std::string lastFileError;

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
  // Each byte is widened before its shift. As a plain int, a top byte of 0x80 or more shifted by
  // 24 would overflow the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The table holds the effect of eight single-bit steps for each byte value, so the loop below
// handles a byte per lookup. It is built on the first call. Empty input gives 0, because the
// initial and final inversions cancel.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xffffffffu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// Typed as zip_t* so that a refusal in zip_open_from_source is a single return. The caller may
// pass a null error and then gets only the null result.
zip_t* refuse(zip_error_t* error, const char* why) {
  if (error) error->text = why;
  return nullptr;
}

}  // namespace

void zip_error_init(zip_error_t* error) {
  if (error) error->text.clear();
}
void zip_error_fini(zip_error_t* error) { zip_error_init(error); }
// The pointer belongs to the error's own string and lasts only until that error is changed or
// cleared.
const char* zip_error_strerror(zip_error_t* error) {
  return error && !error->text.empty() ? error->text.c_str() : "no error";
}

// The unnamed int is ignored: the source only points at the caller's bytes, and zip_source_free
// deletes just this small object. Null data with size 0 is accepted here and refused later, at
// opening, as too short.
zip_source_t* zip_source_buffer_create(const void* data, zip_uint64_t size, int, zip_error_t* error) {
  if (!data && size > 0) {
    if (error) error->text = "no bytes";
    return nullptr;
  }
  auto* s = new zip_source_t;
  s->data = static_cast<const std::uint8_t*>(data);
  s->size = static_cast<std::size_t>(size);
  return s;
}

void zip_source_free(zip_source_t* source) { delete source; }

zip_t* zip_open_from_source(zip_source_t* source, int, zip_error_t* error) {
  if (!source) return refuse(error, "no source");
  const std::uint8_t* d = source->data;
  const std::size_t n = source->size;
  if (n < kEndRecordSize) return refuse(error, "Not a zip archive");
  // The end record is the last thing in the file, followed only by its comment.
  std::size_t end = std::numeric_limits<std::size_t>::max();
  // The comment length is a 16-bit field, so the record can start at most 65535 bytes before its
  // last possible place. For n = 100000 the search covers 99978 down to 34443; for small files it
  // stops at 0.
  const std::size_t lowest = n - kEndRecordSize > kMaxComment ? n - kEndRecordSize - kMaxComment : 0;
  // The test compares before the decrement, so the body sees n - 22 first and lowest last, and an
  // unsigned index can still reach 0.
  for (std::size_t at = n - kEndRecordSize + 1; at-- > lowest;) {
    // The signature alone is not enough, since the same four bytes may occur inside the comment.
    // The record's comment must also end exactly at the end of the data.
    if (u32(d + at) == kEndRecord && at + kEndRecordSize + u16(d + at + 20) == n) {
      end = at;
      break;
    }
  }
  if (end == std::numeric_limits<std::size_t>::max()) return refuse(error, "Not a zip archive");
  const std::uint8_t* e = d + end;
  const std::uint16_t disk = u16(e + 4), dirDisk = u16(e + 6), here = u16(e + 8), count = u16(e + 10);
  const std::uint32_t dirSize = u32(e + 12), dirStart = u32(e + 16);
  // These all-ones values are the format's markers for a number kept in a zip64 record, so they
  // must not be used as real sizes or offsets.
  if (dirSize == 0xffffffffu || dirStart == 0xffffffffu || count == 0xffff)
    return refuse(error, "Zip64 archives are not read");
  if (disk != 0 || dirDisk != 0 || here != count)
    return refuse(error, "Multi-disk zip archives not supported");
  // The first test must come first: it keeps end - dirStart from wrapping. Together they put the
  // whole directory before the end record.
  if (dirStart > end || dirSize > end - dirStart) return refuse(error, "Zip archive inconsistent");

  auto* z = new zip_t;
  z->entries.reserve(count);
  std::size_t at = dirStart;
  const std::size_t dirEnd = static_cast<std::size_t>(dirStart) + dirSize;
  for (int i = 0; i < count; ++i) {
    // at never passes dirEnd, because the check on whole below runs before at moves on, so this
    // subtraction cannot wrap.
    if (dirEnd - at < kDirectoryEntrySize || u32(d + at) != kDirectoryEntry) {
      delete z;
      return refuse(error, "Zip archive inconsistent");
    }
    const std::uint8_t* c = d + at;
    zip_entry_t entry;
    entry.flags = u16(c + 8);
    entry.method = u16(c + 10);
    entry.crc = u32(c + 16);
    entry.packed = u32(c + 20);
    entry.size = u32(c + 24);
    const std::size_t nameLength = u16(c + 28), extraLength = u16(c + 30), commentLength = u16(c + 32);
    entry.localHeader = u32(c + 42);
    const std::size_t whole = kDirectoryEntrySize + nameLength + extraLength + commentLength;
    // The variable-length parts must also fit in the directory before the name is copied out of
    // it.
    if (dirEnd - at < whole || entry.packed == 0xffffffffu || entry.size == 0xffffffffu ||
        entry.localHeader == 0xffffffffu) {
      delete z;
      return refuse(error,
                    entry.packed == 0xffffffffu ? "Zip64 archives are not read" : "Zip archive inconsistent");
    }
    entry.name.assign(reinterpret_cast<const char*>(c + kDirectoryEntrySize), nameLength);
    // zip_stat_index hands names out as C strings, where an embedded zero byte would silently cut
    // the name short.
    if (entry.name.find('\0') != std::string::npos) {
      delete z;
      return refuse(error, "Zip archive inconsistent");
    }
    z->entries.push_back(std::move(entry));
    at += whole;
  }
  // Ownership passes only here, once every entry has been accepted. After any refusal above, the
  // source is still the caller's to free.
  z->source = source;
  return z;
}

void zip_discard(zip_t* archive) {
  if (!archive) return;
  zip_source_free(archive->source);
  delete archive;
}

zip_int64_t zip_get_num_entries(zip_t* archive, zip_flags_t) {
  return archive ? static_cast<zip_int64_t>(archive->entries.size()) : -1;
}

void zip_stat_init(zip_stat_t* st) {
  if (st) *st = zip_stat_t{};
}

int zip_stat_index(zip_t* archive, zip_uint64_t index, zip_flags_t, zip_stat_t* st) {
  if (!archive || !st || index >= archive->entries.size()) return -1;
  const zip_entry_t& e = archive->entries[static_cast<std::size_t>(index)];
  zip_stat_init(st);
  st->valid = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
  // Points into the archive's own entry, so it must not be used after zip_discard.
  st->name = e.name.c_str();
  st->index = index;
  st->size = e.size;
  st->comp_size = e.packed;
  st->crc = e.crc;
  st->comp_method = e.method;
  return 0;
}

// Each check makes the next read possible: the local header must fit before its lengths are read,
// and the data must fit before it is unpacked. The result holds its own copy of the bytes and does
// not refer back to the archive.
zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t) {
  const auto fail = [](const char* why) -> zip_file_t* {
    lastFileError = why;
    return nullptr;
  };
  if (!archive || index >= archive->entries.size()) return fail("no such entry");
  const zip_entry_t& e = archive->entries[static_cast<std::size_t>(index)];
  // Bit 0 of the flags marks an encrypted entry.
  if (e.flags & 1) return fail("encrypted entry");
  // Method 0 is stored, 8 is deflate.
  if (e.method != 0 && e.method != 8) return fail("compression method not supported");
  const std::uint8_t* d = archive->source->data;
  const std::size_t n = archive->source->size;
  if (e.localHeader > n || n - e.localHeader < kLocalHeaderSize || u32(d + e.localHeader) != kLocalHeader)
    return fail("local header missing");
  const std::uint8_t* l = d + e.localHeader;
  // Taken from the local header, not the directory, because the extra field may have a different
  // length in each and the data starts after the local one.
  const std::size_t nameLength = u16(l + 26), extraLength = u16(l + 28);
  const std::size_t start = e.localHeader + kLocalHeaderSize + nameLength + extraLength;
  // start > n is tested first, so the name comparison stays inside the data.
  if (start > n || nameLength != e.name.size() ||
      std::memcmp(l + kLocalHeaderSize, e.name.data(), nameLength) != 0)
    return fail("local header does not match the directory");
  if (e.packed > n - start) return fail("entry data past the end of the archive");
  // The decoder takes its lengths as int, so larger values could not be passed to it unchanged.
  if (e.size > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ||
      e.packed > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
    return fail("entry too large");

  auto* f = new zip_file_t;
  const std::uint8_t* packed = d + start;
  if (e.method == 0) {
    if (e.packed != e.size) {
      delete f;
      return fail("stored entry whose sizes differ");
    }
    f->bytes.assign(packed, packed + e.size);
  } else {
    f->bytes.resize(static_cast<std::size_t>(e.size));
    // One byte of room past the size would hide a longer stream: the buffer is exactly the size.
    const int got = e.size == 0 ? 0
                                : stbi_zlib_decode_noheader_buffer(
                                      reinterpret_cast<char*>(f->bytes.data()), static_cast<int>(e.size),
                                      reinterpret_cast<const char*>(packed), static_cast<int>(e.packed));
    // Catches both a decoder failure, which is negative, and a stream that ends early and leaves
    // the tail of the buffer unfilled.
    if (got < 0 || static_cast<std::uint64_t>(got) != e.size) {
      delete f;
      return fail("entry does not inflate to its size");
    }
  }
  if (crc32(f->bytes.data(), f->bytes.size()) != e.crc) {
    delete f;
    return fail("CRC error");
  }
  lastFileError.clear();
  return f;
}

zip_int64_t zip_fread(zip_file_t* file, void* out, zip_uint64_t bytes) {
  if (!file || (!out && bytes > 0)) return -1;
  // Clamping to what remains keeps at no greater than the size, so the subtraction cannot wrap.
  // With 10 bytes and at = 8, asking for 4 copies 2, and the next call returns 0, meaning the end.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(bytes), file->bytes.size() - file->at);
  if (n > 0) std::memcpy(out, file->bytes.data() + file->at, n);
  file->at += n;
  return static_cast<zip_int64_t>(n);
}

int zip_fclose(zip_file_t* file) {
  delete file;
  return 0;
}

const std::string& zip_last_file_error() { return lastFileError; }

}  // namespace eng
