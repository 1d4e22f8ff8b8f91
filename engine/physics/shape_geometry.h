#pragma once
// Exact geometry of the collider primitives in the shape's own frame (centred at the origin,
// a capsule's axis along y). The world's ray casts and overlap tests use these instead of
// Bullet's general convex casts, which are several times slower. Internal to engine/physics.
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/shape_def.h"

namespace dovra::physics_detail {

struct Primitive {
  ShapeType type = ShapeType::Box;
  btVector3 halfExtents{0, 0, 0};  // Box
  btScalar radius = 0;             // Sphere, Capsule
  btScalar halfSegment = 0;        // Capsule: half the distance between the cap centres
};

// Ray o + d·t, d unit, entering a sphere of radius r at c. False when it misses, starts inside
// or enters beyond tMax.
inline bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r,
                      btScalar tMax, btScalar& t) {
  const btVector3 oc = o - c;
  const btScalar cc = oc.length2() - r * r;
  if (cc <= 0) return false;
  const btScalar b = oc.dot(d);
  if (b >= 0) return false;  // moving away
  const btScalar disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return t >= 0 && t <= tMax;
}

// Ray against the primitive: on a hit sets t and the outward unit normal (shape frame).
inline bool RayPrimitive(const Primitive& s, const btVector3& o, const btVector3& d,
                         btScalar tMax, btScalar& t, btVector3& normal) {
  switch (s.type) {
    case ShapeType::Sphere: {
      if (!RaySphere(o, d, btVector3(0, 0, 0), s.radius, tMax, t)) return false;
      normal = (o + d * t) / s.radius;
      return true;
    }
    case ShapeType::Box: {
      btScalar tEnter = -BT_LARGE_FLOAT, tExit = BT_LARGE_FLOAT;
      int axis = -1;
      for (int i = 0; i < 3; ++i) {
        const btScalar h = s.halfExtents[i];
        if (std::fabs(d[i]) < btScalar(1e-12)) {
          if (o[i] < -h || o[i] > h) return false;
          continue;
        }
        const btScalar inv = btScalar(1) / d[i];
        btScalar t0 = (-h - o[i]) * inv, t1 = (h - o[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tEnter) {
          tEnter = t0;
          axis = i;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
      }
      if (axis < 0 || tEnter < 0 || tEnter > tMax) return false;  // inside, behind or too far
      t = tEnter;
      normal.setValue(0, 0, 0);
      normal[axis] = d[axis] > 0 ? btScalar(-1) : btScalar(1);
      return true;
    }
    case ShapeType::Capsule: {
      const btScalar r = s.radius, h = s.halfSegment;
      // Inside the capsule: no hit.
      const btScalar qy = std::clamp(o.y(), -h, h);
      if ((o - btVector3(0, qy, 0)).length2() <= r * r) return false;
      bool hit = false;
      btScalar best = tMax;
      // Side of the cylinder between the caps.
      const btScalar a = d.x() * d.x() + d.z() * d.z();
      if (a > btScalar(1e-12)) {
        const btScalar b = o.x() * d.x() + o.z() * d.z();
        const btScalar c = o.x() * o.x() + o.z() * o.z() - r * r;
        const btScalar disc = b * b - a * c;
        if (disc >= 0) {
          const btScalar tc = (-b - std::sqrt(disc)) / a;
          const btScalar y = o.y() + d.y() * tc;
          if (tc >= 0 && tc <= best && y >= -h && y <= h) {
            best = tc;
            hit = true;
            normal.setValue((o.x() + d.x() * tc) / r, 0, (o.z() + d.z() * tc) / r);
          }
        }
      }
      // The two caps (entering a cap sphere inside the cylinder part comes after the side).
      for (btScalar cy : {h, -h}) {
        btScalar tc;
        const btVector3 c(0, cy, 0);
        if (RaySphere(o, d, c, r, best, tc) && (!hit || tc < best)) {
          best = tc;
          hit = true;
          normal = (o + d * tc - c) / r;
        }
      }
      if (hit) t = best;
      return hit;
    }
  }
  return false;
}

// The point of the solid primitive closest to p (p itself when inside).
inline btVector3 ClosestPointPrimitive(const Primitive& s, const btVector3& p) {
  switch (s.type) {
    case ShapeType::Sphere: {
      const btScalar l2 = p.length2();
      if (l2 <= s.radius * s.radius) return p;
      return p * (s.radius / std::sqrt(l2));
    }
    case ShapeType::Box:
      return btVector3(std::clamp(p.x(), -s.halfExtents.x(), s.halfExtents.x()),
                       std::clamp(p.y(), -s.halfExtents.y(), s.halfExtents.y()),
                       std::clamp(p.z(), -s.halfExtents.z(), s.halfExtents.z()));
    case ShapeType::Capsule: {
      const btVector3 axisPoint(0, std::clamp(p.y(), -s.halfSegment, s.halfSegment), 0);
      const btVector3 v = p - axisPoint;
      const btScalar l2 = v.length2();
      if (l2 <= s.radius * s.radius) return p;
      return axisPoint + v * (s.radius / std::sqrt(l2));
    }
  }
  return p;
}

inline btScalar VolumePrimitive(const Primitive& s) {
  constexpr btScalar kPi = btScalar(3.14159265358979);
  switch (s.type) {
    case ShapeType::Sphere:
      return btScalar(4) / 3 * kPi * s.radius * s.radius * s.radius;
    case ShapeType::Box:
      return 8 * s.halfExtents.x() * s.halfExtents.y() * s.halfExtents.z();
    case ShapeType::Capsule:
      return kPi * s.radius * s.radius * (2 * s.halfSegment) +
             btScalar(4) / 3 * kPi * s.radius * s.radius * s.radius;
  }
  return 0;
}

}  // namespace dovra::physics_detail
