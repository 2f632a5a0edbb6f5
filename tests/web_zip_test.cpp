// The browser build's zip reader (engine/backend/web/zip/zip.h) against archives the zip
// library wrote, and against the ways a downloaded bundle can be broken.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/backend/web/zip/zip.h"
#include "tests/web_zip_fixture.h"

namespace {

std::vector<uint8_t> ramp(std::size_t n, int seed) {
  std::vector<uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = static_cast<uint8_t>((i * 7 + static_cast<std::size_t>(seed)) % 251);
  return v;
}

const std::vector<WebZipEntry> kEntries = {
    {"icons/shark.png", ramp(5000, 1), false},
    {"icons/boat.png", ramp(700, 2), true},
    {"empty.txt", {}, false},
    {"README.txt", {'h', 'i'}, true},
};

struct Read {
  std::string openError;                                            // empty when the archive opened
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;  // what each entry read as
  std::vector<std::string> fileErrors;                              // per entry, empty when it read
};

Read readAll(const std::vector<uint8_t>& bytes) {
  Read r;
  eng::zip_error_t err;
  eng::zip_error_init(&err);
  eng::zip_source_t* src = eng::zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  eng::zip_t* za = eng::zip_open_from_source(src, eng::ZIP_RDONLY | eng::ZIP_CHECKCONS, &err);
  if (!za) {
    r.openError = eng::zip_error_strerror(&err);
    eng::zip_source_free(src);
    return r;
  }
  for (eng::zip_int64_t i = 0; i < eng::zip_get_num_entries(za, 0); ++i) {
    eng::zip_stat_t st;
    eng::zip_stat_init(&st);
    EXPECT_EQ(eng::zip_stat_index(za, static_cast<eng::zip_uint64_t>(i), 0, &st), 0);
    std::vector<uint8_t> out(static_cast<std::size_t>(st.size));
    eng::zip_file_t* f = eng::zip_fopen_index(za, static_cast<eng::zip_uint64_t>(i), 0);
    if (!f) {
      r.fileErrors.push_back(eng::zip_last_file_error());
      continue;
    }
    const eng::zip_int64_t got = out.empty() ? 0 : eng::zip_fread(f, out.data(), out.size());
    eng::zip_fclose(f);
    EXPECT_EQ(got, static_cast<eng::zip_int64_t>(out.size()));
    r.fileErrors.emplace_back();
    r.files.emplace_back(st.name, std::move(out));
  }
  eng::zip_discard(za);
  return r;
}

// Offset of the first local header and of the first central directory entry.
std::size_t find(const std::vector<uint8_t>& b, uint32_t signature, std::size_t from = 0) {
  for (std::size_t i = from; i + 4 <= b.size(); ++i)
    if (b[i] == (signature & 0xff) && b[i + 1] == ((signature >> 8) & 0xff) &&
        b[i + 2] == ((signature >> 16) & 0xff) && b[i + 3] == (signature >> 24))
      return i;
  return std::string::npos;
}

}  // namespace

TEST(WebZipReader, ReadsStoredAndDeflatedEntriesAsTheZipLibraryWroteThem) {
  const std::vector<uint8_t> zip = webZipFixture(kEntries);
  const Read r = readAll(zip);
  ASSERT_EQ(r.openError, "");
  ASSERT_EQ(r.files.size(), kEntries.size());
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    EXPECT_EQ(r.files[i].first, kEntries[i].name);
    EXPECT_EQ(r.files[i].second, kEntries[i].bytes) << kEntries[i].name;
  }
  // A comment after the end record is part of the format.
  std::vector<uint8_t> commented = zip;
  const std::size_t end = find(commented, 0x06054b50);
  ASSERT_NE(end, std::string::npos);
  const std::string comment = "made for the tests";
  commented[end + 20] = static_cast<uint8_t>(comment.size());
  commented.insert(commented.end(), comment.begin(), comment.end());
  EXPECT_EQ(readAll(commented).openError, "");
}

TEST(WebZipReader, RefusesBrokenArchivesAndEntries) {
  const std::vector<uint8_t> zip = webZipFixture(kEntries);
  const std::size_t local = find(zip, 0x04034b50), central = find(zip, 0x02014b50);
  ASSERT_NE(local, std::string::npos);
  ASSERT_NE(central, std::string::npos);
  const std::size_t firstData =
      local + 30 + kEntries[0].name.size() + (zip[local + 28] | (zip[local + 29] << 8));

  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
    bool opens;              // the archive itself still opens
    const char* entryError;  // the first entry's error when it opens
  };
  const std::vector<Case> cases = {
      {"cut short (no end record)", [](std::vector<uint8_t>& b) { b.resize(b.size() - 10); }, false, ""},
      {"not a zip at all", [](std::vector<uint8_t>& b) { b.assign(100, 'x'); }, false, ""},
      {"the directory outside the file", [](std::vector<uint8_t>& b) { b[find(b, 0x06054b50) + 19] = 0x7f; },
       false, ""},
      {"a bit flipped in deflated data", [&](std::vector<uint8_t>& b) { b[firstData + 40] ^= 0x10; }, true,
       ""},
      {"a wrong checksum", [&](std::vector<uint8_t>& b) { b[central + 16] ^= 0xff; }, true, "CRC error"},
      {"an encrypted entry", [&](std::vector<uint8_t>& b) { b[central + 8] |= 1; }, true, "encrypted entry"},
      {"another method", [&](std::vector<uint8_t>& b) { b[central + 10] = 12; }, true,
       "compression method not supported"},
      {"a local header under another name", [&](std::vector<uint8_t>& b) { b[local + 30] = 'X'; }, true,
       "local header does not match the directory"},
      {"data claimed past the end",
       [&](std::vector<uint8_t>& b) {
         b[central + 22] = 0xff;
         b[central + 23] = 0x7f;
       },
       true, "entry data past the end of the archive"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = zip;
    c.spoil(bytes);
    const Read r = readAll(bytes);
    EXPECT_EQ(r.openError.empty(), c.opens) << c.what << ": " << r.openError;
    if (!c.opens || r.fileErrors.empty()) continue;
    EXPECT_FALSE(r.fileErrors[0].empty()) << c.what << ": the broken entry was read";
    if (*c.entryError) {
      EXPECT_EQ(r.fileErrors[0], c.entryError) << c.what;
    }
    // The other entries are unharmed.
    for (std::size_t i = 1; i < r.fileErrors.size(); ++i)
      EXPECT_EQ(r.fileErrors[i], "") << c.what << ": entry " << i;
  }
}
