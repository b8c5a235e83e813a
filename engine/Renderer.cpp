// The frame: world cameras first (painter's order inside each draw layer), then the canvases.
// Everything goes through SDL_Renderer so the same code runs on a GPU and on a software
// surface; geometry is batched per texture and blend mode to keep draw calls few.
#include "engine/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "engine/core/Clock.h"
#include "engine/Font.h"
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/core/Object.h"
#include "engine/core/SceneComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
Renderer* g_current = nullptr;
constexpr float kDeg = 3.14159265f / 180.0f;

inline Uint8 U8(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
inline SDL_Color ToSDL(Color c) { return {U8(c.r), U8(c.g), U8(c.b), U8(c.a)}; }

struct Tri {
  SDL_Vertex v[3];
  float depth;
  int layer;
  SDL_Texture* tex;
  SDL_BlendMode blend;
};

struct GlyphSlot {
  int x = 0, y = 0, w = 0, h = 0;  // atlas rectangle of the glyph's ink
  int ox = 0, oy = 0;              // ink offset from the pen position / line top
  bool ok = false;
};

struct Atlas {
  SDL_Surface* surf = nullptr;
  SDL_Texture* tex = nullptr;
  bool dirty = false;
  int penX = 0, penY = 0, rowH = 0;
  long long lastUsed = 0;
  std::unordered_map<uint32_t, GlyphSlot> slots;
  size_t Bytes() const { return surf ? size_t(surf->w) * surf->h * 4 * (tex ? 2 : 1) : 0; }
};

// A page starts small (most labels need a handful of glyphs) and doubles as glyphs arrive, up to
// the largest size; a full largest page starts again.
constexpr int kAtlasStart = 128;
constexpr int kAtlasMax = 1024;
// Pages are caches: one unused this long is dropped, and beyond the budget the least recently
// used ones go (never one drawn in the last two frames, so a busy screen does not thrash).
constexpr long long kAtlasIdleFrames = 300;
constexpr size_t kAtlasBudget = size_t(4) << 20;

// Glyph pages per font and colour: pre-coloured glyphs blit without colour modulation,
// which is the software blitter's fast path.
struct AtlasKey {
  FontInstance* font;
  uint32_t rgb;
  bool operator==(const AtlasKey&) const = default;
};
struct AtlasKeyHash {
  size_t operator()(const AtlasKey& k) const { return std::hash<void*>()(k.font) ^ (size_t(k.rgb) * 0x9E3779B97F4A7C15ull); }
};
}  // namespace

struct Renderer::Impl {
  Renderer* self = nullptr;
  struct Tex {
    SDL_Texture* tex = nullptr;
    uint32_t version = 0;
    int w = 0, h = 0;
  };
  std::unordered_map<uint64_t, Tex> textures;
  std::unordered_map<AtlasKey, Atlas, AtlasKeyHash> atlases;
  // The glyphs drawn while a check records them: box, baseline, and the output rows and columns
  // their solid ink reaches.
  struct DrawnGlyph {
    const ui::Text* text = nullptr;
    uint32_t codepoint = 0;
    int x = 0, y = 0, w = 0, h = 0, baseline = 0, solid = 0;
    std::vector<int> inkRows, inkCols;
  };
  std::vector<DrawnGlyph>* glyphLog = nullptr;
  SDL_Texture* glow = nullptr;   // soft round spot (particles, shadows)
  SDL_Texture* white = nullptr;
  std::vector<Tri> tris;
  std::vector<SDL_Vertex> batch;
  std::vector<WorldVertex> scratch;
  std::vector<Tri*> order;

  ~Impl() { Release(); }

  void Release() {
    for (auto& [id, t] : textures)
      if (t.tex) SDL_DestroyTexture(t.tex);
    textures.clear();
    for (auto& [f, a] : atlases) FreeAtlas(a);
    atlases.clear();
    for (auto& [k, b] : baked)
      if (b.tex) SDL_DestroyTexture(b.tex);
    baked.clear();
    if (glow) SDL_DestroyTexture(glow);
    if (white) SDL_DestroyTexture(white);
    glow = white = nullptr;
  }

  SDL_Texture* MakeTexture(const std::vector<uint32_t>& rgba, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(self->_r, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, rgba.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
  }

  void EnsureBasics() {
    if (!glow) {
      const int n = 64;
      std::vector<uint32_t> px(n * n);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
          float d = std::sqrt(dx * dx + dy * dy);
          float a = std::clamp(1.0f - d, 0.0f, 1.0f);
          a = a * a * (3 - 2 * a);
          px[y * n + x] = 0xFFFFFF00u | U8(a);
        }
      glow = MakeTexture(px, n, n);
    }
    if (!white) {
      std::vector<uint32_t> px(16, 0xFFFFFFFFu);
      white = MakeTexture(px, 4, 4);
    }
  }

  SDL_Texture* SpriteTexture(const ui::Sprite& s) {
    auto& t = textures[s.id];
    if (t.tex && t.version == s.version) return t.tex;
    if (t.tex) SDL_DestroyTexture(t.tex);
    t.tex = s.width > 0 && s.height > 0 && s.pixels.size() >= size_t(s.width) * s.height ? MakeTexture(s.pixels, s.width, s.height) : nullptr;
    t.version = s.version;
    t.w = s.width;
    t.h = s.height;
    return t.tex;
  }

  // ---- world ----

  void FlushBatch(SDL_Texture* tex, SDL_BlendMode blend) {
    if (batch.empty()) return;
    if (tex) SDL_SetTextureBlendMode(tex, blend);
    else SDL_SetRenderDrawBlendMode(self->_r, blend);
    SDL_RenderGeometry(self->_r, tex, batch.data(), int(batch.size()), nullptr, 0);
    self->_stats.drawCalls++;
    batch.clear();
  }

  struct View {
    Mat4 view;
    Vec3 camPos, right, up;
    float vx, vy, vw, vh, f, aspect, nearZ;
    Vec3 lightDir{-0.4f, -1.0f, -0.3f};
    Color lightColor = Color::White();
    float ambient = 0.35f;
  };

  SDL_FPoint Project(const View& v, Vec3 p) const {
    float iz = 1.0f / p.z;
    return {v.vx + v.vw * 0.5f + p.x * v.f / v.aspect * iz * v.vw * 0.5f, v.vy + v.vh * 0.5f - p.y * v.f * iz * v.vh * 0.5f};
  }

  // Adds a world triangle (already lit/coloured), clipping it at the near plane.
  void AddTri(const View& v, const Vec3 w[3], const Color c[3], const float uv[6], SDL_Texture* tex, SDL_BlendMode blend,
              int layer, bool smooth = false) {
    Vec3 p[3] = {v.view.TransformPoint(w[0]), v.view.TransformPoint(w[1]), v.view.TransformPoint(w[2])};
    int inside = (p[0].z > v.nearZ) + (p[1].z > v.nearZ) + (p[2].z > v.nearZ);
    if (inside == 0) return;
    Color flat[3];
    if (!tex && self->_software && !smooth) {
      // One colour per triangle takes the software rasteriser's fast fill path.
      Color avg((c[0].r + c[1].r + c[2].r) / 3, (c[0].g + c[1].g + c[2].g) / 3, (c[0].b + c[1].b + c[2].b) / 3,
                (c[0].a + c[1].a + c[2].a) / 3);
      flat[0] = flat[1] = flat[2] = avg;
      c = flat;
    }
    auto emit = [&](const Vec3* q, const Color* cc, const float* t) {
      Tri tri;
      for (int i = 0; i < 3; ++i) {
        tri.v[i].position = Project(v, q[i]);
        tri.v[i].color = ToSDL(cc[i]);
        tri.v[i].tex_coord = {t[i * 2], t[i * 2 + 1]};
      }
      tri.depth = std::max({q[0].z, q[1].z, q[2].z}) * 0.5f + (q[0].z + q[1].z + q[2].z) / 6.0f;
      tri.layer = layer;
      tri.tex = tex;
      tri.blend = blend;
      tris.push_back(tri);
    };
    if (inside == 3) {
      emit(p, c, uv);
      return;
    }
    // Sutherland-Hodgman against z = near.
    Vec3 outP[4];
    Color outC[4];
    float outT[8];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
      int j = (i + 1) % 3;
      bool ai = p[i].z > v.nearZ, bj = p[j].z > v.nearZ;
      if (ai) { outP[n] = p[i]; outC[n] = c[i]; outT[n * 2] = uv[i * 2]; outT[n * 2 + 1] = uv[i * 2 + 1]; ++n; }
      if (ai != bj) {
        float t = (v.nearZ - p[i].z) / (p[j].z - p[i].z);
        outP[n] = p[i] + (p[j] - p[i]) * t;
        outC[n] = Color::Lerp(c[i], c[j], t);
        outT[n * 2] = uv[i * 2] + (uv[j * 2] - uv[i * 2]) * t;
        outT[n * 2 + 1] = uv[i * 2 + 1] + (uv[j * 2 + 1] - uv[i * 2 + 1]) * t;
        ++n;
      }
    }
    if (n >= 3) emit(outP, outC, outT);
    if (n == 4) {
      Vec3 q[3] = {outP[0], outP[2], outP[3]};
      Color cc[3] = {outC[0], outC[2], outC[3]};
      float t[6] = {outT[0], outT[1], outT[4], outT[5], outT[6], outT[7]};
      emit(q, cc, t);
    }
  }

  void AddMesh(const View& v, MeshRenderer& mr) {
    const Mesh& m = *mr.mesh;
    GameObject* o = mr.gameObject();
    Mat4 M = o->WorldMatrix();
    if (mr.billboard) {
      Vec3 pos = M.TransformPoint(Vec3());
      Vec3 sc(Vec3(M.m[0], M.m[1], M.m[2]).Length(), Vec3(M.m[4], M.m[5], M.m[6]).Length(), Vec3(M.m[8], M.m[9], M.m[10]).Length());
      Vec3 fwd = (pos - v.camPos).Normalized();
      Mat4 R;
      R.m[0] = v.right.x; R.m[1] = v.right.y; R.m[2] = v.right.z;
      R.m[4] = v.up.x; R.m[5] = v.up.y; R.m[6] = v.up.z;
      R.m[8] = fwd.x; R.m[9] = fwd.y; R.m[10] = fwd.z;
      M = Mat4::Translate(pos) * R * Mat4::Scale(sc);
    }
    // Cull whole meshes behind the camera or outside the view.
    Vec3 center = M.TransformPoint((m.boundsMin + m.boundsMax) * 0.5f);
    float sx = Vec3(M.m[0], M.m[1], M.m[2]).Length(), sy = Vec3(M.m[4], M.m[5], M.m[6]).Length(),
          sz = Vec3(M.m[8], M.m[9], M.m[10]).Length();
    float radius = ((m.boundsMax - m.boundsMin) * 0.5f).Length() * std::max({sx, sy, sz});
    Vec3 cv = v.view.TransformPoint(center);
    if (cv.z + radius < v.nearZ) return;
    float lim = (cv.z + radius) / v.f;
    if (std::fabs(cv.x) - radius > lim * v.aspect * 1.2f || std::fabs(cv.y) - radius > lim * 1.2f) return;

    Color tint = mr.material.color;
    Vec3 toLight = (v.lightDir * -1.0f).Normalized();
    static const float uv0[6] = {0, 0, 0, 0, 0, 0};
    // Opaque surfaces skip blending: the software rasteriser fills them several times faster.
    size_t nc = m.colors.size();
    bool translucent = tint.a < 0.999f;
    for (size_t i = 0; i < nc && !translucent; ++i) translucent = m.colors[i].a < 0.999f;
    SDL_BlendMode blend = mr.material.additive ? SDL_BLENDMODE_ADD : translucent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      uint32_t ia = m.indices[i], ib = m.indices[i + 1], ic = m.indices[i + 2];
      if (ia >= m.positions.size() || ib >= m.positions.size() || ic >= m.positions.size()) continue;
      Vec3 w[3] = {M.TransformPoint(m.positions[ia]), M.TransformPoint(m.positions[ib]), M.TransformPoint(m.positions[ic])};
      Vec3 n = (w[1] - w[0]).Cross(w[2] - w[0]);
      float facing = n.Dot(w[0] - v.camPos);
      if (facing >= 0) {
        if (!m.doubleSided) continue;
        n = n * -1.0f;
      }
      n = n.Normalized();
      float lit = 1.0f;
      if (!mr.material.unlit) {
        float d = std::max(0.0f, n.Dot(toLight));
        // Sky light from above keeps the shaded sides readable.
        float sky = 0.5f + 0.5f * n.y;
        lit = v.ambient * (0.75f + 0.5f * sky) + (1.0f - v.ambient) * d;
      }
      Color lc(v.lightColor.r * lit, v.lightColor.g * lit, v.lightColor.b * lit, 1);
      Color c[3];
      uint32_t idx[3] = {ia, ib, ic};
      for (int k = 0; k < 3; ++k) {
        Color vc = idx[k] < nc ? m.colors[idx[k]] : Color::White();
        Color base = vc * tint;
        c[k] = mr.material.unlit ? base : Color(base.r * lc.r, base.g * lc.g, base.b * lc.b, base.a);
      }
      AddTri(v, w, c, uv0, nullptr, blend, mr.sortingOrder);
    }
  }

  void AddQuads(const View& v, const std::vector<WorldVertex>& verts, SDL_Texture* tex, SDL_BlendMode blend, int layer,
                bool smooth = false) {
    for (size_t i = 0; i + 2 < verts.size(); i += 3) {
      Vec3 w[3] = {verts[i].pos, verts[i + 1].pos, verts[i + 2].pos};
      Color c[3] = {verts[i].color, verts[i + 1].color, verts[i + 2].color};
      float uv[6] = {verts[i].u, verts[i].v, verts[i + 1].u, verts[i + 1].v, verts[i + 2].u, verts[i + 2].v};
      AddTri(v, w, c, uv, tex, blend, layer, smooth);
    }
  }

  // Vertical gradient as thin bands of plain fills: as smooth as 8-bit colour allows and
  // far cheaper for the software rasteriser than interpolated triangles.
  void DrawBackground(float x, float y, float w, float h, Color c) {
    Color top(std::min(1.0f, c.r * 1.35f + 0.03f), std::min(1.0f, c.g * 1.35f + 0.03f), std::min(1.0f, c.b * 1.35f + 0.05f), 1);
    Color bottom(c.r * 0.6f, c.g * 0.6f, c.b * 0.65f, 1);
    SDL_SetRenderDrawBlendMode(self->_r, SDL_BLENDMODE_NONE);
    const int bands = std::max(1, std::min(180, int(h / 4)));
    for (int i = 0; i < bands; ++i) {
      float y0 = y + h * i / bands, y1 = y + h * (i + 1) / bands;
      Color k = Color::Lerp(top, bottom, (i + 0.5f) / bands);
      SDL_SetRenderDrawColor(self->_r, U8(k.r), U8(k.g), U8(k.b), 255);
      SDL_FRect r{x, std::floor(y0), w, std::ceil(y1) - std::floor(y0)};
      SDL_RenderFillRectF(self->_r, &r);
    }
    self->_stats.drawCalls++;
    SDL_SetRenderDrawBlendMode(self->_r, SDL_BLENDMODE_BLEND);
  }

  // only: draw that subtree alone (it need not be in the scene), over what is there already.
  void DrawCamera(Camera& cam, const Light* light, GameObject* only = nullptr) {
    GameObject* co = cam.gameObject();
    Mat4 W = co->WorldMatrix();
    View v;
    v.view = W.InverseRigid();
    v.camPos = W.TransformPoint(Vec3());
    v.right = W.TransformDir(Vec3(1, 0, 0)).Normalized();
    v.up = W.TransformDir(Vec3(0, 1, 0)).Normalized();
    float W_ = float(self->_w), H_ = float(self->_h);
    v.vx = cam.viewport[0] * W_;
    v.vw = cam.viewport[2] * W_;
    v.vh = cam.viewport[3] * H_;
    v.vy = (1.0f - cam.viewport[1] - cam.viewport[3]) * H_;
    if (v.vw < 1 || v.vh < 1) return;
    v.aspect = v.vw / v.vh;
    v.f = 1.0f / std::tan(std::clamp(cam.fieldOfView, 1.0f, 170.0f) * kDeg * 0.5f);
    v.nearZ = std::max(0.01f, cam.nearClip);
    if (light) {
      v.lightDir = light->direction;
      v.lightColor = light->color;
      v.ambient = light->ambient;
    }
    bool partial = cam.viewport[0] > 0 || cam.viewport[1] > 0 || cam.viewport[2] < 1 || cam.viewport[3] < 1;
    SDL_Rect clip{int(v.vx), int(v.vy), int(std::ceil(v.vw)), int(std::ceil(v.vh))};
    if (partial) SDL_RenderSetClipRect(self->_r, &clip);
    if (cam.clearBackground && !only) DrawBackground(v.vx, v.vy, v.vw, v.vh, cam.clearColor);

    tris.clear();
    GameObject* root = only ? only : Scene::Root();
    std::vector<MeshRenderer*> meshes;
    root->GetComponentsInChildren<MeshRenderer>(meshes, false);
    for (auto* mr : meshes)
      if (mr->enabled && mr->mesh && mr->gameObject()->activeInHierarchy()) AddMesh(v, *mr);

    std::vector<BlobShadow*> shadows;
    root->GetComponentsInChildren<BlobShadow>(shadows, false);
    for (auto* s : shadows) {
      if (!s->enabled || !s->gameObject()->activeInHierarchy()) continue;
      Vec3 p = s->gameObject()->WorldPosition();
      float y = s->groundY + 0.02f;
      // Two stacked translucent discs make a soft edge with plain fills only.
      const float radii[2] = {1.0f, 0.7f};
      const float alphas[2] = {0.45f, 0.6f};
      for (int k = 0; k < 2; ++k) {
        float r = s->radius * radii[k];
        Color c(0.03f, 0.04f, 0.1f, std::clamp(s->opacity * alphas[k], 0.0f, 1.0f));
        const int seg = 12;
        static const float uv[6] = {0, 0, 0, 0, 0, 0};
        for (int i = 0; i < seg; ++i) {
          float a0 = 6.2831853f * i / seg, a1 = 6.2831853f * (i + 1) / seg;
          Vec3 w[3] = {{p.x, y, p.z}, {p.x + std::cos(a0) * r, y, p.z + std::sin(a0) * r}, {p.x + std::cos(a1) * r, y, p.z + std::sin(a1) * r}};
          Color cc[3] = {c, c, c};
          AddTri(v, w, cc, uv, nullptr, SDL_BLENDMODE_BLEND, -5 + k);
        }
      }
    }

    std::vector<TrailRenderer*> trails;
    root->GetComponentsInChildren<TrailRenderer>(trails, false);
    for (auto* t : trails) {
      if (!t->enabled || !t->gameObject()->activeInHierarchy()) continue;
      const auto& pts = t->points();
      if (pts.size() < 1) continue;
      std::vector<Vec3> p;
      std::vector<float> w;
      std::vector<Color> c;
      double now = Time::time();
      for (auto& q : pts) {
        float age = t->time > 0 ? float((now - q.t) / t->time) : 1.0f;
        age = std::clamp(age, 0.0f, 1.0f);
        p.push_back(q.pos);
        w.push_back(t->width * (1.0f - age));
        c.push_back(Color::Lerp(t->startColor, t->endColor, age));
      }
      Vec3 head = t->gameObject()->WorldPosition();
      if (t->emitting && (head - p.back()).Length() > 1e-3f) {
        p.push_back(head);
        w.push_back(t->width);
        c.push_back(t->startColor);
      }
      scratch.clear();
      BuildRibbon(p, w, c, v.camPos, scratch);
      // Trails fade along their length: flat triangles would show every segment as a step.
      AddQuads(v, scratch, nullptr, SDL_BLENDMODE_BLEND, -1, true);
    }

    std::vector<ParticleSystem*> systems;
    root->GetComponentsInChildren<ParticleSystem>(systems, false);
    for (auto* ps : systems) {
      if (!ps->enabled || !ps->gameObject()->activeInHierarchy() || ps->particles().empty()) continue;
      Mat4 M = ps->gameObject()->WorldMatrix();
      scratch.clear();
      for (auto& pt : ps->particles()) {
        float t = pt.life > 0 ? std::clamp(pt.age / pt.life, 0.0f, 1.0f) : 1.0f;
        float size = ps->size + (ps->endSize - ps->size) * t;
        Color c = Color::Lerp(ps->startColor, ps->endColor, t);
        Vec3 pos = ps->worldSpace ? pt.pos : M.TransformPoint(pt.pos);
        Vec3 vel = ps->worldSpace ? pt.vel : M.TransformDir(pt.vel);
        float stretch = 1.0f;
        if (ps->lengthScale != 1.0f) stretch = std::max(0.05f, ps->lengthScale);
        BuildBillboard(pos, size, c, v.right, v.up, scratch, vel, stretch);
      }
      // Sparks are flat low-poly diamonds (the quad's edge midpoints): crisp, and plain fills.
      for (size_t q = 0; q + 5 < scratch.size(); q += 6) {
        WorldVertex a = scratch[q], b = scratch[q + 1], d = scratch[q + 2], e = scratch[q + 5];
        Vec3 m0 = (a.pos + b.pos) * 0.5f, m1 = (b.pos + d.pos) * 0.5f, m2 = (d.pos + e.pos) * 0.5f, m3 = (e.pos + a.pos) * 0.5f;
        Color c = a.color;
        Color cc[3] = {c, c, c};
        static const float uv[6] = {0, 0, 0, 0, 0, 0};
        Vec3 t0[3] = {m0, m1, m2}, t1[3] = {m0, m2, m3};
        SDL_BlendMode bm = ps->additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        AddTri(v, t0, cc, uv, nullptr, bm, 1);
        AddTri(v, t1, cc, uv, nullptr, bm, 1);
      }
    }

    self->_stats.worldTriangles += int(tris.size());
    order.clear();
    order.reserve(tris.size());
    for (auto& t : tris) order.push_back(&t);
    std::stable_sort(order.begin(), order.end(), [](const Tri* a, const Tri* b) {
      if (a->layer != b->layer) return a->layer < b->layer;
      return a->depth > b->depth;
    });
    SDL_Texture* curTex = nullptr;
    SDL_BlendMode curBlend = SDL_BLENDMODE_BLEND;
    batch.clear();
    for (Tri* t : order) {
      if (!batch.empty() && (t->tex != curTex || t->blend != curBlend)) FlushBatch(curTex, curBlend);
      curTex = t->tex;
      curBlend = t->blend;
      batch.insert(batch.end(), t->v, t->v + 3);
    }
    FlushBatch(curTex, curBlend);
    if (partial) SDL_RenderSetClipRect(self->_r, nullptr);
  }

  // ---- UI ----

  static SDL_Surface* NewPage(int w, int h, uint32_t rgb) {
    SDL_Surface* p = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!p) return nullptr;
    // The glyph colour under zero alpha, so filtered edges do not pull in black.
    SDL_FillRect(p, nullptr, rgb & 0xFFFFFFu);
    SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_NONE);
    return p;
  }

  // Doubles the page's width or height, keeping the glyphs where they are.
  bool GrowPage(Atlas& a, uint32_t rgb, bool wider) {
    int w = a.surf->w, h = a.surf->h;
    if (wider ? w >= kAtlasMax : h >= kAtlasMax) return false;
    MakeRoomForPage(size_t(w) * h * 4 * 2 * 2);
    SDL_Surface* bigger = NewPage(wider ? w * 2 : w, wider ? h : h * 2, rgb);
    if (!bigger) return false;
    SDL_BlitSurface(a.surf, nullptr, bigger, nullptr);
    SDL_FreeSurface(a.surf);
    a.surf = bigger;
    if (a.tex) SDL_DestroyTexture(a.tex);
    a.tex = nullptr;
    a.dirty = true;
    return true;
  }

  const GlyphSlot* Glyph(const AtlasKey& key, uint32_t cp) {
    FontInstance* f = key.font;
    Atlas& a = atlases[key];
    a.lastUsed = frameNo;
    if (!a.surf) {
      MakeRoomForPage(size_t(kAtlasStart) * kAtlasStart * 4 * 2);
      a.surf = NewPage(kAtlasStart, kAtlasStart, key.rgb);
      if (!a.surf) return nullptr;
    }
    auto it = a.slots.find(cp);
    if (it != a.slots.end()) return &it->second;
    GlyphSlot slot;
    SDL_Color col{Uint8(key.rgb >> 16), Uint8(key.rgb >> 8), Uint8(key.rgb), Uint8(key.rgb >> 24)};
    SDL_Surface* g = f->ttf() ? TTF_RenderGlyph32_Blended(f->ttf(), cp, col) : nullptr;
    if (g) {
      SDL_Surface* conv = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_ARGB8888, 0);
      if (conv) {
        // Keep only the ink: the blank margins of the line box would cost blending time.
        int x0 = conv->w, y0 = conv->h, x1 = -1, y1 = -1;
        for (int y = 0; y < conv->h; ++y) {
          auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
          for (int x = 0; x < conv->w; ++x)
            if (row[x] >> 24) { x0 = std::min(x0, x); x1 = std::max(x1, x); y0 = std::min(y0, y); y1 = std::max(y1, y); }
        }
        int w = x1 - x0 + 1, h = y1 - y0 + 1;
        if (x1 >= x0 && y1 >= y0 && w + 1 <= kAtlasMax && h + 1 <= kAtlasMax) {
          for (;;) {
            if (a.penX + w + 1 > a.surf->w) {
              // The row is full: a page no wider than tall widens and the row goes on.
              if (a.surf->w <= a.surf->h && a.penY + std::max(a.rowH, h) + 1 <= a.surf->h && GrowPage(a, key.rgb, true))
                continue;
              a.penX = 0;
              a.penY += a.rowH + 1;
              a.rowH = 0;
            }
            if (a.penY + h + 1 <= a.surf->h) break;
            if (GrowPage(a, key.rgb, false)) continue;
            // The largest page is full (rare; labels re-request what they need).
            SDL_FillRect(a.surf, nullptr, key.rgb & 0xFFFFFFu);
            a.slots.clear();
            a.penX = a.penY = a.rowH = 0;
            break;
          }
          SDL_SetSurfaceBlendMode(conv, SDL_BLENDMODE_NONE);
          SDL_Rect src{x0, y0, w, h};
          SDL_Rect dst{a.penX, a.penY, w, h};
          SDL_BlitSurface(conv, &src, a.surf, &dst);
          slot = {a.penX, a.penY, w, h, x0, y0, true};
          a.penX += w + 1;
          a.rowH = std::max(a.rowH, h);
          a.dirty = true;
        }
        SDL_FreeSurface(conv);
      }
      SDL_FreeSurface(g);
    }
    return &(a.slots[cp] = slot);
  }

  // A GPU driver that still draws from a page must finish those draws before the page can
  // change: a page updated between the labels of one frame stalls the frame once per update
  // (a screen's first frame rasterises dozens of glyphs into pages already drawn from). So on a
  // GPU every label's missing glyphs are rasterised first (`preparing`: nothing is drawn), the
  // pages changed are uploaded once, and only then is anything drawn from them.
  bool preparing = false;
  void UploadChangedPages() {
    for (auto& [key, a] : atlases)
      if (a.surf && a.dirty) AtlasTexture(key);
  }

  SDL_Texture* AtlasTexture(const AtlasKey& key) {
    Atlas& a = atlases[key];
    if (!a.surf) return nullptr;
    if (!a.tex) {
      a.tex = SDL_CreateTexture(self->_r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, a.surf->w, a.surf->h);
      if (!a.tex) return nullptr;
      SDL_SetTextureBlendMode(a.tex, SDL_BLENDMODE_BLEND);
      a.dirty = true;
    }
    if (a.dirty) {
      SDL_UpdateTexture(a.tex, nullptr, a.surf->pixels, a.surf->pitch);
      a.dirty = false;
    }
    return a.tex;
  }

  static void FreeAtlas(Atlas& a) {
    if (a.tex) SDL_DestroyTexture(a.tex);
    if (a.surf) SDL_FreeSurface(a.surf);
    a.tex = nullptr;
    a.surf = nullptr;
  }

  // Frees the entries of `cache` unused for more than `idleFrames` (when `expire`), then the
  // least recently used until the rest fit in `limit`, never one used in frame `keepFrom` or
  // later. `bytes(key, entry)` is an entry's size, `release(entry)` frees what it holds.
  template <class Cache, class Bytes, class Release>
  void TrimCache(Cache& cache, bool expire, long long idleFrames, size_t limit, long long keepFrom, Bytes bytes,
                 Release release) {
    if (expire)
      for (auto it = cache.begin(); it != cache.end();) {
        if (frameNo - it->second.lastUsed > idleFrames) {
          release(it->second);
          it = cache.erase(it);
        } else {
          ++it;
        }
      }
    size_t total = 0;
    for (auto& [k, e] : cache) total += bytes(k, e);
    if (total <= limit) return;
    std::vector<std::pair<long long, typename Cache::key_type>> byAge;
    for (auto& [k, e] : cache) byAge.push_back({e.lastUsed, k});
    std::sort(byAge.begin(), byAge.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [used, k] : byAge) {
      if (total <= limit || used >= keepFrom) break;
      auto it = cache.find(k);
      total -= bytes(it->first, it->second);
      release(it->second);
      cache.erase(it);
    }
  }

  void EvictAtlases(bool expire) { TrimAtlases(expire, kAtlasBudget, frameNo - 1); }

  void TrimAtlases(bool expire, size_t limit, long long keepFrom) {
    TrimCache(atlases, expire, kAtlasIdleFrames, limit, keepFrom, [](const AtlasKey&, const auto& a) { return a.Bytes(); },
              [](auto& a) { FreeAtlas(a); });
  }

  // Room for `bytes` more of pages within the budget, made before they are allocated: what a
  // closed screen left goes first, so its pages and the next screen's are never held together.
  // What the last frame and this one drew stays, or a screen that needs more than the budget
  // would rasterise again every frame.
  void MakeRoomForPage(size_t bytes) { TrimAtlases(false, kAtlasBudget - std::min(kAtlasBudget, bytes), frameNo - 1); }

  // Labels whose colour is changing: every step of a colour tween would otherwise fill a glyph
  // page of its own. Steady labels keep the pre-coloured pages, the software blitter's fast path.
  struct TextSeen {
    uint32_t rgb = 0;
    long long recoloured = -1000, seen = 0;
  };
  std::unordered_map<const void*, TextSeen> textSeen;
  struct TextMotion {
    bool recolouring = false;
  };
  static constexpr long long kSettleFrames = 10;

  TextMotion Motion(const void* who, Color c) {
    // Alpha is left out: fades already modulate a full-alpha page.
    const uint32_t rgb = (uint32_t(U8(c.r)) << 16) | (uint32_t(U8(c.g)) << 8) | U8(c.b);
    auto [it, first] = textSeen.try_emplace(who);
    TextSeen& s = it->second;
    if (first) s.rgb = rgb;
    if (s.rgb != rgb) s.rgb = rgb, s.recoloured = frameNo;
    s.seen = frameNo;
    return {frameNo - s.recoloured <= kSettleFrames};
  }

  static int QuantizeSize(float px) {
    int p = int(std::lround(px));
    if (p <= 32) return std::max(4, p);
    if (p <= 64) return (p + 1) / 2 * 2;
    return (p + 2) / 4 * 4;
  }

  // Small sizes are rasterised at the whole pixel size nearest the one asked for, and their
  // glyphs are blitted as they were rasterised: scaling a 1-pixel hyphen, dot or arrow shaft by
  // 0.96 leaves it no row at all once the renderer cuts the rectangle to whole pixels. Only the
  // pen positions follow the exact size, so a line keeps the width it was measured at.
  static bool NativeGlyphs(int px) { return px <= 32; }

  struct GlyphBox {
    float x, y, w, h;
  };
  // Where a glyph's ink lands: whole pixels on both edges (the renderers truncate fractions, which
  // drops glyphs thinner than a pixel and spaces the rest unevenly), never less than one pixel.
  static GlyphBox PlaceGlyph(float lineLeft, float top, const GlyphPlacement& g, const GlyphSlot& s, float k, float dx,
                             float dy, bool native) {
    if (native) {
      // The pen and the baseline land on whole pixels and the ink keeps its rasterised offsets
      // from them, so the letters of a line share one baseline row.
      const float ascent = float(g.font->ascent());
      const float penX = std::round(lineLeft + g.x * k + dx), baseY = std::round(top + (g.y + ascent) * k + dy);
      return {penX + float(s.ox), baseY - ascent + float(s.oy), float(s.w), float(s.h)};
    }
    const float x = lineLeft + (g.x + s.ox) * k + dx, y = top + (g.y + s.oy) * k + dy;
    const float l = std::round(x), t = std::round(y);
    return {l, t, std::max(1.0f, std::round(x + s.w * k) - l), std::max(1.0f, std::round(y + s.h * k) - t)};
  }

  // The glyph's place on screen, and the rows and columns there that its solid ink (at least half
  // cover) must reach, read from its page.
  void LogGlyph(const ui::Text& t, const GlyphPlacement& g, const GlyphSlot& s, const SDL_Surface* page, const GlyphBox& b,
                float top, float lineH, float ascent, float k, const SDL_Rect* clip) {
    SDL_Rect box{int(std::floor(b.x)), int(std::floor(b.y)), 0, 0};
    box.w = int(std::ceil(b.x + b.w)) - box.x;
    box.h = int(std::ceil(b.y + b.h)) - box.y;
    if (!page || (clip && !SDL_IntersectRect(&box, clip, &box))) return;
    const float line = lineH > 0 ? std::floor((g.y + 0.5f * lineH) / lineH) : 0;
    DrawnGlyph d{&t, g.codepoint, box.x, box.y, box.w, box.h, int(std::lround(top + (line * lineH + ascent) * k))};
    const float sx = b.w / float(std::max(1, s.w)), sy = b.h / float(std::max(1, s.h));
    std::vector<bool> rows(size_t(s.h), false), cols(size_t(s.w), false);
    for (int y = 0; y < s.h; ++y) {
      auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(page->pixels) + (s.y + y) * page->pitch) + s.x;
      for (int x = 0; x < s.w; ++x)
        if ((row[x] >> 24) >= 128) rows[size_t(y)] = cols[size_t(x)] = true, ++d.solid;
    }
    d.solid = int(std::lround(d.solid * sx * sy));
    auto place = [](const std::vector<bool>& used, float from, float step, int lo, int hi, std::vector<int>& out) {
      for (size_t i = 0; i < used.size(); ++i)
        if (used[i]) {
          const int at = int(std::floor(from + (float(i) + 0.5f) * step));
          if (at >= lo && at < hi && (out.empty() || out.back() != at)) out.push_back(at);
        }
    };
    place(rows, b.y, sy, box.y, box.y + box.h, d.inkRows);
    place(cols, b.x, sx, box.x, box.x + box.w, d.inkCols);
    glyphLog->push_back(std::move(d));
  }

  void DrawText(ui::Text& t, const ui::Rect& rect, float scale, const SDL_Rect* clip) {
    if (t.text.empty()) return;
    float alpha = t.DrawAlpha() * t.stateTint.a;
    if (alpha <= 0.003f) return;
    float wantPx = t.fontSize * scale;
    if (wantPx < 2) return;
    const TextMotion motion = Motion(&t, t.color * t.stateTint);
    int px = QuantizeSize(wantPx);
    float k = wantPx / px;  // layout pixels to screen pixels
    const bool native = NativeGlyphs(px);
    auto chain = Fonts::Chain(t.language, t.bold, px, t.family);
    if (chain.empty()) return;
    float wrap = t.horizontalOverflow == ui::HorizontalWrap::Wrap ? rect.w / k : 0;
    TextLayoutResult L = Fonts::Layout(t.text, chain, wrap, t.lineSpacing, t.language);
    int col = int(t.alignment) % 3, row = int(t.alignment) / 3;
    float blockH = L.height * k;
    float top = row == 0 ? rect.y : row == 1 ? rect.y + (rect.h - blockH) * 0.5f : rect.y + rect.h - blockH;
    float lineH = chain[0]->lineHeight() * t.lineSpacing;
    Color c = t.color * t.stateTint;
    c.a = alpha;
    auto lineX = [&](size_t line) {
      float lw = (line < L.lineWidths.size() ? L.lineWidths[line] : 0) * k;
      return col == 0 ? rect.x : col == 1 ? rect.x + (rect.w - lw) * 0.5f : rect.x + rect.w - lw;
    };
    // Passes: outline, shadow, face.
    struct Pass {
      float dx, dy;
      Color c;
    };
    std::vector<Pass> passes;
    if (t.outline > 0 && t.outlineColor.a > 0) {
      float o = t.outline * scale;
      Color oc = t.outlineColor;
      oc.a *= alpha;
      for (int i = 0; i < 8; ++i) passes.push_back({std::cos(i * 0.785398f) * o, std::sin(i * 0.785398f) * o, oc});
    }
    if (t.shadowColor.a > 0) {
      Color sc = t.shadowColor;
      sc.a *= alpha;
      passes.push_back({t.shadowOffset.x * scale, -t.shadowOffset.y * scale, sc});
    }
    passes.push_back({0, 0, c});
    // Glyphs come from one atlas per font; draw per font in passes.
    std::vector<FontInstance*> fonts;
    for (auto& g : L.glyphs)
      if (std::find(fonts.begin(), fonts.end(), g.font) == fonts.end()) fonts.push_back(g.font);
    std::vector<std::pair<const GlyphPlacement*, const GlyphSlot*>> todo;
    for (auto& pass : passes) {
      // Steady labels bake the pass alpha (soft shadows) into the page as well; fading ones
      // modulate instead, so a fade does not make a page per step.
      // A label whose colour is changing draws from the white page, tinted at draw time, so a
      // colour tween does not make a page per step.
      // A GPU tints for nothing, so there every label shares the white page of its font.
      const bool tint = motion.recolouring || !self->_software;
      bool bake = alpha >= 0.999f && !tint;
      Uint8 a8 = bake ? U8(pass.c.a) : 255;
      uint32_t rgb = tint ? 0xFFFFFFFFu
                                        : (uint32_t(a8) << 24) | (uint32_t(U8(pass.c.r)) << 16) |
                                              (uint32_t(U8(pass.c.g)) << 8) | U8(pass.c.b);
      for (FontInstance* f : fonts) {
        AtlasKey key{f, rgb};
        // Rasterise what is missing first, so the page is uploaded once.
        todo.clear();
        for (auto& g : L.glyphs) {
          if (g.font != f || g.codepoint == ' ') continue;
          const GlyphSlot* s = Glyph(key, g.codepoint);
          if (s && s->ok) todo.push_back({&g, s});
        }
        if (todo.empty() || preparing) continue;
        SDL_Texture* atlasTex = AtlasTexture(key);
        if (!atlasTex) continue;
        if (tint) SDL_SetTextureColorMod(atlasTex, U8(pass.c.r), U8(pass.c.g), U8(pass.c.b));
        else SDL_SetTextureColorMod(atlasTex, 255, 255, 255);
        SDL_SetTextureAlphaMod(atlasTex, bake ? 255 : U8(pass.c.a));
        SDL_SetTextureBlendMode(atlasTex, SDL_BLENDMODE_BLEND);
        for (auto& [gp, s] : todo) {
          const GlyphPlacement& g = *gp;
          size_t line = lineH > 0 ? size_t(std::max(0.0f, (g.y + 0.5f * lineH) / lineH)) : 0;
          if (line >= L.lineWidths.size()) line = L.lineWidths.size() - 1;
          const GlyphBox b = PlaceGlyph(lineX(line), top, g, *s, k, pass.dx, pass.dy, native);
          if (clip && (b.x + b.w < clip->x || b.x > clip->x + clip->w || b.y + b.h < clip->y || b.y > clip->y + clip->h)) continue;
          if (glyphLog && &pass == &passes.back()) LogGlyph(t, g, *s, atlases[key].surf, b, top, lineH, float(chain[0]->ascent()), k, clip);
          SDL_Rect src{s->x, s->y, s->w, s->h};
          SDL_FRect dst{b.x, b.y, b.w, b.h};
          SDL_RenderCopyF(self->_r, atlasTex, &src, &dst);
          self->_stats.uiQuads++;
        }
        self->_stats.drawCalls++;
      }
    }
  }

  void Copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst) {
    SDL_RenderCopyF(self->_r, tex, src, &dst);
    self->_stats.drawCalls++;
    self->_stats.uiQuads++;
  }

  void DrawImage(ui::Image& img, ui::Rect rect, float scale) {
    if (preparing) return;
    Color c = img.color * img.stateTint;
    c.a = img.DrawAlpha() * img.stateTint.a;
    if (c.a <= 0.003f || rect.w <= 0 || rect.h <= 0) return;
    ui::Sprite* sp = img.sprite.get();
    bool filled0 = img.type == ui::ImageType::Filled;
    if (!sp && !(filled0 && img.fillMethod == ui::FillMethod::Radial360)) {
      // A plain rectangle is a fill.
      ui::Rect r = rect;
      float amount = filled0 ? std::clamp(img.fillAmount, 0.0f, 1.0f) : 1.0f;
      if (filled0 && img.fillMethod == ui::FillMethod::Horizontal) {
        if (img.fillOrigin == 1) r.x += r.w * (1 - amount);
        r.w *= amount;
      } else if (filled0) {
        if (img.fillOrigin == 0) r.y += r.h * (1 - amount);
        r.h *= amount;
      }
      if (r.w <= 0 || r.h <= 0) return;
      SDL_SetRenderDrawBlendMode(self->_r, c.a >= 0.999f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(self->_r, U8(c.r), U8(c.g), U8(c.b), U8(c.a));
      SDL_FRect d{r.x, r.y, r.w, r.h};
      SDL_RenderFillRectF(self->_r, &d);
      SDL_SetRenderDrawBlendMode(self->_r, SDL_BLENDMODE_BLEND);
      self->_stats.drawCalls++;
      return;
    }
    SDL_Texture* tex = sp ? SpriteTexture(*sp) : white;
    if (!tex) return;
    SDL_SetTextureColorMod(tex, U8(c.r), U8(c.g), U8(c.b));
    SDL_SetTextureAlphaMod(tex, U8(c.a));
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    int sw = sp ? sp->width : 4, sh = sp ? sp->height : 4;
    if (img.preserveAspect && sp && sw > 0 && sh > 0) {
      float ar = float(sw) / sh;
      if (rect.w / rect.h > ar) { float w = rect.h * ar; rect.x += (rect.w - w) * 0.5f; rect.w = w; }
      else { float h = rect.w / ar; rect.y += (rect.h - h) * 0.5f; rect.h = h; }
    }
    float amount = std::clamp(img.fillAmount, 0.0f, 1.0f);
    bool filled = img.type == ui::ImageType::Filled;
    if (filled && amount <= 0) return;
    if (filled && img.fillMethod == ui::FillMethod::Radial360) {
      DrawRadial(tex, rect, amount, img.fillOrigin, c);
      return;
    }
    SDL_Rect src{0, 0, sw, sh};
    if (filled && amount < 1) {
      bool sliced = sp && sp->hasBorder();
      if (img.fillMethod == ui::FillMethod::Horizontal) {
        float w = rect.w * amount;
        if (img.fillOrigin == 1) rect.x += rect.w - w;
        if (!sliced) {
          int s = int(std::lround(sw * amount));
          if (img.fillOrigin == 1) src.x = sw - s;
          src.w = s;
        }
        rect.w = w;
      } else {
        float h = rect.h * amount;
        if (img.fillOrigin == 0) rect.y += rect.h - h;
        if (!sliced) {
          int s = int(std::lround(sh * amount));
          if (img.fillOrigin == 0) src.y = sh - s;
          src.h = s;
        }
        rect.h = h;
      }
      if (sliced) {
        if (!DrawBaked(&img, *sp, rect, scale, c, true)) DrawSliced(tex, *sp, rect, scale);
        return;
      }
    }
    if ((img.type == ui::ImageType::Sliced || filled) && sp && sp->hasBorder()) {
      if (!DrawBaked(&img, *sp, rect, scale, c, true)) DrawSliced(tex, *sp, rect, scale);
      return;
    }
    bool whole = src.x == 0 && src.y == 0 && src.w == sw && src.h == sh;
    if (sp && whole && (std::fabs(rect.w - sw) > 0.5f || std::fabs(rect.h - sh) > 0.5f || c.r < 1 || c.g < 1 || c.b < 1) &&
        DrawBaked(&img, *sp, rect, scale, c, false))
      return;
    Copy(tex, &src, SDL_FRect{rect.x, rect.y, rect.w, rect.h});
  }

  // Sliced and scaled sprites baked at their drawn pixel size and colour: one unscaled blit
  // per image afterwards, the software blitter's fast path. Unused bakes are dropped.
  struct BakeKey {
    uint64_t id;
    uint32_t version, rgb;
    int w, h, scale100;
    bool sliced;
    bool operator==(const BakeKey&) const = default;
  };
  struct BakeKeyHash {
    size_t operator()(const BakeKey& k) const {
      size_t h = std::hash<uint64_t>()(k.id);
      for (size_t v : {size_t(k.version), size_t(k.rgb), size_t(k.w), size_t(k.h), size_t(k.scale100), size_t(k.sliced)})
        h = h * 1000003u ^ v;
      return h;
    }
  };
  struct Baked {
    SDL_Texture* tex = nullptr;
    long long lastUsed = 0;
    bool opaque = false;  // no alpha channel: copied outright, or blended at one alpha for all
    int solidY0 = 0, solidY1 = 0;  // the longest run of rows with no see-through pixel
  };
  std::unordered_map<BakeKey, Baked, BakeKeyHash> baked;
  size_t bakePeak = 0;
  long long frameNo = 0;

  const Baked* Bake(const ui::Sprite& sp, int w, int h, float scale, uint32_t rgb, bool sliced) {
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || sp.pixels.size() < size_t(sp.width) * sp.height) return nullptr;
    BakeKey key{sp.id, sp.version, rgb, w, h, int(std::lround(scale * 100)), sliced};
    auto it = baked.find(key);
    if (it != baked.end()) {
      it->second.lastUsed = frameNo;
      return &it->second;
    }
    // Room first, as for glyph pages: a closed screen's bakes go before the next one's are made.
    const size_t need = size_t(w) * h * 4;
    TrimBakes(false, kBakeBudget - std::min(kBakeBudget, need), frameNo - 1);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(sp.pixels.data()), sp.width, sp.height, 32,
                                                          sp.width * 4, SDL_PIXELFORMAT_RGBA8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* tex = nullptr;
    bool opaque = false;
    int solidY0 = 0, solidY1 = 0;
    if (src && dst) {
      SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
      SDL_FillRect(dst, nullptr, 0);
      auto blit = [&](SDL_Rect s, SDL_Rect d) {
        if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) return;
        if (s.w == d.w && s.h == d.h) SDL_BlitSurface(src, &s, dst, &d);
        else SDL_BlitScaled(src, &s, dst, &d);
      };
      if (sliced) {
        for (auto& p : ui::NineSlice(sp, ui::Rect{0, 0, float(w), float(h)}, scale)) {
          int x0 = int(std::lround(p.dst.x)), y0 = int(std::lround(p.dst.y));
          int x1 = int(std::lround(p.dst.x + p.dst.w)), y1 = int(std::lround(p.dst.y + p.dst.h));
          blit(SDL_Rect{int(p.src.x), int(p.src.y), int(p.src.w), int(p.src.h)}, SDL_Rect{x0, y0, x1 - x0, y1 - y0});
        }
      } else {
        blit(SDL_Rect{0, 0, sp.width, sp.height}, SDL_Rect{0, 0, w, h});
      }
      uint32_t r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255, a = rgb >> 24;
      // Fully covered at full alpha: the blitter copies it, or blends it at the one alpha it is
      // drawn with, both much cheaper than weighing every pixel by its own alpha (the menu's
      // full-screen sky is a third of its frame that way).
      opaque = a == 255;
      for (int y = 0; y < h && opaque; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(dst->pixels) + y * dst->pitch);
        for (int x = 0; x < w; ++x)
          if ((row[x] >> 24) != 255) { opaque = false; break; }
      }
      if (rgb != 0xFFFFFFFFu)
        for (int y = 0; y < h; ++y) {
          auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
          for (int x = 0; x < w; ++x) {
            uint32_t px = row[x];
            row[x] = (((px >> 24) * a / 255) << 24) | ((((px >> 16) & 255) * r / 255) << 16) | ((((px >> 8) & 255) * g / 255) << 8) |
                     ((px & 255) * b / 255);
          }
        }
      // A rounded panel is see-through only at its corners: its middle rows can be copied
      // outright, and only the bands above and below need blending.
      int runY = 0;
      for (int y = 0; y <= h && !opaque; ++y) {
        bool solid = y < h;
        if (solid) {
          auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(dst->pixels) + y * dst->pitch);
          for (int x = 0; x < w && solid; ++x) solid = (row[x] >> 24) == 255;
        }
        if (solid) continue;
        if (y - runY > solidY1 - solidY0) solidY0 = runY, solidY1 = y;
        runY = y + 1;
      }
      if (opaque) {
        // The same bytes read without their alpha.
        tex = SDL_CreateTexture(self->_r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (tex) SDL_UpdateTexture(tex, nullptr, dst->pixels, dst->pitch);
      } else {
        tex = SDL_CreateTextureFromSurface(self->_r, dst);
      }
      if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    if (src) SDL_FreeSurface(src);
    if (dst) SDL_FreeSurface(dst);
    Baked& made = baked[key];
    made = {tex, frameNo, opaque && tex, solidY0, solidY1};
    size_t held = 0;
    for (auto& [k, b] : baked) held += size_t(k.w) * k.h * 4;
    bakePeak = std::max(bakePeak, held);
    return &made;
  }

  // Whether every pixel of a sprite is opaque (cached per sprite).
  std::unordered_map<uint64_t, std::pair<uint32_t, bool>> opaqueSprites;
  bool OpaqueSprite(const ui::Sprite& sp) {
    auto [it, fresh] = opaqueSprites.try_emplace(sp.id, ~sp.version, false);
    if (!fresh && it->second.first == sp.version) return it->second.second;
    bool all = sp.width > 0 && sp.height > 0 && sp.pixels.size() >= size_t(sp.width) * sp.height;
    for (size_t i = 0; all && i < size_t(sp.width) * sp.height; ++i) all = (sp.pixels[i] & 255u) == 255u;
    it->second = {sp.version, all};
    return all;
  }

  // Bakes are drawn-size copies (a full-screen panel is 3.6 MB), so they have a budget too.
  static constexpr size_t kBakeBudget = size_t(8) << 20;
  static constexpr long long kBakeIdleFrames = 300;
  static constexpr int kBakeMovingArea = 256 * 256;

  void EvictBakes() {
    ++frameNo;
    Fonts::Trim();
    // The budgets hold after every frame. Checked only now and then, a slow machine would
    // overrun them: each of its frames lands on new sizes of whatever is animating (a panel
    // scaling in makes pages and bakes per size), so the frames between two checks leave more
    // behind than on a fast one. Idle expiry can wait; it only frees what is quiet anyway.
    const bool expire = frameNo % 10 == 0;
    EvictAtlases(expire);
    if (expire) {
      for (auto it = textSeen.begin(); it != textSeen.end();)
        it = frameNo - it->second.seen > 600 ? textSeen.erase(it) : std::next(it);
      // Images not drawn for ten seconds are forgotten (their steadiness starts again).
      for (auto it = alphaSeen.begin(); it != alphaSeen.end();)
        it = frameNo - it->second.drawn > 600 ? alphaSeen.erase(it) : std::next(it);
    }
    TrimBakes(expire, kBakeBudget, frameNo - 1);
  }

  void TrimBakes(bool expire, size_t limit, long long keepFrom) {
    TrimCache(baked, expire, kBakeIdleFrames, limit, keepFrom, [](const BakeKey& k, const auto&) { return size_t(k.w) * k.h * 4; },
              [](auto& b) {
                if (b.tex) SDL_DestroyTexture(b.tex);
              });
  }

  // Alpha of each image over recent frames: steady images bake their alpha in (no
  // modulation at all when blitting), fading ones modulate a bake at full alpha.
  struct AlphaSeen {
    Uint8 alpha = 0;
    long long changed = -1000;
    int w = 0, h = 0;
    long long resized = -1000;
    long long drawn = -1000;  // the last frame it was drawn in
  };
  std::unordered_map<const void*, AlphaSeen> alphaSeen;

  // Draws a baked image at whole pixels; false when it could not be baked.
  bool DrawBaked(const void* who, const ui::Sprite& sp, const ui::Rect& rect, float scale, Color c, bool sliced) {
    // Bakes are for the software blitter, whose unscaled copy is its fast path. A GPU scales
    // and tints as it draws, and a bake there is only a second texture in the driver.
    if (!self->_software) return false;
    int x0 = int(std::lround(rect.x)), y0 = int(std::lround(rect.y));
    int x1 = int(std::lround(rect.x + rect.w)), y1 = int(std::lround(rect.y + rect.h));
    Uint8 a8 = U8(c.a);
    auto [sit, first] = alphaSeen.try_emplace(who);
    AlphaSeen& seen = sit->second;
    if (first) seen.alpha = a8;
    if (seen.alpha != a8) {
      seen.alpha = a8;
      seen.changed = frameNo;
    }
    // A large image whose size is being animated (a panel scaling in) would make a bake per
    // frame, megabytes each and used once: it draws directly until its size holds still. Small
    // ones that pulse between a few sizes keep their bakes, which their next cycle reuses.
    if (first) seen.w = x1 - x0, seen.h = y1 - y0;
    if (seen.w != x1 - x0 || seen.h != y1 - y0) {
      seen.w = x1 - x0;
      seen.h = y1 - y0;
      seen.resized = frameNo;
    }
    const bool drawnLastFrame = !first && frameNo - seen.drawn <= 1;
    seen.drawn = frameNo;
    if (frameNo - seen.resized <= 10 && (x1 - x0) * (y1 - y0) > kBakeMovingArea) return false;
    // Nor is an image baked on the first frame it is drawn: the first frame of the game draws
    // every screen once before they hide, and a bake used once is memory and time for nothing.
    if (!drawnLastFrame) return false;
    bool steady = frameNo - seen.changed > 10 || a8 == 255;
    // An opaque picture keeps its alpha out of the bake: the blitter applies it at draw time for
    // free, and a fade then needs no bake of its own either.
    const Uint8 keyAlpha = steady && !OpaqueSprite(sp) ? a8 : 255;
    uint32_t rgb = (uint32_t(keyAlpha) << 24) | (uint32_t(U8(c.r)) << 16) | (uint32_t(U8(c.g)) << 8) | U8(c.b);
    const Baked* b = Bake(sp, x1 - x0, y1 - y0, scale, rgb, sliced);
    if (!b || !b->tex) return false;
    SDL_Texture* tex = b->tex;
    const Uint8 mod = keyAlpha == a8 ? 255 : a8;  // what the bake does not hold
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, mod);
    SDL_SetTextureBlendMode(tex, b->opaque && mod == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Rect d{x0, y0, x1 - x0, y1 - y0};
    if (b->opaque || mod != 255 || b->solidY1 - b->solidY0 < 8) {
      SDL_RenderCopy(self->_r, tex, nullptr, &d);
      self->_stats.drawCalls++;
      self->_stats.uiQuads++;
      return true;
    }
    // The solid middle band copied, the rest blended (the renderer keeps each copy's mode).
    const int w = x1 - x0, bands[4] = {0, b->solidY0, b->solidY1, y1 - y0};
    for (int i = 0; i < 3; ++i) {
      if (bands[i + 1] <= bands[i]) continue;
      SDL_SetTextureBlendMode(tex, i == 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_Rect sr{0, bands[i], w, bands[i + 1] - bands[i]}, dr{x0, y0 + bands[i], w, bands[i + 1] - bands[i]};
      SDL_RenderCopy(self->_r, tex, &sr, &dr);
      self->_stats.drawCalls++;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    self->_stats.uiQuads++;
    return true;
  }

  // One colour over a sprite region, or nothing when the pixels differ (cached per sprite).
  struct Uniform {
    uint32_t version = ~0u;
    bool uniform = false;
    uint32_t rgba = 0;
  };
  std::unordered_map<uint64_t, Uniform> uniformCentres;
  const Uniform& CentreOf(const ui::Sprite& sp) {
    Uniform& u = uniformCentres[sp.id];
    if (u.version == sp.version) return u;
    u.version = sp.version;
    int x0 = int(sp.borderLeft), x1 = sp.width - int(sp.borderRight), y0 = int(sp.borderTop), y1 = sp.height - int(sp.borderBottom);
    u.uniform = x1 > x0 && y1 > y0 && sp.pixels.size() >= size_t(sp.width) * sp.height;
    if (u.uniform) {
      u.rgba = sp.Pixel(x0, y0);
      for (int y = y0; y < y1 && u.uniform; ++y)
        for (int x = x0; x < x1; ++x)
          if (sp.Pixel(x, y) != u.rgba) { u.uniform = false; break; }
    }
    return u;
  }

  void DrawSliced(SDL_Texture* tex, const ui::Sprite& sp, const ui::Rect& rect, float scale) {
    const Uniform& centre = CentreOf(sp);
    Uint8 mr = 255, mg = 255, mb = 255, ma = 255;
    SDL_GetTextureColorMod(tex, &mr, &mg, &mb);
    SDL_GetTextureAlphaMod(tex, &ma);
    auto pieces = ui::NineSlice(sp, rect, scale);
    for (size_t i = 0; i < pieces.size(); ++i) {
      auto& p = pieces[i];
      bool isCentre = p.src.x == sp.borderLeft && p.src.y == sp.borderTop &&
                      p.src.w == sp.width - sp.borderLeft - sp.borderRight && p.src.h == sp.height - sp.borderTop - sp.borderBottom;
      if (isCentre && centre.uniform) {
        // A plain centre is a fill: much cheaper than a stretched blit on the software path.
        uint32_t c = centre.rgba;
        int a = int((c & 255) * ma / 255);
        if (a == 0) continue;
        SDL_SetRenderDrawBlendMode(self->_r, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(self->_r, Uint8((c >> 24) * mr / 255), Uint8(((c >> 16) & 255) * mg / 255),
                               Uint8(((c >> 8) & 255) * mb / 255), Uint8(a));
        SDL_FRect d{p.dst.x, p.dst.y, p.dst.w, p.dst.h};
        SDL_RenderFillRectF(self->_r, &d);
        SDL_SetRenderDrawBlendMode(self->_r, SDL_BLENDMODE_BLEND);
        self->_stats.drawCalls++;
        continue;
      }
      SDL_Rect s{int(p.src.x), int(p.src.y), int(p.src.w), int(p.src.h)};
      Copy(tex, &s, SDL_FRect{p.dst.x, p.dst.y, p.dst.w, p.dst.h});
    }
  }

  void DrawRadial(SDL_Texture* tex, const ui::Rect& r, float amount, int origin, Color c) {
    // Clockwise from the origin side; points on the rectangle's edge.
    float start = (origin == 0 ? 90.0f : origin == 1 ? 0.0f : origin == 2 ? -90.0f : 180.0f) * kDeg;
    Vec2 ctr = r.Center();
    auto edge = [&](float a) {
      float dx = std::cos(a), dy = std::sin(a);
      float tx = std::fabs(dx) > 1e-5f ? (r.w * 0.5f) / std::fabs(dx) : 1e9f;
      float ty = std::fabs(dy) > 1e-5f ? (r.h * 0.5f) / std::fabs(dy) : 1e9f;
      float t = std::min(tx, ty);
      return Vec2(ctr.x + dx * t, ctr.y + dy * t);
    };
    SDL_Color sc = ToSDL(c);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    batch.clear();
    int steps = std::max(4, int(std::ceil(amount * 48)));
    float total = amount * 6.2831853f;
    auto V = [&](Vec2 p) { return SDL_Vertex{{p.x, p.y}, sc, {(p.x - r.x) / r.w, (p.y - r.y) / r.h}}; };
    for (int i = 0; i < steps; ++i) {
      float a0 = start + total * i / steps, a1 = start + total * (i + 1) / steps;
      batch.push_back(V(ctr));
      batch.push_back(V(edge(a0)));
      batch.push_back(V(edge(a1)));
    }
    FlushBatch(tex, SDL_BLENDMODE_BLEND);
  }

  void DrawNode(GameObject* o, const SDL_Rect* clip) {
    if (!o->activeSelf()) return;
    auto* rt = o->GetComponent<ui::RectTransform>();
    ui::Rect rect;
    float scale = 1;
    if (rt) {
      rect = rt->ScreenRect();
      Vec2 sz = rt->size();
      scale = sz.y != 0 ? rect.h / std::fabs(sz.y) : (sz.x != 0 ? rect.w / std::fabs(sz.x) : 1);
      if (!std::isfinite(scale) || scale <= 0) scale = 1;
      if (auto* sel = o->GetComponent<ui::Selectable>(); sel && sel->isPressed() && sel->pressedScale != 1) {
        // Held buttons shrink a touch; children follow through pressScale below.
      }
    }
    if (rt) {
      for (auto& c : o->components()) {
        if (c->isDestroyed() || !c->enabled) continue;
        if (auto* img = dynamic_cast<ui::Image*>(c.get())) DrawImage(*img, rect, scale);
        else if (auto* txt = dynamic_cast<ui::Text*>(c.get())) DrawText(*txt, rect, scale, clip);
      }
    }
    SDL_Rect childClip;
    const SDL_Rect* cc = clip;
    if (rt && o->GetComponent<ui::RectMask>()) {
      SDL_Rect mine{int(std::floor(rect.x)), int(std::floor(rect.y)), int(std::ceil(rect.w)), int(std::ceil(rect.h))};
      if (clip) SDL_IntersectRect(clip, &mine, &childClip);
      else childClip = mine;
      cc = &childClip;
      if (!preparing) SDL_RenderSetClipRect(self->_r, cc);
    }
    for (auto& ch : std::vector<GameObjectPtr>(o->children())) DrawNode(ch.get(), cc);
    if (cc != clip && !preparing) SDL_RenderSetClipRect(self->_r, clip);
  }

  void DrawSelection() {
    GameObject* sel = ui::UISystem::Instance().selected();
    if (!sel) return;
    auto outline = ui::sprites::Get("UI/Outline");
    if (!outline) return;
    ui::Rect r = ui::RT(sel)->ScreenRect();
    Canvas* none = nullptr;
    (void)none;
    float k = std::max(1.0f, r.h / std::max(1.0f, ui::RT(sel)->size().y));
    float pad = 7 * k;
    r = {r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad};
    float pulse = 0.75f + 0.25f * std::sin(float(Time::time()) * 5.0f);
    SDL_Texture* tex = SpriteTexture(*outline);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, 255, U8(0.84f), U8(0.35f));
    SDL_SetTextureAlphaMod(tex, U8(pulse));
    DrawSliced(tex, *outline, r, k);
  }

  using Canvas = ui::Canvas;
};

Renderer::Renderer() : _impl(std::make_unique<Impl>()) { _impl->self = this; }

Renderer::~Renderer() { Shutdown(); }

Renderer* Renderer::Current() { return g_current; }

bool Renderer::WorldToScreen(const Camera& cam, Vec3 world, int w, int h, Vec2& out) {
  GameObject* co = cam.gameObject();
  if (!co) return false;
  Mat4 W = co->WorldMatrix();
  Vec3 p = W.InverseRigid().TransformPoint(world);
  if (p.z <= std::max(0.01f, cam.nearClip)) return false;
  float vx = cam.viewport[0] * w, vw = cam.viewport[2] * w, vh = cam.viewport[3] * h;
  float vy = (1.0f - cam.viewport[1] - cam.viewport[3]) * h;
  float f = 1.0f / std::tan(std::clamp(cam.fieldOfView, 1.0f, 170.0f) * kDeg * 0.5f);
  float aspect = vh > 0 ? vw / vh : 1;
  out = {vx + vw * 0.5f + p.x * f / aspect / p.z * vw * 0.5f, vy + vh * 0.5f - p.y * f / p.z * vh * 0.5f};
  return true;
}

bool Renderer::CreateOffscreen(int w, int h) {
  Shutdown();
  w = std::clamp(w, 16, 8192);
  h = std::clamp(h, 16, 8192);
  _surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!_surface) {
    Log::Error("offscreen surface failed: ", SDL_GetError());
    return false;
  }
  _r = SDL_CreateSoftwareRenderer(_surface);
  if (!_r) {
    Log::Error("software renderer failed: ", SDL_GetError());
    SDL_FreeSurface(_surface);
    _surface = nullptr;
    return false;
  }
  _software = true;
  g_current = this;
  UpdateOutputSize();
  return true;
}

static int64_t SteadyUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

static bool GeometryWorks(SDL_Renderer* r) {
  SDL_Vertex v[3] = {{{0, 0}, {0, 0, 0, 0}, {0, 0}}, {{1, 0}, {0, 0, 0, 0}, {0, 0}}, {{0, 1}, {0, 0, 0, 0}, {0, 0}}};
  return SDL_RenderGeometry(r, nullptr, v, 3, nullptr, 0) == 0;
}

bool Renderer::HasGraphicsDevice(const std::string& devDir) {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code ec;
  for (std::filesystem::directory_iterator it(devDir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
#else
  (void)devDir;
  return true;
#endif
}

bool Renderer::CreateForWindow(SDL_Window* window, const std::string& kind) {
  Shutdown();
  _window = window;
  // Without a graphics device, OpenGL is Mesa drawing on the processor: no faster than our own
  // software renderer, and its compiler and threads cost about 80 MB more. "hardware" still
  // forces it.
  if (kind == "auto" && !HasGraphicsDevice())
    Log::Info("no graphics device (/dev/dri/renderD*); using the software renderer (display.renderer=hardware forces OpenGL)");
  else if (kind != "software") {
    _r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (_r && !GeometryWorks(_r)) {
      Log::Warning("hardware renderer cannot draw geometry; using the software renderer");
      SDL_DestroyRenderer(_r);
      _r = nullptr;
    }
    if (!_r && kind == "hardware") Log::Warning("no hardware renderer: ", SDL_GetError());
  }
  if (!_r) {
    // Without this, SDL presents the software renderer's surface through an OpenGL texture,
    // which loads the whole GL driver (under Mesa's software rasteriser, its LLVM compiler and
    // a thread per core: about 95 MB) only to copy one picture a frame. X11's shared-memory
    // image does the same copy for 3.5 MB. The player's own SDL_FRAMEBUFFER_ACCELERATION still
    // wins: a hint set by the environment outranks this one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    _r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    _software = true;
  }
  if (!_r) {
    Log::Error("no renderer for the window: ", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(_r, &info) == 0) {
    _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    Log::Info("renderer: ", info.name);
    // A GL driver queues the frame's drawing and does it inside the present: its time would then
    // land on the frame interval. Finishing it in Render lets the engine present on schedule.
    if (!_software && std::string(info.name).rfind("opengl", 0) == 0)
      _glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  }
  g_current = this;
  UpdateOutputSize();
  return true;
}

void Renderer::UpdateOutputSize() {
  if (!_r) return;
  int w = 0, h = 0;
  if (!_target) {
    if (SDL_GetRendererOutputSize(_r, &w, &h) != 0 || w <= 0 || h <= 0) return;
  } else {
    // The window's own size, not the size of the target bound for drawing.
    SDL_SetRenderTarget(_r, nullptr);
    int rc = SDL_GetRendererOutputSize(_r, &w, &h);
    if (rc != 0 || w <= 0 || h <= 0) return;
  }
  _outW = w;
  _outH = h;
  if (_window && _renderH > 0 && _renderH < h) {
    int rw = std::max(1, static_cast<int>(static_cast<long long>(_renderH) * w / h));
    int tw = 0, th = 0;
    if (_target) SDL_QueryTexture(_target, nullptr, nullptr, &tw, &th);
    if (!_target || tw != rw || th != _renderH) {
      if (_target) SDL_DestroyTexture(_target);
      _target = SDL_CreateTexture(_r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, rw, _renderH);
      if (_target) {
        SDL_SetTextureScaleMode(_target, SDL_ScaleModeLinear);
      } else {
        Log::Warning("cannot draw at ", rw, "x", _renderH, ": ", SDL_GetError(), "; drawing at the window's size");
        _renderH = 0;
      }
    }
    if (_target) {
      w = rw;
      h = _renderH;
    }
  } else if (_target) {
    SDL_DestroyTexture(_target);
    _target = nullptr;
  }
  _w = w;
  _h = h;
  ui::UISystem::Instance().SetScreenSize(w, h);
}

void Renderer::SetRenderHeight(int h) {
  _renderH = std::max(0, h);
  if (_window) UpdateOutputSize();
}

void Renderer::Shutdown() {
  _impl->Release();
  if (_target) SDL_DestroyTexture(_target);
  _target = nullptr;
  if (_r) SDL_DestroyRenderer(_r);
  _r = nullptr;
  _glFinish = nullptr;
  _shownAny = false;
  if (_surface) SDL_FreeSurface(_surface);
  _surface = nullptr;
  if (g_current == this) g_current = nullptr;
}

void Renderer::DrawFrame() {
  if (!_r) return;
  _stats = {};
  _impl->EnsureBasics();
  SDL_RenderSetClipRect(_r, nullptr);
  SDL_SetRenderDrawColor(_r, 14, 16, 26, 255);
  SDL_RenderClear(_r);
  GameObject* root = Scene::Root();
  std::vector<Camera*> cams;
  root->GetComponentsInChildren<Camera>(cams, false);
  cams.erase(std::remove_if(cams.begin(), cams.end(), [](Camera* c) { return !c->enabled || !c->gameObject()->activeInHierarchy(); }),
             cams.end());
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  std::vector<Light*> lights;
  root->GetComponentsInChildren<Light>(lights, false);
  Light* light = nullptr;
  for (auto* l : lights)
    if (l->enabled && l->gameObject()->activeInHierarchy()) { light = l; break; }
  if (cams.empty()) {
    Camera def;
    _impl->DrawBackground(0, 0, float(_w), float(_h), def.clearColor);
  }
  for (auto* c : cams) _impl->DrawCamera(*c, light);
  SDL_SetRenderDrawBlendMode(_r, SDL_BLENDMODE_BLEND);
  const auto canvases = ui::UISystem::Instance().Canvases();
  if (!_software) {
    // The software blitter reads a page as it is when it draws, so there one pass does.
    _impl->preparing = true;
    for (GameObject* canvas : canvases) _impl->DrawNode(canvas, nullptr);
    _impl->preparing = false;
    _impl->UploadChangedPages();
  }
  for (GameObject* canvas : canvases) _impl->DrawNode(canvas, nullptr);
  _impl->DrawSelection();
  SDL_RenderSetClipRect(_r, nullptr);
  _impl->EvictBakes();
}

std::vector<Renderer::GlyphInk> Renderer::CheckGlyphInk(const std::vector<ui::Text*>& labels) {
  std::vector<GlyphInk> out;
  if (!_r) return out;
  auto drawAndRead = [this] {
    DrawFrame();
    std::vector<uint32_t> px(static_cast<size_t>(_w) * _h);
    ReadFrame(px.data(), _w * 4);
    return px;
  };
  std::vector<Impl::DrawnGlyph> drawn;
  _impl->glyphLog = &drawn;
  const std::vector<uint32_t> with = drawAndRead();
  _impl->glyphLog = nullptr;
  std::vector<bool> was;
  for (auto* t : labels) was.push_back(t->enabled), t->enabled = false;
  const std::vector<uint32_t> without = drawAndRead();
  for (size_t i = 0; i < labels.size(); ++i) labels[i]->enabled = was[i];
  const int w = _w, h = _h;
  auto changed = [&](int x, int y) { return x >= 0 && x < w && y >= 0 && y < h && with[size_t(y) * w + x] != without[size_t(y) * w + x]; };
  for (const auto& g : drawn) {
    if (std::find(labels.begin(), labels.end(), g.text) == labels.end()) continue;
    GlyphInk r{g.text, g.codepoint, g.x, g.y, g.w, g.h, g.baseline, g.solid};
    for (int y = g.y; y < g.y + g.h; ++y)
      for (int x = g.x; x < g.x + g.w; ++x) r.shown += changed(x, y);
    // A hyphen, the dot of an i or an arrow's shaft is a row or a column of its own, and is what
    // goes missing first.
    for (int y : g.inkRows) {
      bool any = false;
      for (int x = g.x; x < g.x + g.w && !any; ++x) any = changed(x, y);
      r.rowsLost += !any;
    }
    for (int x : g.inkCols) {
      bool any = false;
      for (int y = g.y; y < g.y + g.h && !any; ++y) any = changed(x, y);
      r.colsLost += !any;
    }
    out.push_back(r);
  }
  return out;
}

Renderer::CacheUse Renderer::cacheUse() const {
  CacheUse u;
  for (auto& [k, a] : _impl->atlases)
    if (a.surf) u.glyphPageBytes += a.Bytes(), ++u.glyphPages;
  for (auto& [k, b] : _impl->baked)
    if (b.tex) u.bakeBytes += size_t(k.w) * k.h * 4, ++u.bakes;
  u.bakePeakBytes = _impl->bakePeak;
  return u;
}

void Renderer::ResetCachePeak() { _impl->bakePeak = 0; }

void Renderer::Render() {
  if (!_r) return;
  if (_window) UpdateOutputSize();
  if (_target) SDL_SetRenderTarget(_r, _target);
  DrawFrame();
  if (_target) {
    SDL_SetRenderTarget(_r, nullptr);
    SDL_SetRenderDrawColor(_r, 0, 0, 0, 255);
    SDL_RenderClear(_r);
    SDL_RenderCopy(_r, _target, nullptr, nullptr);
  }
  // SDL queues draw calls and may run them inside the present: run them now, so the present
  // only shows the frame.
  SDL_RenderFlush(_r);
  if (_glFinish) _glFinish();
  _drawnUs = SteadyUs();
}

void Renderer::Present() {
  if (!_r) return;
  // The game's first frame draws every screen of the layout once, before the UI has hidden all
  // but the open one: shown, it would flash the screens stacked on each other. The window's
  // first picture is the second frame's.
  if (_window && !_shownAny) {
    _shownAny = true;
    return;
  }
  _presentCalledUs = SteadyUs();
  if (_window) SDL_RenderPresent(_r);
  _presentedUs = SteadyUs();
}

bool Renderer::Snapshot(GameObject* subject, Camera& cam, int w, int h, std::vector<uint32_t>& rgba, int supersample) {
  if (!_r || !subject || !cam.gameObject() || w < 1 || h < 1 || w > 512 || h > 512) return false;
  const int k = std::clamp(supersample, 1, 4);
  const int W = w * k, H = h * k;
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* soft = surf ? SDL_CreateSoftwareRenderer(surf) : nullptr;
  if (!soft) {
    Log::Warning("snapshot of ", subject->name(), " failed: ", SDL_GetError());
    if (surf) SDL_FreeSurface(surf);
    return false;
  }
  SDL_SetRenderDrawBlendMode(soft, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(soft, 0, 0, 0, 0);
  SDL_RenderClear(soft);
  // The picture is drawn by the frame's own code on a renderer of its own, whatever draws the
  // frames (a GPU renderer cannot be read back cheaply); the frame's state is put back after.
  SDL_Renderer* frameR = _r;
  const int frameW = _w, frameH = _h;
  const bool frameSoftware = _software;
  const Stats frameStats = _stats;
  _r = soft;
  _w = W;
  _h = H;
  _software = true;
  _impl->DrawCamera(cam, nullptr, subject);
  _r = frameR;
  _w = frameW;
  _h = frameH;
  _software = frameSoftware;
  _stats = frameStats;
  // Averaged down over premultiplied colour, so the edges fade into the clear background.
  rgba.assign(size_t(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t sr = 0, sg = 0, sb = 0, sa = 0;
      for (int dy = 0; dy < k; ++dy) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surf->pixels) + (y * k + dy) * surf->pitch);
        for (int dx = 0; dx < k; ++dx) {
          const uint32_t px = row[x * k + dx], a = px >> 24;
          sa += a;
          sr += ((px >> 16) & 255) * a;
          sg += ((px >> 8) & 255) * a;
          sb += (px & 255) * a;
        }
      }
      if (sa == 0) continue;
      const uint32_t a = (sa + k * k / 2) / (k * k);
      rgba[size_t(y) * w + x] = ((sr / sa) << 24) | ((sg / sa) << 16) | ((sb / sa) << 8) | std::min<uint32_t>(a, 255);
    }
  SDL_DestroyRenderer(soft);
  SDL_FreeSurface(surf);
  return true;
}

bool Renderer::SavePNG(const std::string& path) {
  if (!_r) {
    Log::Warning("screenshot skipped (no renderer): ", path);
    return false;
  }
  SDL_Surface* shot = nullptr;
  if (_surface) {
    shot = SDL_ConvertSurfaceFormat(_surface, SDL_PIXELFORMAT_ABGR8888, 0);
  } else {
    if (_target) SDL_SetRenderTarget(_r, _target);
    DrawFrame();  // the presented frame is gone; draw it again unpresented
    shot = SDL_CreateRGBSurfaceWithFormat(0, _w, _h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (shot && SDL_RenderReadPixels(_r, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) != 0) {
      SDL_FreeSurface(shot);
      shot = nullptr;
    }
    if (_target) SDL_SetRenderTarget(_r, nullptr);
  }
  if (!shot) {
    Log::Error("screenshot failed: ", SDL_GetError());
    return false;
  }
  // Screenshots are opaque images even where the frame was cleared with alpha.
  for (int y = 0; y < shot->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(shot->pixels) + y * shot->pitch);
    for (int x = 0; x < shot->w; ++x) row[x] |= 0xFF000000u;
  }
  int rc = IMG_SavePNG(shot, path.c_str());
  SDL_FreeSurface(shot);
  if (rc != 0) {
    Log::Error("cannot write screenshot ", path, ": ", IMG_GetError());
    return false;
  }
  Log::Info("screenshot saved: ", path);
  return true;
}

bool Renderer::ReadFrame(void* pixels, int pitch) {
  if (!_r || _w <= 0 || _h <= 0) return false;
  if (_target) SDL_SetRenderTarget(_r, _target);
  SDL_Rect all{0, 0, _w, _h};
  bool ok = SDL_RenderReadPixels(_r, &all, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
  if (_target) SDL_SetRenderTarget(_r, nullptr);
  return ok;
}

uint32_t Renderer::ReadPixel(int x, int y) {
  if (!_r || x < 0 || y < 0 || x >= _w || y >= _h) return 0;
  uint32_t argb = 0;
  if (_surface) {
    argb = *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(_surface->pixels) + y * _surface->pitch + x * 4);
  } else {
    SDL_Rect r{x, y, 1, 1};
    if (_target) SDL_SetRenderTarget(_r, _target);
    SDL_RenderReadPixels(_r, &r, SDL_PIXELFORMAT_ARGB8888, &argb, 4);
    if (_target) SDL_SetRenderTarget(_r, nullptr);
  }
  return (argb << 8) | 0xFF;  // RGBA, opaque
}

}  // namespace engine
