#pragma once
// A linked GL ES 3.0 shader program. Uniform locations are looked up once, right after
// linking, by the renderers that own the program; draws only use the stored locations.
#include <GLES3/gl3.h>

#include <string>

namespace eng {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles both stages (sources without the version line, which is added) and links them
  // with the attribute locations given as "name" -> index in order. False with the compiler's
  // message in `error`.
  bool build(const char* name, const char* vertexSource, const char* fragmentSource,
             std::initializer_list<const char*> attributes, std::string& error);
  GLuint id() const { return id_; }

  // Linked programs kept on disk, one file per program name in `dir` (created when first
  // written), where the driver hands out program binaries: a later start loads the binary
  // instead of compiling and linking. A file is used only when it was made from the same
  // sources and attributes by the same driver (renderer, version and shading language
  // strings) and its bytes check out; anything else is compiled again and the file
  // replaced. Empty (the default) keeps nothing. Call with the GL context current. No
  // binaries in a browser: there it does nothing.
  static void setCacheDirectory(const std::string& dir);
  // Programs this run loaded from the cache, and compiled.
  static int loadedFromCache();
  static int compiled();
  GLint uniform(const char* name) const;
  void use() const { glUseProgram(id_); }

 private:
  GLuint id_ = 0;
};

}  // namespace eng
