#pragma once
// Draws the 3D part of a frame: for each enabled camera in depth order its sky (from the
// sky material's colours, "_Exposure" and "_Tint", an optional "_HorizonColor", a star
// field and the moon by "_Stars", soft clouds by "_Clouds", "_CloudColor" and "_CloudShade"),
// the lit meshes, the water with its moving
// waves, transparent meshes and the particle billboards, all under the sun, the ambient colour
// and the exponential fog of the render settings.
#include <GLES3/gl3.h>

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/GlProgram.h"

namespace eng {

// Where a frame's draw time goes, for the rendered benchmarks: while timing is on, the GL is
// finished at the end of each pass (which slows the frame a little) and the pass's wall time
// and the process's CPU time over it added up. Process-wide: one window draws at a time.
// Clear: the clear and what a camera gathers and sorts; Upscale: the blit of a scene drawn
// below full scale.
enum class RenderPass { Clear, Opaque, Water, Sky, Transparent, Particles, Upscale, Ui, Count };
struct RenderPassTimes {
  double seconds[static_cast<int>(RenderPass::Count)] = {};
  // The process's CPU time over each pass: on a software renderer, what its threads spent on it.
  double cpuSeconds[static_cast<int>(RenderPass::Count)] = {};
  static const char* name(RenderPass p);
};
void setRenderPassTiming(bool on);
bool renderPassTiming();
RenderPassTimes& renderPassTimes();
// A frame's draw starts (what came before it is no pass's).
void beginRenderPasses();
// Ends `pass` now (a glFinish, then its time added) when timing is on; starts the next.
void endRenderPass(RenderPass pass);

class Camera;
class Material;
class Mesh;
class MeshRenderer;

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(std::string& error);
  // Draws every camera into the current framebuffer of `width` x `height` pixels.
  void render(int width, int height, float seconds);
  // Strength 0..1 of a lightning flash seen this frame (the frame is brightened by it).
  float flash() const { return flash_; }
  // Meshes drawn in the last frame (for the benchmark's notes).
  int drawCalls() const { return drawCalls_; }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint32_t version = 0;
    bool closed = false;       // no back face shows: culled in opaque draws
    bool byFace = false;       // packed by face (packByFace): drawn with the per-face program
    bool byFaceAsked = false;  // what the upload was asked for
    std::weak_ptr<Mesh> owner;
  };
  struct Draw {
    MeshRenderer* renderer;
    const Material* material;
    GpuMesh* mesh;
    float distance;  // of the bounds' centre from the eye
    float nearest;   // the nearest the bounding sphere comes to the eye
    int role;        // 0 unlit, 1 standard, 2 specular, 3 water, 4 plain
  };
  struct Frame {
    glm::mat4 view, proj, viewProj;
    glm::vec3 cameraPos, sunDir, sunColour, ambient, fogColour;
    float fogDensity;
    int width, height;  // of the camera's viewport, in pixels
  };
  // The sky of a camera that draws nothing else, left to the camera drawn next over the same
  // pixels: drawn after that camera's opaque world, only where nothing covers it.
  struct PendingSky {
    const Material* material = nullptr;
    Frame frame;
    int x = 0, y = 0, w = 0, h = 0;
  };
  struct MeshProgram {
    GlProgram program;
    GLint model = -1, normalMat = -1, viewProj = -1, colour = -1, specColour = -1, shininess = -1, gloss = -1,
          role = -1, sunDir = -1, sunColour = -1, ambient = -1, camPos = -1, fogColour = -1, fogDensity = -1,
          time = -1, waveHeight = -1, waveSpeed = -1, baseColour = -1, reflColour = -1, swim = -1, wake = -1,
          wakeSpeed = -1, edge = -1, foamColour = -1, wakeRing = -1;
    bool built = false, failed = false;  // for those compiled when first drawn
  };
  struct SkyProgram {
    GlProgram program;
    GLint invViewProj = -1, top = -1, horizon = -1, ground = -1, sunDir = -1, sunColour = -1, fogColour = -1,
          fog = -1, stars = -1, clouds = -1, cloudLit = -1, cloudShade = -1;
    bool built = false, failed = false;
  };
  // The water's programs by what of the boat's wake they draw, and the sky's by its clouds
  // (1) and night (2): compiled when first drawn (kept in the program cache like the rest).
  enum WaterVariant { kPlainWater, kHullRing, kWake, kWaterVariants };
  static constexpr int kSkyClouds = 1, kSkyNight = 2, kSkyVariants = 4;

  // `byFace`: pack a flat-shaded mesh by face, to be lit once per face (for stand-ins).
  GpuMesh* upload(const std::shared_ptr<Mesh>& mesh, bool byFace = false);
  void collectLighting(Frame& f) const;
  // `leaveSky`: the camera's sky is left to the next camera (see PendingSky).
  void drawCamera(Camera& cam, int width, int height, float seconds, bool leaveSky);
  void drawSky(const Frame& f, const Material* sky, float seconds);
  // `cullClosed`: back faces of closed meshes are skipped (opaque draws only; through a
  // see-through surface its back shows).
  void drawMeshes(const Frame& f, std::vector<Draw>& draws, float seconds, bool cullClosed);
  // The particle effects on the camera's layers.
  void drawParticles(const Frame& f, uint32_t cullingMask);
  // The first `count` streaks of streakVerts_ (four corners each); `pixels` a metre covers at
  // unit depth.
  void drawStreaks(const Frame& f, std::size_t count, float pixels);
  // The bound element buffer (particleIbo_) holds the corners of at least `quads` quads.
  void quadIndices(std::size_t quads);
  void setFrameUniforms(const MeshProgram& p, const Frame& f, float seconds) const;
  // The uniform locations of a linked mesh program.
  static void locate(MeshProgram& m);
  // The variant, compiled on first use; null (logged once) when it does not compile.
  MeshProgram* waterProgram(int variant);
  SkyProgram* skyProgram(int variant);
  // What of the boat's wake on `material` the camera of `f` can see (a WaterVariant).
  static int wakeVariant(const Frame& f, const Material* material, float seaLevel);
  void pruneMeshes();

  MeshProgram lit_, litFaces_;
  MeshProgram water_[kWaterVariants];
  SkyProgram sky_[kSkyVariants];
  GlProgram particles_;
  GLint partViewProj_ = -1, partFogColour_ = -1, partFogDensity_ = -1, partCamPos_ = -1;
  GLuint emptyVao_ = 0;
  // A particle's quad: four corners, two triangles by a shared index list.
  struct ParticleVertex {
    float x, y, z;
    uint8_t u, v, pad[2];
    uint8_t r, g, b, a;
  };
  GLuint particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
  std::size_t particleBytes_ = 0;  // what the vertex buffer holds
  std::size_t particleQuads_ = 0;  // quads the index buffer covers
  // A corner of a rain streak's quad: the drop's middle, the streak's height in metres, its
  // colour and which corner (0 or 1 each way); the vertex shader sets the quad up on screen.
  struct StreakVertex {
    float x, y, z, height;
    uint8_t r, g, b, a;
    uint8_t cu, cv, pad[2];
  };
  GlProgram streaks_;
  GLint streakViewProj_ = -1, streakFogColour_ = -1, streakFogDensity_ = -1, streakCamPos_ = -1,
        streakPixels_ = -1, streakPixelClip_ = -1;
  GLuint streakVao_ = 0, streakVbo_ = 0;
  std::size_t streakBytes_ = 0;  // what the vertex buffer holds
  std::vector<StreakVertex> streakVerts_;

  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::vector<Camera*> cameras_;
  const std::vector<MeshRenderer*> noRenderers_;  // what a camera that draws no layer walks
  std::vector<Draw> opaque_, water_draws_, transparent_;
  PendingSky pendingSky_;
  std::vector<ParticleVertex> particleVerts_;
  float flash_ = 0.f;
  bool noCamera_ = false;
  bool skyFailed_ = false;  // a sky program did not build: the screen is cleared under every sky
  int drawCalls_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace eng
