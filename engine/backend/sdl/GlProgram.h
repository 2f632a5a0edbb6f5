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
  GLint uniform(const char* name) const;
  void use() const { glUseProgram(id_); }

 private:
  GLuint id_ = 0;
};

}  // namespace eng
