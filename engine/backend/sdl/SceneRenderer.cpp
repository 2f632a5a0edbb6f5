#include "engine/backend/sdl/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <initializer_list>

#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace eng {

namespace {

// One vertex attribute at `offset` of a `stride`-byte vertex; bytes are read as 0..1.
void attribute(GLuint location, GLint size, GLenum type, GLsizei stride, std::size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, type, type == GL_FLOAT ? GL_FALSE : GL_TRUE, stride,
                        reinterpret_cast<void*>(offset));
}

// Interleaved float attributes at locations 0, 1, 2, ... of the bound buffer.
void floatAttributes(std::initializer_list<int> sizes) {
  GLsizei stride = 0;
  for (int n : sizes) stride += n * static_cast<GLsizei>(sizeof(float));
  GLuint location = 0;
  std::size_t offset = 0;
  for (int n : sizes) {
    attribute(location++, n, GL_FLOAT, stride, offset);
    offset += static_cast<std::size_t>(n) * sizeof(float);
  }
}

// Writes `bytes` of `data` to the start of the bound array buffer, which grows (to at least
// twice what it held) only when they do not fit: no allocation in a steady frame.
void streamArray(std::size_t& capacity, const void* data, std::size_t bytes) {
  if (bytes > capacity) {
    capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// --- shaders ------------------------------------------------------------------------------

// The lit roles are shaded per vertex: the models are flat shaded (each triangle's vertices
// share its normal), so that looks the same as per pixel and keeps the fill cheap on software
// and phone GPUs alike. The per-face variant (FACETED flat) takes a face's colour from its
// last corner alone: for stand-ins packed with a third of the vertices (packByFace), where
// the view and fog terms varying over a face of a few pixels cannot show.
const char* kLitVertex = R"(
FACETED out vec4 vColour;
in vec3 aPos;
in vec3 aNormal;
in vec4 aColour;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec4 uColour;
uniform vec3 uSpecColour;
uniform float uShininess;
uniform float uGloss;
uniform int uRole;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec3 uFogColour;
uniform float uFogDensity;
// A swimming body's bend (x phase, y amplitude at the tail in metres, z wave number per
// metre, w body length): a travelling wave sideways along the model's z, nothing at the
// head and growing to the tail. Off (y = 0) for everything else.
uniform vec4 uSwim;
// Ice glows with the light through its thin edges (uEdge: colour, strength; 0 off).
uniform vec4 uEdge;
void main() {
  vec3 pos = aPos;
  vec3 nrm = aNormal;
  if (uSwim.y > 0.0) {
    float fromHead = clamp((0.22 * uSwim.w - pos.z) / (0.72 * uSwim.w), 0.0, 1.2);
    float weight = fromHead * fromHead;
    float wave = uSwim.x - uSwim.z * pos.z;
    pos.x += uSwim.y * weight * sin(wave);
    // The slope of the sideways shift turns the normal with the surface.
    float slope = uSwim.y * (2.0 * fromHead * (-1.0 / (0.72 * uSwim.w)) * sin(wave) -
                             weight * uSwim.z * cos(wave));
    nrm = vec3(nrm.x, nrm.y, nrm.z - slope * nrm.x);
  }
  vec4 w = uModel * vec4(pos, 1.0);
  vec4 base = aColour * uColour;
  vec3 c = base.rgb;
  vec3 toCam = uCamPos - w.xyz;
  if (uRole != 0) {
    vec3 n = normalize(uNormalMat * nrm);
    vec3 l = -uSunDir;
    vec3 v = normalize(toCam);
    float ndl = max(dot(n, l), 0.0);
    // Sky light from above and the sea's light thrown back up onto undersides.
    vec3 ambient = uAmbient * (0.85 + 0.3 * n.y) + uSunColour * 0.1 * max(-n.y, 0.0);
    if (uRole == 4) {
      // Plain: soft wrapped diffuse, no highlight; a matte, painted look.
      float wrap = max(dot(n, l) * 0.8 + 0.2, 0.0);
      c = base.rgb * (ambient * 1.05 + uSunColour * wrap * 0.95);
    } else {
      c = base.rgb * (ambient + uSunColour * ndl);
      vec3 h = normalize(l + v);
      float s = ndl > 0.0 ? pow(max(dot(n, h), 0.0), uShininess) : 0.0;
      if (uRole == 2) {
        // Specular: a tight, bright, coloured highlight.
        c += uSpecColour * uSunColour * s * 2.5;
      } else {
        // Standard: a broad gloss and a rim of sky light at grazing angles.
        float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
        c += vec3(0.35 + uGloss * 0.6) * uSunColour * s + uAmbient * rim * (0.5 + uGloss);
      }
    }
    if (uEdge.a > 0.0) {
      // Brighter with the sun behind the piece, shining through towards the eye.
      float edge = 1.0 - abs(dot(n, v));
      vec3 through = uEdge.rgb * (ambient + uSunColour * (0.45 + 0.55 * max(dot(v, uSunDir), 0.0)));
      c = mix(c, through, uEdge.a * edge * edge);
    }
  }
  float f = exp(-uFogDensity * length(toCam));
  vColour = vec4(mix(uFogColour, c, f), base.a);
  gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
FACETED in vec4 vColour;
out vec4 oColour;
void main() {
  oColour = vColour;
}
)";

// The water: four directional swells move the vertices (the body colour and the fog are
// worked out per vertex); per pixel, fine ripples bend the normal, the sky's colour is
// blended in by the view angle (fresnel), the sun or the moon glints, and the boat's wake
// and the foam round its hull are drawn from where the boat is (uWake: x, z, heading x,
// z; uWakeSpeed: 0 at rest to 1 at full speed, the hull's half length).
// A software rasteriser works out both sides of every branch for every pixel, so what a draw
// has no use for is left out of its program by a define instead: WAKE_RING (the ring round
// the hull) and WAKE_TRAIL (the trail behind it, with WAKE_RING). Whatever is linear in
// the world's position (the view vector, the ripples' phases, where a pixel lies from the
// stern) is worked out per vertex and comes to each pixel exact.
const char* kWaterVertex = R"(
in vec3 aPos;
in vec3 aNormal;
in vec4 aColour;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform float uTime;
uniform float uWaveHeight;
uniform float uWaveSpeed;
uniform vec4 uBaseColour;
uniform vec4 uReflColour;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec3 uFogColour;
uniform float uFogDensity;
out vec3 vToCam;
// The swell's normal over its upright part (x, z: the up part is 1; the pixel normalises it
// with the ripples added), and the two ripples' phases in turns.
out vec4 vWave;
out vec3 vColour;
// The fog, the height on the swell (-1 trough, 1 crest), and how near the eye (1 at it, 0
// from 90 m on).
out vec3 vMisc;
#ifdef WAKE_RING
uniform vec4 uWake;
uniform vec2 uWakeSpeed;
out vec2 vWake;  // how far behind the stern, and how far to the side (signed)
#endif
const vec2 D0 = vec2(0.96, 0.28);
const vec2 D1 = vec2(0.8, 0.6);
const vec2 D2 = vec2(0.95, -0.31);
const vec2 D3 = vec2(0.55, 0.835);
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  float t = uTime * uWaveSpeed;
  // Each swell longer than two grid cells.
  float k0 = 6.2832 / 38.0, k1 = 6.2832 / 27.0, k2 = 6.2832 / 21.0, k3 = 6.2832 / 17.0;
  float p0 = k0 * dot(D0, w.xz) + 1.1 * t, p1 = k1 * dot(D1, w.xz) + 1.5 * t;
  float p2 = k2 * dot(D2, w.xz) + 2.1 * t, p3 = k3 * dot(D3, w.xz) + 2.4 * t;
  // kSwellReach in all; eng::Swell::height is the same sum on the CPU.
  float a0 = uWaveHeight, a1 = uWaveHeight * 0.6, a2 = uWaveHeight * 0.3, a3 = uWaveHeight * 0.2;
  float h = a0 * sin(p0) + a1 * sin(p1) + a2 * sin(p2) + a3 * sin(p3);
  vec2 slope = a0 * k0 * cos(p0) * D0 + a1 * k1 * cos(p1) * D1 + a2 * k2 * cos(p2) * D2 + a3 * k3 * cos(p3) * D3;
  w.y += h;
  vec3 toCam = uCamPos - w.xyz;
  float dist = length(toCam);
  // Far off the swell calms down, where it would only shimmer.
  float calm = clamp(dist * (1.0 / 260.0), 0.0, 0.85);
  vec2 tilt = -slope * (1.0 - calm);
  vec3 n = normalize(vec3(tilt.x, 1.0, tilt.y));
  vec3 l = -uSunDir;
  vec3 soft = normalize(vec3(n.x * 0.6, 1.0, n.z * 0.6));
  // The body: the water's own colour, lit, deeper in the troughs.
  float crest = h / max(uWaveHeight * 2.1, 0.001);
  vec3 vBody = uBaseColour.rgb * (uAmbient * 1.3 + uSunColour * (0.45 + 0.4 * max(dot(soft, l), 0.0))) *
               (0.92 + 0.16 * crest);
  // The sky it mirrors: the reflection colour towards the horizon's haze far off.
  vec3 sky = mix(uReflColour.rgb * (0.55 + 0.45 * uSunColour), uFogColour, 0.35 * clamp(dist / 300.0, 0.0, 1.0));
  // Fresnel, by the view angle to a gentler normal (the swell shades softly, not in
  // patches): straight down the water shows its body, at a low angle it mirrors the sky.
  vec3 v = toCam / max(dist, 0.001);
  float facing = 1.0 - max(dot(soft, v), 0.0);
  float f2 = facing * facing;
  vColour = mix(vBody, sky, min(0.04 + 0.96 * f2 * f2 * facing, 0.92));
  // Fine ripples near the boat; far off they would be under a pixel.
  vMisc = vec3(exp(-uFogDensity * dist), crest, max(1.0 - dist * (1.0 / 90.0), 0.0));
  vWave = vec4(tilt, (vec2(dot(w.xz, vec2(1.9, 0.7)), dot(w.xz, vec2(-1.1, 2.6))) + uTime * vec2(2.3, 2.9)) *
                         (1.0 / 6.2832));
#ifdef WAKE_RING
  vec2 rel = w.xz - uWake.xy;
  vWake = vec2(-dot(rel, uWake.zw) - uWakeSpeed.y * 0.8, dot(rel, vec2(uWake.w, -uWake.z)));
#endif
  vToCam = toCam;
  gl_Position = uViewProj * w;
}
)";

// uFoamColour: the foam's lit colour; uWakeRing: the hull ring's inverse half axes (across,
// along) and its strength.
const char* kWaterFragment = R"(
in vec3 vToCam;
in vec4 vWave;
in vec3 vColour;
in vec3 vMisc;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform vec3 uFogColour;
uniform vec3 uFoamColour;
#ifdef WAKE_RING
in vec2 vWake;
uniform vec2 uWakeSpeed;
uniform vec3 uWakeRing;
#endif
out vec4 oColour;
void main() {
  float near = vMisc.z;
  // The ripples: a smooth wave a turn long each (a cubic through the cosine's crest, zero and
  // trough, within 0.02 of it), none from 90 m on, fading in over the last few metres.
  vec2 g = abs(fract(vWave.zw) - 0.5) * 4.0 - 1.0;
  g *= (1.5 - 0.5 * g * g) * min(near * 12.0, 1.0);
  float r0 = g.x, r1 = g.y;
  float grain = r0 * r1;
  vec3 n = normalize(vec3(vWave.x, 1.0, vWave.y) + near * vec3(0.07 * r0 - 0.05 * r1, 0.0, 0.04 * r0 + 0.07 * r1));
  // The sun's (or the moon's) glint: a tight hot core and a broad sheen round it.
  vec3 hv = normalize(normalize(vToCam) - uSunDir);
  float s = max(dot(n, hv), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;
  float s128 = s32 * s32;
  s128 *= s128;
  vec3 c = vColour * (1.0 + near * 0.03 * (r0 + r1)) + uSunColour * (s128 * 1.4 + s32 * 0.15);
  // Foam: the whitecaps on the highest crests, then the boat's wake and the hull's ring.
  float foam = smoothstep(0.8, 1.0, vMisc.y) * 0.25 * (0.6 + 0.4 * grain);
#ifdef WAKE_RING
  float behind = vWake.x, side = abs(vWake.y);
  float hl = uWakeSpeed.y, hw = hl * 0.45;
#ifdef WAKE_TRAIL
  // Inside the wake's V, within ninety metres behind the boat.
  float edge = hw + behind * 0.34;
  float fade = max(1.0 - behind * (1.0 / 90.0), 0.0);
  fade *= fade * uWakeSpeed.x * step(0.0, behind) * step(side, edge + 2.0);
  // The spreading arms of the bow waves, and the churned trail of the screws between.
  float arm = (side - edge) / (0.6 + behind * 0.04);
  float spread = side / (hw * (0.7 + behind * 0.05));
  foam += fade * (0.55 + 0.45 * grain) * (max(1.0 - arm * arm, 0.0) * 0.8 + max(1.0 - spread * spread, 0.0));
#endif
  // The ring round the hull where it cuts the water, a little even at rest.
  float ring = (length(vec2(side * uWakeRing.x, (behind + hl * 0.8) * uWakeRing.y)) - 1.0) * 3.7;
  foam += max(1.0 - ring * ring, 0.0) * uWakeRing.z * (0.55 + 0.45 * grain);
#endif
  c = mix(c, uFoamColour, min(foam, 0.85));
  oColour = vec4(mix(uFogColour, c, vMisc.x), 1.0);
}
)";

// How far the water's swell reaches above and below its mesh, in wave heights.
constexpr float kSwellReach = Swell::reach;

// The sky's ray through each corner of a triangle over the whole view (on the far plane, where
// the divide by w is the same for every point: the ray is linear over the screen and comes to
// each pixel exact).
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = w.xyz / w.w;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

// The sky: a gradient from the horizon to the zenith (and down to the ground colour below
// it), the sun's glow and disc or, at night (NIGHT), the moon's and stars, a layer of soft
// clouds (CLOUDS) seen in perspective that drifts slowly and is lit from the sun's side
// (uClouds: cover 0..1, drift; uCloudLit and uCloudShade their bright and dark sides), and
// the haze at the horizon. Every pixel of the sky pays for every line here (a software
// rasteriser runs both sides of a branch), so what a sky has no use for is left out by a
// define, and the clouds are one octave of cheap value noise.
const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform vec3 uFogColour;
uniform float uFog;
uniform float uStars;
uniform vec2 uClouds;
uniform vec3 uCloudLit;
uniform vec3 uCloudShade;
out vec4 oColour;
float hash(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0)), u.x),
             u.y);
}
void main() {
  vec3 dir = normalize(vRay);
  float y = dir.y;
  // Up to the zenith by the root of the height, down to the ground by about its 0.6th power
  // (0.625: roots only, no pow): one mix for both sides.
  float a = min(abs(y) * (y > 0.0 ? 1.0 : 4.0), 1.0);
  float root = sqrt(a);
  vec3 c = mix(uHorizon, y > 0.0 ? uTop : uGround, y > 0.0 ? root : root * sqrt(sqrt(root)));
  float s = max(dot(dir, -uSunDir), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s64 = s16 * s16 * s16 * s16;
#ifdef NIGHT
  const float glow = 0.4;  // the glow round the moon, smaller and fainter than the sun's
#else
  const float glow = 1.0;
#endif
  c += uSunColour * ((s8 * s2 * 0.15 + s64 * s64 * s64 * 0.6) * glow);
#ifdef CLOUDS
  // The layer overhead: far off it crowds towards the horizon and thins into the haze.
  vec2 q = dir.xz * (0.6 / (max(y, 0.0) + 0.12)) + vec2(uClouds.y, uClouds.y * 0.35);
  float d = noise(q);
  float cover = smoothstep(0.85 - uClouds.x, 1.15 - uClouds.x * 0.8, d) * smoothstep(0.0, 0.07, y);
  vec3 cloud = mix(uCloudShade, uCloudLit, smoothstep(0.35, 0.95, d) * 0.6 + 0.4 * s4);
  c = mix(c, cloud + uSunColour * (s16 * 0.2), cover);
#else
  const float cover = 0.0;
#endif
  // The disc behind the clouds: the sun's hot and crisp, the moon's larger and pale.
#ifdef NIGHT
  float moon = smoothstep(0.99895, 0.9992, s);
  c = mix(c, c * (1.0 - moon) + vec3(0.86, 0.9, 1.0) * moon, 1.0 - 0.85 * cover);
  // A fixed field of stars: about one cell in sixty of a fine grid on the sky holds one (none
  // below 0.02 up, where the fade is nothing).
  vec2 cell = floor(vec2(atan(dir.x, dir.z) * 260.0, asin(y) * 260.0));
  float h = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
  float star = step(0.984, h) * (h - 0.984) * 62.0;
  c += vec3(0.85, 0.9, 1.0) * star * uStars * smoothstep(0.02, 0.25, y) * (1.0 - cover);
#else
  c += uSunColour * (smoothstep(0.9993, 0.9996, s) * 2.0 * (1.0 - 0.85 * cover));
#endif
  c = mix(c, uFogColour, uFog * exp(-abs(y) * 9.0));
  oColour = vec4(c, 1.0);
}
)";

// Particles: camera-facing quads, or flat on the sea (foam, blood clouds, splash rings);
// each quad's shape (aShape: 0 a soft disc, 1 a water droplet, 2 a foam ring, 3 a ragged
// cloud) is drawn in its fragment.
const char* kParticleVertex = R"(
in vec3 aPos;
in vec2 aUv;
in vec4 aColour;
in float aShape;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uFogColour;
uniform float uFogDensity;
out vec2 vUv;
out vec4 vColour;
flat out int vShape;
void main() {
  vUv = aUv;
  vShape = int(aShape * 255.0 + 0.5);
  float f = exp(-uFogDensity * length(uCamPos - aPos));
  vColour = vec4(mix(uFogColour, aColour.rgb, f), aColour.a);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColour;
flat in int vShape;
out vec4 oColour;
void main() {
  vec2 d = vUv * 2.0 - 1.0;
  float r = length(d);
  float a;
  vec3 c = vColour.rgb;
  if (vShape == 1) {
    // A droplet: a crisp bead with a bright glint up on one side.
    a = 1.0 - smoothstep(0.6, 0.8, r);
    c = mix(c, vec3(1.0), smoothstep(0.35, 0.0, length(d - vec2(-0.25, 0.3))) * 0.8);
  } else if (vShape == 2) {
    // A foam ring, broken along its round.
    float band = 1.0 - smoothstep(0.0, 0.16, abs(r - 0.78));
    a = band * (0.7 + 0.3 * sin((d.x * 3.0 - d.y * 2.0) * 4.0)) + (1.0 - smoothstep(0.0, 0.7, r)) * 0.15;
  } else if (vShape == 3) {
    // A ragged cloud, thicker in its middle.
    float edge = 0.85 + 0.12 * sin(d.x * 4.0 + d.y * 3.0 + vColour.a * 5.0);
    a = (1.0 - smoothstep(edge * 0.3, edge, r)) * (0.7 + 0.3 * (1.0 - r));
    c *= 0.85 + 0.3 * (1.0 - r);
  } else {
    a = 1.0 - smoothstep(0.5, 1.0, r);
  }
  oColour = vec4(c, vColour.a * a);
}
)";

// Rain streaks: a quad each, set up on screen round the drop's middle as tall as the streak
// and STREAK_WIDTH (1 / kStreakLength) of that wide, at least a pixel each way; the fragment
// keeps the soft upright ellipse inside it. (A square point sprite of the streak's height
// would shade ten times the pixels, nearly all of them to nothing.)
constexpr float kStreakLength = 10.f;  // a streak's height in particle sizes (its width is one)
const char* kStreakVertex = R"(
in vec3 aPos;
in float aHeight;
in vec4 aColour;
in vec2 aCorner;  // 0 or 1 each way
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uFogColour;
uniform float uFogDensity;
uniform float uPixels;     // pixels a metre covers at unit depth
uniform vec2 uPixelClip;   // clip units a pixel covers at unit depth: 2 / the viewport's size
out vec4 vColour;
out vec2 vUv;
void main() {
  float f = exp(-uFogDensity * length(uCamPos - aPos));
  vColour = vec4(mix(uFogColour, aColour.rgb, f), aColour.a);
  vec4 clip = uViewProj * vec4(aPos, 1.0);
  float tall = max(aHeight * uPixels / max(clip.w, 1e-4), 1.0);
  vec2 size = vec2(max(tall * STREAK_WIDTH, 1.0), tall);
  clip.xy += (aCorner - 0.5) * size * uPixelClip * clip.w;
  vUv = aCorner;
  gl_Position = clip;
}
)";

const char* kStreakFragment = R"(
in vec4 vColour;
in vec2 vUv;
out vec4 oColour;
void main() {
  vec2 d = vUv * 2.0 - 1.0;
  float a = 1.0 - smoothstep(0.5, 1.0, length(d));
  oColour = vec4(vColour.rgb, vColour.a * a);
}
)";

// The lit program's uRole for a material's role: 0 unlit, 1 lit, 2 specular, 4 plain
// diffuse; 3 is water, drawn by its own program.
int roleOf(RenderRole role) {
  switch (role) {
    case RenderRole::Unlit:
      return 0;
    case RenderRole::Specular:
      return 2;
    case RenderRole::Water:
      return 3;
    case RenderRole::Diffuse:
      return 4;
    case RenderRole::Lit:
    case RenderRole::Sky:
      break;
  }
  return 1;
}

glm::vec3 rgb(const Color& c) { return glm::vec3(c.r, c.g, c.b); }

// A camera's viewport in framebuffer pixels: x, y, width, height.
std::array<int, 4> pixelRect(const Rect& vp, int width, int height) {
  return {static_cast<int>(std::lround(vp.x * width)), static_cast<int>(std::lround(vp.y * height)),
          static_cast<int>(std::lround(vp.width * width)), static_cast<int>(std::lround(vp.height * height))};
}

// The six planes of a view-projection's clip volume, each normalised so that a point's
// distance to it is in world units (positive inside).
struct Frustum {
  glm::vec4 planes[6];

  explicit Frustum(const glm::mat4& m) {
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]),
        row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 raw[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i) {
      const float len = glm::length(glm::vec3(raw[i]));
      planes[i] = len > 1e-12f ? raw[i] / len : glm::vec4(0.f, 0.f, 0.f, 1.f);
    }
  }
  // False when a sphere lies wholly outside one of the planes.
  bool touches(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
};

// Property ids, interned once.
struct Props {
  PropertyId colour = Material::propertyId("_Color");
  PropertyId specColour = Material::propertyId("_SpecColor");
  PropertyId shininess = Material::propertyId("_Shininess");
  PropertyId gloss = Material::propertyId("_Glossiness");
  PropertyId baseColour = Material::propertyId("_BaseColor");
  PropertyId reflColour = Material::propertyId("_ReflectionColor");
  PropertyId waveHeight = Material::propertyId("_WaveHeight");
  PropertyId waveSpeed = Material::propertyId("_WaveSpeed");
  PropertyId skyTint = Material::propertyId("_SkyTint");
  PropertyId ground = Material::propertyId("_GroundColor");
  PropertyId tint = Material::propertyId("_Tint");
  PropertyId exposure = Material::propertyId("_Exposure");
  PropertyId horizon = Material::propertyId("_HorizonColor");
  PropertyId stars = Material::propertyId("_Stars");
  PropertyId clouds = Material::propertyId("_Clouds");
  PropertyId cloudLit = Material::propertyId("_CloudColor");
  PropertyId cloudShade = Material::propertyId("_CloudShade");
  PropertyId swimPhase = Material::propertyId("_SwimPhase");
  PropertyId swimAmplitude = Material::propertyId("_SwimAmplitude");
  PropertyId swimWave = Material::propertyId("_SwimWave");
  PropertyId swimLength = Material::propertyId("_SwimLength");
  PropertyId wakeX = Material::propertyId("_WakeX");
  PropertyId wakeZ = Material::propertyId("_WakeZ");
  PropertyId wakeDirX = Material::propertyId("_WakeDirX");
  PropertyId wakeDirZ = Material::propertyId("_WakeDirZ");
  PropertyId wakeSpeed = Material::propertyId("_WakeSpeed");
  PropertyId wakeHull = Material::propertyId("_WakeHull");
  PropertyId haze = Material::propertyId("_Haze");
  PropertyId edge = Material::propertyId("_EdgeColor");
};
const Props& props() {
  static const Props p;
  return p;
}

bool fillProgram(GlProgram& p, const char* name, const char* vs, const char* fs,
                 std::initializer_list<const char*> attrs, std::string& error) {
  return p.build(name, vs, fs, attrs, error);
}

}  // namespace

namespace {
bool passTiming = false;
RenderPassTimes passTimes;
std::chrono::steady_clock::time_point passStart;
double passCpuStart = 0.0;
// The CPU time of the whole process (every rasteriser thread of a software renderer too).
double processCpuSeconds() {
#ifdef __EMSCRIPTEN__
  return 0.0;  // a page has no such clock (and no pass timing)
#else
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
#endif
}
}  // namespace

const char* RenderPassTimes::name(RenderPass p) {
  static const char* const names[] = {"clear",       "opaque",    "water",   "sky",
                                      "transparent", "particles", "upscale", "ui"};
  return names[static_cast<int>(p)];
}
void setRenderPassTiming(bool on) {
  passTiming = on;
  beginRenderPasses();
}
void beginRenderPasses() {
  if (!passTiming) return;
  glFinish();
  passStart = std::chrono::steady_clock::now();
  passCpuStart = processCpuSeconds();
}
bool renderPassTiming() { return passTiming; }
RenderPassTimes& renderPassTimes() { return passTimes; }
void endRenderPass(RenderPass pass) {
  if (!passTiming) return;
  glFinish();
  const auto now = std::chrono::steady_clock::now();
  const double cpu = processCpuSeconds();
  passTimes.seconds[static_cast<int>(pass)] += std::chrono::duration<double>(now - passStart).count();
  passTimes.cpuSeconds[static_cast<int>(pass)] += cpu - passCpuStart;
  passStart = now;
  passCpuStart = cpu;
}

SceneRenderer::~SceneRenderer() {
  for (auto& [key, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
  if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
  if (particleIbo_) glDeleteBuffers(1, &particleIbo_);
  if (streakVao_) glDeleteVertexArrays(1, &streakVao_);
  if (streakVbo_) glDeleteBuffers(1, &streakVbo_);
}

bool SceneRenderer::init(std::string& error) {
  const std::string smooth = "#define FACETED\n", faceted = "#define FACETED flat\n";
  if (!fillProgram(lit_.program, "lit", (smooth + kLitVertex).c_str(), (smooth + kLitFragment).c_str(),
                   {"aPos", "aNormal", "aColour"}, error) ||
      !fillProgram(litFaces_.program, "lit per face", (faceted + kLitVertex).c_str(),
                   (faceted + kLitFragment).c_str(), {"aPos", "aNormal", "aColour"}, error))
    return false;
  if (!particles_.build("particles", kParticleVertex, kParticleFragment, {"aPos", "aUv", "aColour", "aShape"},
                        error))
    return false;
  const std::string streakWidth = "#define STREAK_WIDTH " + std::to_string(1.f / kStreakLength) + "\n";
  if (!streaks_.build("rain streaks", (streakWidth + kStreakVertex).c_str(), kStreakFragment,
                      {"aPos", "aHeight", "aColour", "aCorner"}, error))
    return false;
  for (MeshProgram* m : {&lit_, &litFaces_}) locate(*m);
  partViewProj_ = particles_.uniform("uViewProj");
  partFogColour_ = particles_.uniform("uFogColour");
  partFogDensity_ = particles_.uniform("uFogDensity");
  partCamPos_ = particles_.uniform("uCamPos");
  streakViewProj_ = streaks_.uniform("uViewProj");
  streakFogColour_ = streaks_.uniform("uFogColour");
  streakFogDensity_ = streaks_.uniform("uFogDensity");
  streakCamPos_ = streaks_.uniform("uCamPos");
  streakPixels_ = streaks_.uniform("uPixels");
  streakPixelClip_ = streaks_.uniform("uPixelClip");

  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glGenBuffers(1, &particleIbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  attribute(0, 3, GL_FLOAT, sizeof(ParticleVertex), offsetof(ParticleVertex, x));            // position
  attribute(1, 2, GL_UNSIGNED_BYTE, sizeof(ParticleVertex), offsetof(ParticleVertex, u));    // corner
  attribute(2, 4, GL_UNSIGNED_BYTE, sizeof(ParticleVertex), offsetof(ParticleVertex, r));    // colour
  attribute(3, 1, GL_UNSIGNED_BYTE, sizeof(ParticleVertex), offsetof(ParticleVertex, pad));  // shape
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
  glGenVertexArrays(1, &streakVao_);
  glGenBuffers(1, &streakVbo_);
  glBindVertexArray(streakVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streakVbo_);
  attribute(0, 3, GL_FLOAT, sizeof(StreakVertex), offsetof(StreakVertex, x));           // position
  attribute(1, 1, GL_FLOAT, sizeof(StreakVertex), offsetof(StreakVertex, height));      // height
  attribute(2, 4, GL_UNSIGNED_BYTE, sizeof(StreakVertex), offsetof(StreakVertex, r));   // colour
  attribute(3, 2, GL_UNSIGNED_BYTE, sizeof(StreakVertex), offsetof(StreakVertex, cu));  // corner
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);  // the particles' quad corners
  glBindVertexArray(0);
  (void)props();

  cameras_.reserve(8);
  opaque_.reserve(1024);
  water_draws_.reserve(8);
  transparent_.reserve(256);
  particleVerts_.reserve(4096);
  streakVerts_.reserve(4096);
  return true;
}

void SceneRenderer::locate(MeshProgram& m) {
  GlProgram& p = m.program;
  m.model = p.uniform("uModel");
  m.normalMat = p.uniform("uNormalMat");
  m.viewProj = p.uniform("uViewProj");
  m.colour = p.uniform("uColour");
  m.specColour = p.uniform("uSpecColour");
  m.shininess = p.uniform("uShininess");
  m.gloss = p.uniform("uGloss");
  m.role = p.uniform("uRole");
  m.sunDir = p.uniform("uSunDir");
  m.sunColour = p.uniform("uSunColour");
  m.ambient = p.uniform("uAmbient");
  m.camPos = p.uniform("uCamPos");
  m.fogColour = p.uniform("uFogColour");
  m.fogDensity = p.uniform("uFogDensity");
  m.time = p.uniform("uTime");
  m.waveHeight = p.uniform("uWaveHeight");
  m.waveSpeed = p.uniform("uWaveSpeed");
  m.baseColour = p.uniform("uBaseColour");
  m.reflColour = p.uniform("uReflColour");
  m.swim = p.uniform("uSwim");
  m.wake = p.uniform("uWake");
  m.wakeSpeed = p.uniform("uWakeSpeed");
  m.edge = p.uniform("uEdge");
  m.foamColour = p.uniform("uFoamColour");
  m.wakeRing = p.uniform("uWakeRing");
}

SceneRenderer::MeshProgram* SceneRenderer::waterProgram(int variant) {
  MeshProgram& m = water_[variant];
  if (m.built) return &m;
  if (m.failed) return nullptr;
  static const char* const names[] = {"water", "water hull ring", "water wake"};
  static const char* const defines[] = {"", "#define WAKE_RING\n", "#define WAKE_RING\n#define WAKE_TRAIL\n"};
  const std::string vs = std::string(defines[variant]) + kWaterVertex,
                    fs = std::string(defines[variant]) + kWaterFragment;
  std::string error;
  if (!fillProgram(m.program, names[variant], vs.c_str(), fs.c_str(), {"aPos", "aNormal", "aColour"},
                   error)) {
    m.failed = true;
    Log::error("renderer: " + error + "; that water is not drawn");
    return nullptr;
  }
  locate(m);
  m.built = true;
  // The boat's two go together (it stops and goes in play): both made before play needs
  // the other, so neither is compiled in the middle of it.
  if (variant == kHullRing) waterProgram(kWake);
  if (variant == kWake) waterProgram(kHullRing);
  return &m;
}

SceneRenderer::SkyProgram* SceneRenderer::skyProgram(int variant) {
  SkyProgram& k = sky_[variant];
  if (k.built) return &k;
  if (k.failed) return nullptr;
  static const char* const names[] = {"sky", "sky clouds", "sky night", "sky night clouds"};
  static const char* const defines[] = {"", "#define CLOUDS\n", "#define NIGHT\n",
                                        "#define NIGHT\n#define CLOUDS\n"};
  const std::string fs = std::string(defines[variant]) + kSkyFragment;
  std::string error;
  if (!k.program.build(names[variant], kSkyVertex, fs.c_str(), {}, error)) {
    k.failed = true;
    skyFailed_ = true;
    Log::error("renderer: " + error + "; that sky is not drawn");
    return nullptr;
  }
  const GlProgram& p = k.program;
  k.invViewProj = p.uniform("uInvViewProj");
  k.top = p.uniform("uTop");
  k.horizon = p.uniform("uHorizon");
  k.ground = p.uniform("uGround");
  k.sunDir = p.uniform("uSunDir");
  k.sunColour = p.uniform("uSunColour");
  k.fogColour = p.uniform("uFogColour");
  k.fog = p.uniform("uFog");
  k.stars = p.uniform("uStars");
  k.clouds = p.uniform("uClouds");
  k.cloudLit = p.uniform("uCloudLit");
  k.cloudShade = p.uniform("uCloudShade");
  k.built = true;
  return &k;
}

// --- meshes on the GPU ----------------------------------------------------------------------

SceneRenderer::GpuMesh* SceneRenderer::upload(const std::shared_ptr<Mesh>& mesh, bool byFace) {
  GpuMesh& g = meshes_[mesh.get()];
  const bool same = g.owner.lock() == mesh;
  if (same && g.version == mesh->version() && g.byFaceAsked == byFace) return &g;
  g.byFaceAsked = byFace;
  std::string why;
  if (!mesh->valid(&why)) {
    Log::warn("renderer: mesh '" + mesh->name + "' not drawn: " + why);
    g.version = mesh->version();
    g.owner = mesh;
    g.indexCount = 0;
    return &g;
  }
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  // Packed by face when asked and the mesh is flat shaded; otherwise as it is.
  FacePacked packed;
  g.byFace = byFace && packByFace(*mesh, packed);
  const std::vector<glm::vec3>& positions = g.byFace ? packed.positions : mesh->positions;
  const std::vector<glm::vec3>& normals = g.byFace ? packed.normals : mesh->normals;
  const std::vector<glm::vec4>& colours = g.byFace ? packed.colours : mesh->colours;
  const std::vector<uint32_t>& indices = g.byFace ? packed.indices : mesh->indices;
  const std::size_t n = positions.size();
  std::vector<float> data(n * 10);
  const bool hasNormals = normals.size() == n, hasColours = colours.size() == n;
  for (std::size_t i = 0; i < n; ++i) {
    float* v = &data[i * 10];
    const glm::vec3& p = positions[i];
    glm::vec3 nn = hasNormals ? normals[i] : glm::vec3(0, 1, 0);
    glm::vec4 c = hasColours ? colours[i] : glm::vec4(1.f);
    v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z;
    v[6] = c.x, v[7] = c.y, v[8] = c.z, v[9] = c.w;
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  floatAttributes({3, 3, 4});  // position, normal, colour
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(indices.size());
  g.closed = mesh->closed;
  g.version = mesh->version();
  g.owner = mesh;
  return &g;
}

void SceneRenderer::pruneMeshes() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

// --- a frame ------------------------------------------------------------------------------

void SceneRenderer::collectLighting(Frame& f) const {
  Light* sun = RenderSettings::sun.get();
  if (sun && !sun->isActiveAndEnabled()) sun = nullptr;
  if (!sun) {
    for (Light* l : Light::all()) {
      if (l->type == LightType::Directional && l->isActiveAndEnabled()) {
        sun = l;
        break;
      }
    }
  }
  if (sun) {
    f.sunDir = glm::normalize(sun->transform().forward());
    f.sunColour = rgb(sun->color) * sun->intensity;
  } else {
    f.sunDir = glm::vec3(0.f, -1.f, 0.f);
    f.sunColour = glm::vec3(0.f);
  }
  f.ambient = rgb(RenderSettings::ambientLight);
  f.fogColour = rgb(RenderSettings::fogColor);
  f.fogDensity = RenderSettings::fog ? std::max(RenderSettings::fogDensity, 0.f) : 0.f;
}

void SceneRenderer::render(int width, int height, float seconds) {
  ++frame_;
  if (frame_ % 600 == 0) pruneMeshes();
  drawCalls_ = 0;
  flash_ = 0.f;
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  Camera::enabledByDepth(cameras_);
  if (cameras_.empty() != noCamera_) {
    noCamera_ = cameras_.empty();
    if (noCamera_) Log::info("renderer: no enabled camera in the scene; only the UI is drawn");
  }
  // A camera that clears the colour of the whole screen hides every camera drawn before it
  // (a sky camera under a first-person camera): those are skipped.
  std::size_t first = 0;
  bool covered = false;  // the first camera drawn gives every pixel its colour
  for (std::size_t i = 0; i < cameras_.size(); ++i) {
    const Camera& c = *cameras_[i];
    const Rect& v = c.viewport;
    const bool clears = c.clearFlags == ClearFlags::Skybox || c.clearFlags == ClearFlags::SolidColor;
    if (clears && v.x <= 0.f && v.y <= 0.f && v.x + v.width >= 1.f && v.y + v.height >= 1.f) {
      first = i;
      covered = true;
    }
  }
  // Clearing the colour of every pixel costs a software rasteriser a pass over the screen:
  // it is left out when that camera's sky or colour fills the screen anyway (a sky fills
  // every pixel the world leaves; unless a sky failed to build, and is not drawn).
  if (!covered || skyFailed_) {
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // A camera that draws only the sky under one that draws the world over the same pixels
  // without clearing them (the boat's sky camera): its sky is filled in after that world's
  // opaque meshes, where they left it, instead of shading every pixel and then covering most.
  pendingSky_.material = nullptr;
  for (std::size_t i = first; i < cameras_.size(); ++i) {
    const Camera& c = *cameras_[i];
    const Camera* next = i + 1 < cameras_.size() ? cameras_[i + 1] : nullptr;
    const bool leaveSky =
        next && c.cullingMask == 0 && c.clearFlags == ClearFlags::Skybox &&
        (next->clearFlags == ClearFlags::Nothing || next->clearFlags == ClearFlags::DepthOnly) &&
        pixelRect(c.viewport, width, height) == pixelRect(next->viewport, width, height);
    drawCamera(*cameras_[i], width, height, seconds, leaveSky);
  }
}

void SceneRenderer::setFrameUniforms(const MeshProgram& p, const Frame& f, float seconds) const {
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
  glUniform3fv(p.sunDir, 1, glm::value_ptr(f.sunDir));
  glUniform3fv(p.sunColour, 1, glm::value_ptr(f.sunColour));
  glUniform3fv(p.ambient, 1, glm::value_ptr(f.ambient));
  glUniform3fv(p.camPos, 1, glm::value_ptr(f.cameraPos));
  glUniform3fv(p.fogColour, 1, glm::value_ptr(f.fogColour));
  glUniform1f(p.fogDensity, f.fogDensity);
  if (p.time >= 0) glUniform1f(p.time, seconds);
}

void SceneRenderer::drawCamera(Camera& cam, int width, int height, float seconds, bool leaveSky) {
  const auto [x, y, w, h] = pixelRect(cam.viewport, width, height);
  // The sky a camera before this one left to it.
  PendingSky below;
  if (pendingSky_.material && pendingSky_.x == x && pendingSky_.y == y && pendingSky_.w == w &&
      pendingSky_.h == h)
    below = pendingSky_;
  pendingSky_.material = nullptr;
  if (w <= 0 || h <= 0) return;
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);

  Frame f;
  f.view = cam.viewMatrix();
  f.proj = cam.projectionMatrix();
  f.viewProj = f.proj * f.view;
  f.cameraPos = cam.transform().position();
  f.width = w;
  f.height = h;
  collectLighting(f);

  glDepthMask(GL_TRUE);
  const Material* sky = nullptr;
  switch (cam.clearFlags) {
    case ClearFlags::Skybox: {
      if (auto* box = cam.getComponent<Skybox>(); box && box->enabled() && box->material)
        sky = box->material.get();
      if (!sky) sky = RenderSettings::skybox.get();
      if (sky) {
        glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills the rest after the opaque world
      } else {
        const Color& c = cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      }
      break;
    }
    case ClearFlags::SolidColor: {
      const Color& c = cam.backgroundColor;
      glClearColor(c.r, c.g, c.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case ClearFlags::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case ClearFlags::Nothing:
      break;
  }

  // Gather what this camera sees: enabled renderers on active objects of its layers whose
  // bounding spheres reach into the view. A mesh with a coarse stand-in is drawn by it while
  // small on screen.
  const Frustum frustum(f.viewProj);
  const float pixelsPerUnit = f.proj[1][1] * static_cast<float>(h) * 0.5f;  // at unit depth
  opaque_.clear();
  water_draws_.clear();
  transparent_.clear();
  for (MeshRenderer* r : cam.cullingMask ? MeshRenderer::all() : noRenderers_) {
    if (!r->mesh || r->removalPending() || !r->isActiveAndEnabled()) continue;
    GameObject* o = r->gameObject();
    if (!(cam.cullingMask & (1u << (static_cast<unsigned>(o->layer) & 31u)))) continue;
    const auto& mats = r->sharedMaterials();
    const Material* mat = mats.empty() ? nullptr : mats.front().get();
    Bounds b = r->worldBounds();
    const glm::vec3 c = b.centre();
    const float radius = glm::length(b.size()) * 0.5f;
    if (!frustum.touches(c, radius)) continue;
    const std::shared_ptr<Mesh>* mesh = &r->mesh;
    if ((*mesh)->coarse) {
      // The smallest stand-in whose size limit the mesh is under.
      const float depth = glm::dot(glm::vec3(f.view[0][2], f.view[1][2], f.view[2][2]), c) + f.view[3][2];
      if (-depth > radius) {
        const float pixels = radius * pixelsPerUnit / -depth;
        while ((*mesh)->coarse && pixels < (*mesh)->coarseBelow) mesh = &(*mesh)->coarse;
      }
    }
    GpuMesh* g = upload(*mesh, mesh != &r->mesh);  // a stand-in is lit per face
    if (!g || g->indexCount == 0) continue;
    int role = mat ? roleOf(mat->role()) : 1;
    const float distance = glm::length(c - f.cameraPos);
    Draw d{r, mat, g, distance, std::max(distance - radius, 0.f), role};
    if (role == 3)
      water_draws_.push_back(d);
    else if (mat && mat->transparent())
      transparent_.push_back(d);
    else
      opaque_.push_back(d);
  }
  // Front to back by the nearest each mesh can come (its bounding sphere): what is drawn
  // first hides, through the depth test before shading, the pixels of what lies behind it.
  std::sort(opaque_.begin(), opaque_.end(), [](const Draw& a, const Draw& b) {
    if (a.nearest != b.nearest) return a.nearest < b.nearest;
    return a.mesh < b.mesh;
  });
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Draw& a, const Draw& b) { return a.distance > b.distance; });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  endRenderPass(RenderPass::Clear);
  drawMeshes(f, opaque_, seconds, true);
  endRenderPass(RenderPass::Opaque);
  drawMeshes(f, water_draws_, seconds, false);
  endRenderPass(RenderPass::Water);
  if (sky && leaveSky)
    pendingSky_ = {sky, f, x, y, w, h};
  else if (sky)
    drawSky(f, sky, seconds);
  else if (below.material)
    drawSky(below.frame, below.material, seconds);
  endRenderPass(RenderPass::Sky);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawMeshes(f, transparent_, seconds, false);
  endRenderPass(RenderPass::Transparent);
  drawParticles(f, cam.cullingMask);
  endRenderPass(RenderPass::Particles);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::drawSky(const Frame& f, const Material* sky, float seconds) {
  const Props& P = props();
  const float exposure = sky->getFloat(P.exposure, 1.f);
  const glm::vec3 tint = rgb(sky->getColor(P.tint, Color::white));
  const glm::vec3 top = rgb(sky->getColor(P.skyTint, Color(0.4f, 0.6f, 0.85f))) * tint * exposure;
  const glm::vec3 ground = rgb(sky->getColor(P.ground, Color(0.4f, 0.4f, 0.4f))) * tint * exposure;
  const glm::vec3 horizon = sky->hasProperty(P.horizon)
                                ? rgb(sky->getColor(P.horizon)) * tint * exposure
                                : glm::mix(top, glm::vec3(1.f) * tint * exposure, 0.55f);
  const float stars = sky->getFloat(P.stars, 0.f);
  // The clouds drift a cloud's width in about a minute and a half; the drift wraps long
  // before the float loses the precision the noise needs.
  const float cover = std::clamp(sky->getFloat(P.clouds, 0.f), 0.f, 1.f);
  SkyProgram* k = skyProgram((cover >= 0.001f ? kSkyClouds : 0) | (stars > 0.f ? kSkyNight : 0));
  if (!k) return;
  glm::mat4 viewRot = glm::mat4(glm::mat3(f.view));
  glm::mat4 inv = glm::inverse(f.proj * viewRot);
  k->program.use();
  glUniformMatrix4fv(k->invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(k->top, 1, glm::value_ptr(top));
  glUniform3fv(k->horizon, 1, glm::value_ptr(horizon));
  glUniform3fv(k->ground, 1, glm::value_ptr(ground));
  glUniform3fv(k->sunDir, 1, glm::value_ptr(f.sunDir));
  glUniform3fv(k->sunColour, 1, glm::value_ptr(f.sunColour));
  glUniform3fv(k->fogColour, 1, glm::value_ptr(f.fogColour));
  glUniform1f(k->fog, f.fogDensity > 0.f ? 0.85f : 0.f);
  glUniform1f(k->stars, stars);
  glUniform2f(k->clouds, cover, std::fmod(seconds * 0.012f, 4096.f));
  const glm::vec3 cloudLit = rgb(sky->getColor(P.cloudLit, Color::white)) * tint * exposure;
  const glm::vec3 cloudShade = rgb(sky->getColor(P.cloudShade, Color(0.7f, 0.74f, 0.8f))) * tint * exposure;
  glUniform3fv(k->cloudLit, 1, glm::value_ptr(cloudLit));
  glUniform3fv(k->cloudShade, 1, glm::value_ptr(cloudShade));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++drawCalls_;
}

int SceneRenderer::wakeVariant(const Frame& f, const Material* m, float seaLevel) {
  const Props& P = props();
  const float hull = m ? m->getFloat(P.wakeHull, 0.f) : 0.f;
  if (!(hull > 0.f)) return kPlainWater;
  const glm::vec2 at(m->getFloat(P.wakeX, 0.f), m->getFloat(P.wakeZ, 0.f));
  glm::vec2 dir(m->getFloat(P.wakeDirX, 0.f), m->getFloat(P.wakeDirZ, 1.f));
  const float len = glm::length(dir);
  dir = len > 1e-4f ? dir / len : glm::vec2(0.f, 1.f);
  const float speed = std::clamp(m->getFloat(P.wakeSpeed, 0.f), 0.f, 1.f);
  const Frustum frustum(f.viewProj);
  // The shapes the water program draws: the ring within one and a half hull lengths of the
  // boat, the trail from the stern to ninety metres behind it and out to its arms' edge on
  // each side (a fade under a hundredth of the foam does not show).
  const float halfWidth = hull * 0.45f;
  const float ringReach = hull * 1.5f + 1.f;
  const glm::vec2 trailMiddle = at - dir * (hull * 0.8f + 45.f);
  const float trailReach = std::sqrt(45.f * 45.f + (halfWidth + 37.f) * (halfWidth + 37.f)) + 1.f;
  const float swell = 3.f;  // what the waves lift or drop it by, with room to spare
  if (speed >= 0.01f &&
      frustum.touches(glm::vec3(trailMiddle.x, seaLevel, trailMiddle.y), trailReach + swell))
    return kWake;
  if (frustum.touches(glm::vec3(at.x, seaLevel, at.y), ringReach + swell)) return kHullRing;
  return kPlainWater;
}

void SceneRenderer::drawMeshes(const Frame& f, std::vector<Draw>& draws, float seconds, bool cullClosed) {
  if (draws.empty()) return;
  const Props& P = props();
  const MeshProgram* current = nullptr;
  const GpuMesh* bound = nullptr;
  bool culling = false, clockwise = false;
  float fogScaled = 1.f;  // the fog density set is the frame's times this
  // The engine's view turns its left-handed world into GL's right-handed eye space, a mirror:
  // a mesh's outward (counter-clockwise) faces reach the screen clockwise, unless its own
  // placement mirrors it back.
  const bool viewMirrors = glm::determinant(glm::mat3(f.view)) < 0.f;
  for (const Draw& d : draws) {
    const MeshProgram* program = d.mesh->byFace ? &litFaces_ : &lit_;
    if (d.role == 3) {
      const float seaLevel = d.renderer->transform().position().y;
      program = waterProgram(wakeVariant(f, d.material, seaLevel));
      if (!program) continue;
    }
    const MeshProgram& p = *program;
    if (&p != current) {
      current = &p;
      p.program.use();
      setFrameUniforms(p, f, seconds);
      fogScaled = 1.f;
    }
    if (d.mesh != bound) {
      bound = d.mesh;
      glBindVertexArray(d.mesh->vao);
    }
    const glm::mat4 model = d.renderer->transform().localToWorld();
    if (const bool cull = cullClosed && d.mesh->closed; cull != culling) {
      culling = cull;
      if (culling)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
    }
    if (const bool cw = culling && (glm::determinant(glm::mat3(model)) < 0.f) != viewMirrors;
        culling && cw != clockwise) {
      clockwise = cw;
      glFrontFace(clockwise ? GL_CW : GL_CCW);
    }
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
    const Material* m = d.material;
    if (d.role == 3) {
      Color base = m ? m->getColor(P.baseColour, Color(0.05f, 0.3f, 0.4f)) : Color(0.05f, 0.3f, 0.4f);
      Color refl = m ? m->getColor(P.reflColour, Color(0.5f, 0.7f, 0.8f)) : Color(0.5f, 0.7f, 0.8f);
      glUniform4f(p.baseColour, base.r, base.g, base.b, base.a);
      glUniform4f(p.reflColour, refl.r, refl.g, refl.b, refl.a);
      glUniform1f(p.waveHeight, m ? m->getFloat(P.waveHeight, 0.35f) : 0.35f);
      glUniform1f(p.waveSpeed, m ? m->getFloat(P.waveSpeed, 1.f) : 1.f);
      glUniform3fv(p.foamColour, 1, glm::value_ptr((f.ambient * 1.4f + f.sunColour * 0.75f) * 0.95f));
      if (p.wake >= 0) {
        const float hull = m->getFloat(P.wakeHull, 0.f),
                    speed = std::clamp(m->getFloat(P.wakeSpeed, 0.f), 0.f, 1.f);
        glUniform4f(p.wake, m->getFloat(P.wakeX, 0.f), m->getFloat(P.wakeZ, 0.f),
                    m->getFloat(P.wakeDirX, 0.f), m->getFloat(P.wakeDirZ, 1.f));
        glUniform2f(p.wakeSpeed, speed, hull);
        // The ring's half axes across and along the hull (a little wider and longer than it).
        glUniform3f(p.wakeRing, 1.f / (hull * 0.45f * 1.15f), 1.f / (hull * 1.05f), 0.35f + 0.65f * speed);
      }
    } else {
      const glm::mat3 normalMat = glm::inverseTranspose(glm::mat3(model));
      glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
      Color c = m ? m->getColor(P.colour, Color::white) : Color::white;
      glUniform4f(p.colour, c.r, c.g, c.b, c.a);
      glUniform1i(p.role, d.role);
      const float swim = m ? m->getFloat(P.swimAmplitude, 0.f) : 0.f;
      if (swim > 0.f)
        glUniform4f(p.swim, m->getFloat(P.swimPhase, 0.f), swim, m->getFloat(P.swimWave, 0.f),
                    m->getFloat(P.swimLength, 1.f));
      else
        glUniform4f(p.swim, 0.f, 0.f, 0.f, 1.f);
      // Far scenery sinks into the haze ("_Haze"): a denser fog for the whole piece, from
      // about 90 m out to its full strength at 300 m.
      const float haze = m ? m->getFloat(P.haze, 0.f) : 0.f;
      const float k = std::clamp((d.distance - 90.f) / 210.f, 0.f, 1.f);
      const float fogScale = 1.f + haze * k * k * (3.f - 2.f * k);
      if (fogScale != fogScaled) {
        fogScaled = fogScale;
        glUniform1f(p.fogDensity, f.fogDensity * fogScale);
      }
      const Color edge = m ? m->getColor(P.edge, Color::clear) : Color::clear;
      glUniform4f(p.edge, edge.r, edge.g, edge.b, edge.a);
      if (d.role == 2) {
        Color s = m->getColor(P.specColour, Color(0.3f, 0.3f, 0.3f));
        glUniform3f(p.specColour, s.r, s.g, s.b);
        glUniform1f(p.shininess, std::max(m->getFloat(P.shininess, 24.f), 1.f));
      } else {
        glUniform1f(p.shininess, 16.f);
        glUniform1f(p.gloss, m ? m->getFloat(P.gloss, 0.2f) : 0.2f);
      }
    }
    glDrawElements(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
  }
  glBindVertexArray(0);
  if (culling) glDisable(GL_CULL_FACE);
  if (clockwise) glFrontFace(GL_CCW);
}

namespace {

// 0..1 to 0..255, rounded to nearest (a NaN reads as 0); no library call: four a particle.
uint8_t unorm8(float v) {
  const float c = v > 0.f ? std::min(v, 1.f) : 0.f;
  return static_cast<uint8_t>(c * 255.f + 0.5f);
}

}  // namespace

void SceneRenderer::quadIndices(std::size_t quads) {
  if (quads <= particleQuads_) return;
  // Corners 0 1 2 and 0 2 3 of every quad, written once for the most quads yet.
  particleQuads_ = std::max(quads, particleQuads_ * 2);
  std::vector<uint32_t> indices(particleQuads_ * 6);
  for (std::size_t q = 0; q < particleQuads_; ++q) {
    const auto b = static_cast<uint32_t>(q * 4);
    const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::copy(quad, quad + 6, &indices[q * 6]);
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
}

void SceneRenderer::drawStreaks(const Frame& f, std::size_t count, float pixels) {
  if (count == 0) return;
  streaks_.use();
  glUniformMatrix4fv(streakViewProj_, 1, GL_FALSE, glm::value_ptr(f.viewProj));
  glUniform3fv(streakFogColour_, 1, glm::value_ptr(f.fogColour));
  glUniform1f(streakFogDensity_, f.fogDensity);
  glUniform3fv(streakCamPos_, 1, glm::value_ptr(f.cameraPos));
  glUniform1f(streakPixels_, pixels);
  glUniform2f(streakPixelClip_, 2.f / static_cast<float>(std::max(f.width, 1)),
              2.f / static_cast<float>(std::max(f.height, 1)));
  glBindVertexArray(streakVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streakVbo_);
  streamArray(streakBytes_, streakVerts_.data(), count * 4 * sizeof(StreakVertex));
  quadIndices(count);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  ++drawCalls_;
}

void SceneRenderer::drawParticles(const Frame& f, uint32_t cullingMask) {
  if (!cullingMask) return;  // a camera that draws no layer draws no effect either
  std::size_t live = 0;
  for (ParticleSystem* ps : ParticleSystem::all()) live += static_cast<std::size_t>(ps->particleCount());
  if (live == 0) return;
  // The sea this camera sees from above its highest crest hides, behind its opaque surface,
  // whatever lies wholly under its lowest trough within its bounds (rain that has fallen
  // through it): the line of sight meets the water first.
  struct Sea {
    float bottom = 0.f, top = 0.f;  // the lowest trough; the still surface with a little lift
    glm::vec2 lo{0.f}, hi{0.f};
    bool hides = false;
  } sea;
  for (const Draw& d : water_draws_) {
    const Bounds b = d.renderer->worldBounds();
    const float reach = kSwellReach * (d.material ? d.material->getFloat(props().waveHeight, 0.35f) : 0.35f);
    const glm::vec2 eye(f.cameraPos.x, f.cameraPos.z);
    if (b.size().y > 1e-3f || f.cameraPos.y <= b.max.y + reach ||
        glm::any(glm::lessThan(eye, glm::vec2(b.min.x, b.min.z))) ||
        glm::any(glm::greaterThan(eye, glm::vec2(b.max.x, b.max.z))))
      continue;
    sea = {b.min.y - reach, b.max.y + 0.12f, glm::vec2(b.min.x, b.min.z), glm::vec2(b.max.x, b.max.z), true};
    break;
  }
  // Grows to the most quads ever seen, then stays: no allocation in a steady frame.
  if (particleVerts_.size() < live * 4) particleVerts_.resize(live * 4);
  if (streakVerts_.size() < live * 4) streakVerts_.resize(live * 4);
  const Frustum frustum(f.viewProj);
  const glm::vec3 right(f.view[0][0], f.view[1][0], f.view[2][0]);
  const glm::vec3 up(f.view[0][1], f.view[1][1], f.view[2][1]);
  const float pixels = f.proj[1][1] * static_cast<float>(f.height) * 0.5f;
  ParticleVertex* out = particleVerts_.data();
  StreakVertex* streakOut = streakVerts_.data();
  for (ParticleSystem* ps : ParticleSystem::all()) {
    if (ps->particleCount() == 0 || !ps->isActiveAndEnabled()) continue;
    if (!(cullingMask & (1u << (static_cast<unsigned>(ps->gameObject()->layer) & 31u)))) continue;
    const ParticleKind kind = ps->kind();
    const bool streak = kind == ParticleKind::Rain;
    const bool flash = kind == ParticleKind::LightningFlash;
    const float emitterY = ps->transform().position().y;
    for (int i = 0; i < ps->particleCount(); ++i) {
      Particle pt = ps->particle(i);
      float alpha = pt.color.a;  // the effect fades its particles itself
      if (alpha <= 0.002f) continue;
      if (flash) flash_ = std::max(flash_, alpha);  // lights the frame even from off screen
      // What lies flat on the sea: the wake's foam, most of the blood as a spreading cloud,
      // and one splash drop in eight as the foam ring round the splash.
      const float life = pt.lifetime > 1e-4f ? std::min(pt.age / pt.lifetime, 1.f) : 0.f;
      uint8_t shape = 0;
      bool flat = false;
      if (kind == ParticleKind::Splash) {
        shape = 1;
        if (i % 8 == 0 && sea.hides) {
          shape = 2, flat = true;
          pt.position.x -= pt.velocity.x * pt.age, pt.position.z -= pt.velocity.z * pt.age;
          pt.position.y = std::max(emitterY, sea.top);
          pt.size *= 1.5f + 5.f * std::sqrt(life);
          alpha = std::min(alpha, 0.6f);
        } else {
          pt.size *= 0.6f;
        }
      } else if (kind == ParticleKind::Blood && i % 3 != 0 && pt.position.y < sea.top + 1.5f && sea.hides) {
        shape = 3, flat = true;
        pt.position.y = sea.top + 0.01f * static_cast<float>(i % 5);
        pt.size *= 1.2f + 3.5f * std::sqrt(life);
        alpha *= 0.9f;
      } else if (kind == ParticleKind::Wake && sea.hides && pt.position.y < sea.top + 1.f) {
        shape = 3, flat = true;
        pt.position.y = sea.top;
        pt.size *= 1.f + 0.8f * life;
        alpha *= 0.75f;
      } else if (kind == ParticleKind::Blood) {
        shape = 3;
      }
      const glm::vec3 r = flat ? glm::vec3(pt.size * 0.5f, 0.f, 0.f) : right * (pt.size * 0.5f);
      const glm::vec3 u = streak ? glm::vec3(0.f, pt.size * kStreakLength * 0.5f, 0.f)  // a falling streak
                          : flat ? glm::vec3(0.f, 0.f, pt.size * 0.5f)
                                 : up * (pt.size * 0.5f);
      // Off screen, or under the sea: nothing of the quad would be drawn.
      const glm::vec3 reach = glm::abs(r) + glm::abs(u);
      if (!frustum.touches(pt.position, glm::length(r) + glm::length(u))) continue;
      if (sea.hides && pt.position.y + reach.y < sea.bottom && pt.position.x - reach.x > sea.lo.x &&
          pt.position.x + reach.x < sea.hi.x && pt.position.z - reach.z > sea.lo.y &&
          pt.position.z + reach.z < sea.hi.y)
        continue;
      const uint8_t red = unorm8(pt.color.r), green = unorm8(pt.color.g), blue = unorm8(pt.color.b),
                    a = unorm8(alpha);
      if (streak) {
        // Set up on screen while its middle is before the eye; one that passes by the eye is a
        // quad in the world as other particles are.
        const float w = f.viewProj[0][3] * pt.position.x + f.viewProj[1][3] * pt.position.y +
                        f.viewProj[2][3] * pt.position.z + f.viewProj[3][3];
        if (w > 0.05f) {
          const float height = pt.size * kStreakLength;
          for (uint8_t k = 0; k < 4; ++k) {
            const uint8_t cu = k == 1 || k == 2 ? 255 : 0, cv = k >= 2 ? 255 : 0;
            *streakOut++ = {pt.position.x, pt.position.y, pt.position.z, height, red, green, blue, a, cu, cv,
                            {0, 0}};
          }
          continue;
        }
      }
      const glm::vec3 corners[4] = {pt.position - r - u, pt.position + r - u, pt.position + r + u,
                                    pt.position - r + u};
      for (int k = 0; k < 4; ++k) {
        const uint8_t cu = k == 1 || k == 2 ? 255 : 0, cv = k >= 2 ? 255 : 0;
        *out++ = {corners[k].x, corners[k].y, corners[k].z, cu, cv, {shape, 0}, red, green, blue, a};
      }
    }
  }
  drawStreaks(f, static_cast<std::size_t>(streakOut - streakVerts_.data()) / 4, pixels);
  const std::size_t quads = static_cast<std::size_t>(out - particleVerts_.data()) / 4;
  if (quads == 0) return;
  particles_.use();
  glUniformMatrix4fv(partViewProj_, 1, GL_FALSE, glm::value_ptr(f.viewProj));
  glUniform3fv(partFogColour_, 1, glm::value_ptr(f.fogColour));
  glUniform1f(partFogDensity_, f.fogDensity);
  glUniform3fv(partCamPos_, 1, glm::value_ptr(f.cameraPos));
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  streamArray(particleBytes_, particleVerts_.data(), quads * 4 * sizeof(ParticleVertex));
  quadIndices(quads);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  ++drawCalls_;
}

}  // namespace eng
