/*
 * Builds plain triangle lists, three vertices to a triangle with nothing shared, from a primitive
 * kind or from OBJ text. BuildPrimitive picks a shape helper, and the helpers append through Tri,
 * while ParseObj collects positions and normals as it reads and turns each face into triangles on
 * the spot. The built-in shapes are wound so that cross(b - a, c - a) points the way their normals
 * do.
 */
#include "app/mesh_geometry.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace dovra::app {

namespace {

// Steps round the circle, 15 degrees each. Sphere takes half as many rings, so a multiple of four
// keeps one ring on the equator.
constexpr int kSegments = 24;
constexpr float kPi = std::numbers::pi_v<float>;

void Tri(MeshGeometry& g, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na, glm::vec3 nb, glm::vec3 nc) {
  g.vertices.push_back({a, na});
  g.vertices.push_back({b, nb});
  g.vertices.push_back({c, nc});
}

// The corners go round the outline in order. The normal comes from the first three, so all four
// must lie in one plane.
void FlatQuad(MeshGeometry& g, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
  Tri(g, a, b, c, n, n, n);
  Tri(g, a, c, d, n, n, n);
}

void Cube(MeshGeometry& g) {
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float s : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f), u(0.0f), v(0.0f);
      n[axis] = s;
      // u and v follow the face's axis in cyclic order, so their cross product points along +axis:
      // for axis 0 they are y and z, and y x z = x.
      u[(axis + 1) % 3] = 1.0f;
      v[(axis + 2) % 3] = 1.0f;
      if (s < 0) std::swap(u, v);  // keep the outward winding on the negative faces
      const glm::vec3 c = n * h;
      FlatQuad(g, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h);
    }
}

// A surface of revolution about y: profile points (radius, height) from bottom to top, with
// their outward normals in the (r, y) plane.
void Revolve(MeshGeometry& g, const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals) {
  for (size_t i = 0; i + 1 < profile.size(); ++i)
    for (int s = 0; s < kSegments; ++s) {
      const float a0 = 2 * kPi * s / kSegments, a1 = 2 * kPi * (s + 1) / kSegments;
      auto at = [&](size_t k, float a) { return glm::vec3(profile[k].x * std::cos(a), profile[k].y, profile[k].x * std::sin(a)); };
      auto nrm = [&](size_t k, float a) {
        glm::vec3 n(normals[k].x * std::cos(a), normals[k].y, normals[k].x * std::sin(a));
        return glm::length(n) > 0 ? glm::normalize(n) : glm::vec3(0, 1, 0);
      };
      const glm::vec3 p00 = at(i, a0), p01 = at(i, a1), p10 = at(i + 1, a0), p11 = at(i + 1, a1);
      const glm::vec3 n00 = nrm(i, a0), n01 = nrm(i, a1), n10 = nrm(i + 1, a0), n11 = nrm(i + 1, a1);
      // Outward normal = cross(b - a, c - a): with angle growing from x towards z and the
      // profile going up, (p00, p10, p01) faces outwards.
      if (profile[i].x > 0) Tri(g, p00, p10, p01, n00, n10, n01);
      // At a pole the ring is one point and a triangle with two corners on it has no area, so each
      // triangle depends on its own ring's radius. A sphere gets 12 bands of 48 triangles, less 24
      // at each pole: 528.
      if (profile[i + 1].x > 0) Tri(g, p01, p10, p11, n01, n10, n11);
    }
}

void Sphere(MeshGeometry& g, float radius, float yLow, float yHigh) {
  // Two hemispheres joined by a straight band from yLow to yHigh (a capsule when they differ).
  std::vector<glm::vec2> prof, nrm;
  const int rings = kSegments / 2;
  for (int i = 0; i <= rings; ++i) {
    const float t = -kPi / 2 + kPi * i / rings;
    const float y = std::sin(t) * radius + (t < 0 ? yLow : yHigh);
    prof.emplace_back(std::cos(t) * radius, y);
    nrm.emplace_back(std::cos(t), std::sin(t));
    if (i == rings / 2 && yHigh != yLow) {
      prof.emplace_back(radius, yHigh);
      nrm.emplace_back(1.0f, 0.0f);
    }
  }
  // The cosine of a rounded pi/2 is not exactly 0; an exact zero makes each pole a single point.
  prof.front().x = 0;
  prof.back().x = 0;
  Revolve(g, prof, nrm);
}

void Cylinder(MeshGeometry& g) {
  Revolve(g, {{0.5f, -1.0f}, {0.5f, 1.0f}}, {{1, 0}, {1, 0}});
  for (int s = 0; s < kSegments; ++s) {
    const float a0 = 2 * kPi * s / kSegments, a1 = 2 * kPi * (s + 1) / kSegments;
    const glm::vec3 r0(0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)), r1(0.5f * std::cos(a1), 0, 0.5f * std::sin(a1));
    // With a half height of 1, each cap's centre is also its unit normal, so these serve as both.
    // The caps do not share the sides' normals, which keeps the rim sharp.
    const glm::vec3 top(0, 1, 0), bottom(0, -1, 0);
    Tri(g, top, top + r1, top + r0, top, top, top);
    Tri(g, bottom, bottom + r0, bottom + r1, bottom, bottom, bottom);
  }
}

}  // namespace

MeshGeometry BuildPrimitive(PrimitiveMesh kind) {
  MeshGeometry g;
  switch (kind) {
    case PrimitiveMesh::None: break;
    case PrimitiveMesh::Cube: Cube(g); break;
    case PrimitiveMesh::Sphere: Sphere(g, 0.5f, 0.0f, 0.0f); break;
    case PrimitiveMesh::Capsule: Sphere(g, 0.5f, -0.5f, 0.5f); break;
    case PrimitiveMesh::Cylinder: Cylinder(g); break;
    case PrimitiveMesh::Plane:
      FlatQuad(g, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
      break;
    case PrimitiveMesh::Quad:
      // (0, 1, 0) x (1, 1, 0) = (0, 0, -1), so this square faces -z.
      FlatQuad(g, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
      break;
  }
  return g;
}

std::optional<MeshGeometry> ParseObj(const std::string& text, std::string* error) {
  std::vector<glm::vec3> pos, nrm;
  MeshGeometry g;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& why) -> std::optional<MeshGeometry> {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "v" || tag == "vn") {
      glm::vec3 v(0.0f);
      ls >> v.x >> v.y >> v.z;
      (tag == "v" ? pos : nrm).push_back(v);
    } else if (tag == "f") {
      struct Corner {
        int p, n;
      };
      std::vector<Corner> corners;
      std::string tok;
      while (ls >> tok) {
        // OBJ counts from 1, so 0 can stand for "no normal". The forms 7, 7/2, 7//3 and 7/2/3 are
        // read, and the texture number is skipped.
        Corner c{0, 0};
        const size_t s1 = tok.find('/');
        try {
          c.p = std::stoi(tok.substr(0, s1));
          if (s1 != std::string::npos) {
            const size_t s2 = tok.find('/', s1 + 1);
            if (s2 != std::string::npos && s2 + 1 < tok.size()) c.n = std::stoi(tok.substr(s2 + 1));
          }
        } catch (const std::exception&) {
          return fail("bad face corner '" + tok + "'");
        }
        // Negative numbers count back from what has been read so far: with 8 positions, -1 becomes
        // 8 and -8 becomes 1.
        if (c.p < 0) c.p = static_cast<int>(pos.size()) + 1 + c.p;
        if (c.n < 0) c.n = static_cast<int>(nrm.size()) + 1 + c.n;
        if (c.p < 1 || c.p > static_cast<int>(pos.size())) return fail("face names a missing vertex");
        if (c.n > static_cast<int>(nrm.size())) return fail("face names a missing normal");
        corners.push_back(c);
      }
      // Fans around corner 0, so a quad gives (0, 1, 2) and (0, 2, 3). Fewer than three corners
      // add nothing.
      for (size_t i = 1; i + 1 < corners.size(); ++i) {
        const Corner tri[3] = {corners[0], corners[i], corners[i + 1]};
        const glm::vec3 a = pos[tri[0].p - 1], b = pos[tri[1].p - 1], c = pos[tri[2].p - 1];
        glm::vec3 face = glm::cross(b - a, c - a);
        face = glm::length(face) > 0 ? glm::normalize(face) : glm::vec3(0, 1, 0);
        for (const Corner& k : tri) g.vertices.push_back({pos[k.p - 1], k.n > 0 ? glm::normalize(nrm[k.n - 1]) : face});
      }
    }
  }
  if (g.vertices.empty()) {
    lineNo = 0;
    return fail("no faces");
  }
  return g;
}

}  // namespace dovra::app
