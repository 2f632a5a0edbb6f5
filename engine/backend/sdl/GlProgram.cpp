#include "engine/backend/sdl/GlProgram.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/atomic_file.h"
#include "engine/log.h"

namespace eng {

namespace {

const char* const kHeader = "#version 300 es\nprecision highp float;\nprecision mediump int;\n";

struct Cache {
  std::string dir;      // empty: no cache
  std::string driver;   // what the binaries are only good for
  bool usable = false;  // a directory and a driver that hands out binaries
  bool warned = false;  // the first failure to write is logged, not every one
  int loaded = 0, compiled = 0;
};
Cache& cache() {
  static Cache c;
  return c;
}

// FNV-1a, 64 bits: the key of a program's sources and of a file's bytes (not for secrets:
// it tells a changed shader or a damaged file from the one written).
uint64_t fnv(std::string_view bytes, uint64_t h = 14695981039346656037ull) {
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The file of a program: its name in lower-case letters, digits and dashes.
std::string cacheFile(const char* name) {
  std::string file;
  for (const char* c = name; *c; ++c) {
    const char ch = *c;
    if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))
      file += ch;
    else if (ch >= 'A' && ch <= 'Z')
      file += static_cast<char>(ch - 'A' + 'a');
    else
      file += '-';
  }
  return cache().dir + "/" + file + ".bin";
}

// A cached program: magic, layout version, the sources' key, the binary's format and size,
// the binary's checksum, then the binary.
constexpr char kMagic[4] = {'S', 'H', 'P', 'B'};
constexpr uint32_t kLayout = 1;
struct FileHead {
  char magic[4];
  uint32_t layout;
  uint64_t key;
  uint32_t format;
  uint32_t length;
  uint64_t checksum;
};
constexpr std::size_t kMaxBinary = 16u << 20;

// The compiler's or linker's message for a shader or program.
template <class GetIv, class GetLog>
std::string infoLog(GLuint id, GetIv getIv, GetLog getLog) {
  GLint len = 0;
  getIv(id, GL_INFO_LOG_LENGTH, &len);
  // GL's length counts the closing NUL and is 0 without a log; one zeroed char then still reads as
  // an empty string.
  std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
  getLog(id, len, nullptr, log.data());
  return log.data();
}

GLuint compile(GLenum stage, const char* source, std::string& error) {
  const char* parts[2] = {kHeader, source};
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader: " + infoLog(s, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The key of a program: the driver, both stages as compiled, and the attribute names in order.
uint64_t programKey(const char* vertexSource, const char* fragmentSource,
                    std::initializer_list<const char*> attributes) {
  uint64_t h = fnv(cache().driver);
  h = fnv(kHeader, h);
  h = fnv(vertexSource, h);
  h = fnv(std::string_view("\0", 1), h);
  h = fnv(fragmentSource, h);
  for (const char* a : attributes) h = fnv(std::string_view(a, std::strlen(a) + 1), h);
  return h;
}

#ifndef __EMSCRIPTEN__
// The cached binary of `name` when it is the one for `key`; 0 otherwise (missing, stale,
// damaged, or refused by the driver).
GLuint loadCached(const char* name, uint64_t key) {
  const std::string path = cacheFile(name);
  std::string bytes, error;
  bool missing = false;
  if (!AtomicFile::readRegular(path, kMaxBinary + sizeof(FileHead), bytes, error, &missing)) {
    if (!missing) Log::warn("renderer: program cache " + path + " not used: " + error);
    return 0;
  }
  FileHead head{};
  if (bytes.size() < sizeof head) {
    Log::warn("renderer: program cache " + path + " is cut short; compiled again");
    return 0;
  }
  std::memcpy(&head, bytes.data(), sizeof head);
  if (std::memcmp(head.magic, kMagic, sizeof kMagic) != 0 || head.layout != kLayout ||
      head.length != bytes.size() - sizeof head ||
      head.checksum != fnv(std::string_view(bytes).substr(sizeof head))) {
    Log::warn("renderer: program cache " + path + " is damaged; compiled again");
    return 0;
  }
  if (head.key != key) return 0;  // other sources or another driver: compiled again, quietly
  GLuint p = glCreateProgram();
  glProgramBinary(p, head.format, bytes.data() + sizeof head, static_cast<GLsizei>(head.length));
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (glGetError() != GL_NO_ERROR || !ok) {
    glDeleteProgram(p);
    Log::info("renderer: the driver refused the cached program " + path + "; compiled again");
    return 0;
  }
  return p;
}

void storeCached(const char* name, uint64_t key, GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0 || static_cast<std::size_t>(length) > kMaxBinary) return;
  std::string bytes(sizeof(FileHead) + static_cast<std::size_t>(length), '\0');
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, bytes.data() + sizeof(FileHead));
  if (glGetError() != GL_NO_ERROR || written <= 0 || written > length) return;
  bytes.resize(sizeof(FileHead) + static_cast<std::size_t>(written));
  FileHead head{};
  std::memcpy(head.magic, kMagic, sizeof kMagic);
  head.layout = kLayout;
  head.key = key;
  head.format = format;
  head.length = static_cast<uint32_t>(written);
  head.checksum = fnv(std::string_view(bytes).substr(sizeof head));
  std::memcpy(bytes.data(), &head, sizeof head);
  std::string error;
  if (!AtomicFile::write(cacheFile(name), bytes, error) && !cache().warned) {
    cache().warned = true;
    Log::warn("renderer: cannot keep compiled programs in " + cache().dir + ": " + error);
  }
}
#endif

}  // namespace

void GlProgram::setCacheDirectory(const std::string& dir) {
  Cache& c = cache();
  c.dir = dir;
  c.usable = false;
#ifndef __EMSCRIPTEN__
  if (dir.empty()) return;
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (formats <= 0) {
    Log::info("renderer: the driver offers no program binaries; programs are compiled each start");
    return;
  }
  auto text = [](GLenum e) {
    const char* s = reinterpret_cast<const char*>(glGetString(e));
    return std::string(s ? s : "?");
  };
  c.driver = text(GL_VENDOR) + "\n" + text(GL_RENDERER) + "\n" + text(GL_VERSION) + "\n" +
             text(GL_SHADING_LANGUAGE_VERSION);
  c.usable = true;
#endif
}

int GlProgram::loadedFromCache() { return cache().loaded; }
int GlProgram::compiled() { return cache().compiled; }

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const char* vertexSource, const char* fragmentSource,
                      std::initializer_list<const char*> attributes, std::string& error) {
  const bool cached = cache().usable;
  const uint64_t key = cached ? programKey(vertexSource, fragmentSource, attributes) : 0;
#ifndef __EMSCRIPTEN__
  if (cached) {
    if (GLuint p = loadCached(name, key)) {
      if (id_) glDeleteProgram(id_);
      id_ = p;
      ++cache().loaded;
      return true;
    }
  }
#endif
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) {
    error = std::string(name) + ": " + error;
    return false;
  }
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string(name) + ": " + error;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  GLuint index = 0;
  for (const char* a : attributes) glBindAttribLocation(p, index++, a);
#ifndef __EMSCRIPTEN__
  if (cached) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = std::string(name) + ": link: " + infoLog(p, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(p);
    return false;
  }
  if (id_) glDeleteProgram(id_);
  id_ = p;
  ++cache().compiled;
#ifndef __EMSCRIPTEN__
  if (cached) storeCached(name, key, p);
#endif
  return true;
}

// Gives -1 for a name the program does not use, and glUniform calls ignore -1.
GLint GlProgram::uniform(const char* name) const { return glGetUniformLocation(id_, name); }

}  // namespace eng
