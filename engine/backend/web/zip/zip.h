#pragma once
// The browser build's zip reader, behind the few calls of the zip library that the asset
// bundle reader makes (engine/services/bundle.cpp), so that reader is the same in both builds.
// The web build finds this header as <zip.h>; the names live in namespace eng, so a program
// that links the real library as well (the desktop tests) keeps both apart.
//
// What it reads: a zip held in memory (not copied: the bytes outlive the archive), entries
// stored or deflated, their sizes, names and CRC-32 checked. Refused, with a reason: no end
// record, an end record or directory outside the bytes, zip64, encrypted entries, other
// methods, a local header that does not match its directory entry, data past the end, data
// that inflates to another size, a wrong checksum. Inflating uses stb_image's zlib decoder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

using zip_int64_t = std::int64_t;
using zip_uint64_t = std::uint64_t;
using zip_flags_t = std::uint32_t;

constexpr int ZIP_RDONLY = 16;
constexpr int ZIP_CHECKCONS = 4;
constexpr std::uint64_t ZIP_STAT_NAME = 1, ZIP_STAT_SIZE = 4, ZIP_STAT_COMP_SIZE = 8, ZIP_STAT_CRC = 16;

struct zip_error_t {
  std::string text;
};
struct zip_source_t {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};
struct zip_entry_t {
  std::string name;
  std::uint16_t method = 0, flags = 0;
  std::uint32_t crc = 0;
  std::uint64_t packed = 0, size = 0, localHeader = 0;
};
struct zip_t {
  zip_source_t* source = nullptr;
  std::vector<zip_entry_t> entries;
};
struct zip_stat_t {
  std::uint64_t valid = 0;
  const char* name = nullptr;
  zip_uint64_t index = 0, size = 0, comp_size = 0;
  std::uint32_t crc = 0;
  std::uint16_t comp_method = 0;
};
struct zip_file_t {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
};

void zip_error_init(zip_error_t* error);
void zip_error_fini(zip_error_t* error);
const char* zip_error_strerror(zip_error_t* error);
zip_source_t* zip_source_buffer_create(const void* data, zip_uint64_t size, int freeWhenDone,
                                       zip_error_t* error);
void zip_source_free(zip_source_t* source);
// On success the archive owns the source.
zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t* error);
void zip_discard(zip_t* archive);
zip_int64_t zip_get_num_entries(zip_t* archive, zip_flags_t flags);
void zip_stat_init(zip_stat_t* st);
int zip_stat_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* st);
// Inflates and checks the whole entry; null when it is broken (see the top of this file).
zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags);
zip_int64_t zip_fread(zip_file_t* file, void* out, zip_uint64_t bytes);
int zip_fclose(zip_file_t* file);
// Why the last zip_fopen_index failed (for tests and logs).
const std::string& zip_last_file_error();

}  // namespace eng
