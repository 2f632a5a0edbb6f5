#pragma once
// Zips made with the zip library for the browser build's own zip reader (web_zip_test.cpp,
// which cannot include the library's header beside the reader's).
#include <cstdint>
#include <string>
#include <vector>

struct WebZipEntry {
  std::string name;
  std::vector<uint8_t> bytes;
  bool stored = false;  // no compression
};

// The archive's bytes, made in memory by libzip.
std::vector<uint8_t> webZipFixture(const std::vector<WebZipEntry>& entries);
