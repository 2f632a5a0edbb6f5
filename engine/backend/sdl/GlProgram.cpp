/*
 * Compiles a vertex and a fragment source and links them into one program, with errors prefixed by
 * the program's name. Failing paths delete the GL objects they made, and id_ changes only after a
 * successful link, so a failed rebuild keeps the earlier program. A current GL context is needed
 * throughout, the destructor included.
 */
#include "engine/backend/sdl/GlProgram.h"

#include <vector>

namespace eng {

namespace {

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
  static const char* header = "#version 300 es\nprecision highp float;\nprecision mediump int;\n";
  // GLSL wants #version first, so the header precedes the source; GL joins both strings.
  const char* parts[2] = {header, source};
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

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const char* vertexSource, const char* fragmentSource,
                      std::initializer_list<const char*> attributes, std::string& error) {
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
  // Locations take effect at linking, so they are bound before it: the first name gets 0, the next
  // 1.
  for (const char* a : attributes) glBindAttribLocation(p, index++, a);
  glLinkProgram(p);
  // Attached shaders are only marked here and go away with the program.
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
  return true;
}

// Gives -1 for a name the program does not use, and glUniform calls ignore -1.
GLint GlProgram::uniform(const char* name) const { return glGetUniformLocation(id_, name); }

}  // namespace eng
