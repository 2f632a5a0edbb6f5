#pragma once
// Asset bundles: a zip archive of PNG images, each an asset named by its file name without
// directory and ".png" (so "icons/racer.png" is the asset "racer"). Other entries are
// ignored. Reading is bounded: at most maxEntries images, each at most maxImageBytes packed
// and maxImageSide pixels a side, and at most maxTotalPixels in all, and no image whose data
// inflates past what its header implies (a decompression bomb); an archive that breaks a
// limit, is not a zip, or holds a PNG that does not decode is refused whole, with the reason.
// Decoding runs on any thread (it touches no engine state).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Sprite;

class AssetBundle {
 public:
  static constexpr int maxEntries = 256;
  static constexpr std::size_t maxImageBytes = 2u << 20;
  static constexpr int maxImageSide = 1024;
  static constexpr std::size_t maxTotalPixels = 8u << 20;
  static constexpr std::size_t maxFileBytes = 64u << 20;
  static constexpr const char* extension = ".bundle";

  // Null and `error` set when the bytes are not a bundle this game can read.
  static std::shared_ptr<AssetBundle> fromBytes(const std::vector<uint8_t>& bytes, std::string& error);
  static std::shared_ptr<AssetBundle> fromFile(const std::string& path, std::string& error);

  bool contains(const std::string& name) const { return sprites_.count(name) != 0; }
  // The image of that name, or null.
  std::shared_ptr<Sprite> sprite(const std::string& name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

}  // namespace eng
