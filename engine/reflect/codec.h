/*
 * Converts typed fields to and from JSON through one Codec specialisation per kind of value,
 * picked at compile time from the field's type. Read checks the JSON and stores into the field,
 * reporting trouble through the LoadContext; Write builds the JSON again. Lists and records hand
 * their parts to the parts' own codecs and extend the context's key on the way, so an error can
 * name "items[2].count". Object references are finished later through Defer, so a value that was
 * read must not move before the deferred steps have run.
 */
#pragma once
// How field values read from and write to their file form (JSON): numbers, bools, texts,
// vectors [x,y,z], enum names, references {"ref": path}, templates {"template": path}, clips
// {"clip": path}, lists, records (objects) and action lists. `null` is an empty reference,
// template or clip.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/math.h"
#include "engine/io/json_input.h"
#include "engine/reflect/action_list.h"
#include "engine/reflect/load_context.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace dovra {

class GameObject;
class Component;

// Enum names: specialise with `static const std::vector<std::pair<E, const char*>>& Names()`.
template <class E>
struct EnumTraits;

// Records: a struct with `static void Reflect(RecordBuilder<R>&)`.
template <class R>
class RecordBuilder;

// Declared without a body, so using a type that has no codec fails to compile. The second
// parameter exists for the enable_if conditions of the specialisations below.
template <class V, class = void>
struct Codec;

template <class R>
concept ReflectedRecord = requires(RecordBuilder<R>& b) { R::Reflect(b); };

// --- plain values ---
template <>
struct Codec<bool> {
  static void Read(bool& v, const Json& j, LoadContext& c) {
    if (!j.is_boolean()) c.Fail("expects true or false, got " + JsonExcerpt(j));
    v = j.get<bool>();
  }
  static Json Write(const bool& v) { return v; }
};

// Whole numbers must fit the field's type: 4294967298 in a 32-bit field is an error, not 2.
template <class V>
struct Codec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  // The JSON library keeps a number as unsigned, signed or floating, so each form has its own
  // range check before the cast. A whole floating value such as 3.0 is accepted; 3.5 drops through
  // to the last Fail.
  static void Read(V& v, const Json& j, LoadContext& c) {
    using L = std::numeric_limits<V>;
    auto outOfRange = [&] {
      c.Fail("expects a whole number from " + std::to_string(L::min()) + " to " + std::to_string(L::max()) + ", got " +
             JsonExcerpt(j));
    };
    if (j.is_number_unsigned()) {
      const uint64_t u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(L::max())) outOfRange();
      v = static_cast<V>(u);
      return;
    }
    if (j.is_number_integer()) {
      const int64_t i = j.get<int64_t>();
      if constexpr (std::is_unsigned_v<V>) {
        // The sign is tested first: cast to uint64_t, -1 would become 2^64-1 and pass as a valid
        // 64-bit value.
        if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max())) outOfRange();
      } else {
        if (i < static_cast<int64_t>(L::min()) || i > static_cast<int64_t>(L::max())) outOfRange();
      }
      v = static_cast<V>(i);
      return;
    }
    if (j.is_number_float()) {
      const double d = j.get<double>();
      // NaN fails this comparison. Infinity passes it and is refused by the bounds below, which
      // must come before the cast because converting a double outside the type's range is
      // undefined.
      if (d == std::floor(d)) {
        // -2^63 and 2^64 are exact doubles; every whole double inside fits the widest types.
        if (!(d >= static_cast<double>(L::min()) && d < std::ldexp(1.0, L::digits))) outOfRange();
        v = static_cast<V>(d);
        return;
      }
    }
    c.Fail("expects a whole number, got " + JsonExcerpt(j));
  }
  static Json Write(const V& v) { return v; }
};

template <class V>
struct Codec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static void Read(V& v, const Json& j, LoadContext& c) {
    if (!j.is_number()) c.Fail("expects a number, got " + JsonExcerpt(j));
    const double d = j.get<double>();
    // Written as a negated <= so that NaN is refused along with infinity. For a float field 1e39
    // fails here instead of reaching a cast that cannot represent it.
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<V>::max())))
      c.Fail("is out of range: " + JsonExcerpt(j));
    v = static_cast<V>(d);
  }
  static Json Write(const V& v) { return v; }
};

template <>
struct Codec<std::string> {
  static void Read(std::string& v, const Json& j, LoadContext& c) {
    if (!j.is_string()) c.Fail("expects a text, got " + JsonExcerpt(j));
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v) { return v; }
};

// The natural range of a number field or static (a count of pieces, a mode index). A value
// outside it is clamped into it with a warning naming the key, or, with `clamp` false, refused.
struct NumberRange {
  // Both bounds are inclusive, and min must not exceed max, as std::clamp requires.
  double min = 0.0;
  double max = 0.0;
  bool clamp = true;
};

// Reads into a local first, so the type's own limits still fail even when clamping is on. With an
// int32_t field and a range of 0 to 10, 15 is stored as 10 with a warning, while 4294967298 is an
// error. The field keeps its old value when the read is refused.
template <class V>
void ReadInRange(V& v, const Json& j, LoadContext& c, const NumberRange& range) {
  static_assert(std::is_arithmetic_v<V> && !std::is_same_v<V, bool>);
  V read{};
  Codec<V>::Read(read, j, c);
  const double d = static_cast<double>(read);
  if (d >= range.min && d <= range.max) {
    v = read;
    return;
  }
  const std::string span = "from " + NumberText(range.min) + " to " + NumberText(range.max);
  if (!range.clamp) c.Fail("expects a number " + span + ", got " + JsonExcerpt(j));
  // The clamped double is cast back to V, so a whole-number field needs whole bounds that fit its
  // type.
  v = static_cast<V>(std::clamp(d, range.min, range.max));
  c.Warn(JsonExcerpt(j) + " is outside its range (" + span + "); using " + JsonExcerpt(Codec<V>::Write(v)));
}

// Components are stored one at a time, so a failure at the third leaves the first two already
// changed.
template <int N>
struct VecCodec {
  template <class Vec>
  static void Read(Vec& v, const Json& j, LoadContext& c) {
    if (!j.is_array() || j.size() != N) c.Fail("expects a list of " + std::to_string(N) + " numbers, got " + JsonExcerpt(j));
    for (int i = 0; i < N; ++i) {
      // Checked here so that the message shows the whole list; the float codec would show just the
      // one element.
      if (!j[i].is_number()) c.Fail("expects numbers, got " + JsonExcerpt(j));
      float f = 0.0f;
      Codec<float>::Read(f, j[i], c);
      v[i] = f;
    }
  }
  template <class Vec>
  static Json Write(const Vec& v) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};
template <>
struct Codec<Vec2> : VecCodec<2> {};
template <>
struct Codec<Vec3> : VecCodec<3> {};
template <>
struct Codec<Vec4> : VecCodec<4> {};

// Rotations are written as Euler degrees.
template <>
struct Codec<Quat> {
  // Goes through a local vector, so the rotation changes only after all three angles have been
  // read.
  static void Read(Quat& q, const Json& j, LoadContext& c) {
    Vec3 e;
    VecCodec<3>::Read(e, j, c);
    q = EulerToQuat(e);
  }
  // Different angles can describe the same rotation, so the numbers written may differ from those
  // once read.
  static Json Write(const Quat& q) { return VecCodec<3>::Write(QuatToEuler(q)); }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  // Takes a listed name, matched exactly, or a whole number equal to a listed value. A number in
  // floating form such as 1.0 is refused.
  static void Read(E& v, const Json& j, LoadContext& c) {
    if (j.is_string()) {
      for (auto& [value, name] : EnumTraits<E>::Names())
        if (j.get<std::string>() == name) {
          v = value;
          return;
        }
      c.Fail("unknown value " + JsonExcerpt(j));
    }
    if (j.is_number_integer()) {
      for (auto& [value, name] : EnumTraits<E>::Names())
        if (static_cast<long long>(value) == j.get<long long>()) {
          v = value;
          return;
        }
    }
    c.Fail("unknown value " + JsonExcerpt(j));
  }
  static Json Write(const E& v) {
    for (auto& [value, name] : EnumTraits<E>::Names())
      if (value == v) return name;
    // A value without a listed name is written as its number.
    return static_cast<long long>(v);
  }
};

// --- references ---
std::string ObjectPath(const GameObject* obj);
const std::string& RefPathOf(const Json& j, LoadContext& c);  // checks {"ref": path}

template <>
struct Codec<Ref<GameObject>> {
  static void Read(Ref<GameObject>& v, const Json& j, LoadContext& c);
  static Json Write(const Ref<GameObject>& v);
};

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Read(Ref<T>& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    const std::string path = RefPathOf(j, c);
    // The component is looked up together with its object in the deferred step. The path is copied
    // into the closure, while the field is held by reference and must stay in place.
    c.Defer([&v, path, &c] {
      GameObject* obj = c.Resolve(path);
      if (!obj) c.Fail("no object at \"" + path + "\"");
      T* t = FindIn(obj);
      if (!t) c.Fail("object \"" + path + "\" has no component of the field's type");
      v = t;
    });
  }
  // The path names the object and not which of its components was meant, so reading it back takes
  // whatever GetComponent<T> finds there.
  static Json Write(const Ref<T>& v) {
    T* t = v.get();
    return t ? Json{{"ref", ObjectPath(&t->gameObject())}} : Json();
  }
  static T* FindIn(GameObject* obj) { return obj->GetComponent<T>(); }
};

// --- content ---
template <>
struct Codec<TemplateRef> {
  static void Read(TemplateRef& v, const Json& j, LoadContext& c);
  static Json Write(const TemplateRef& v) { return v ? Json{{"template", v.path}} : Json(); }
};
template <>
struct Codec<AudioClipRef> {
  static void Read(AudioClipRef& v, const Json& j, LoadContext& c);
  static Json Write(const AudioClipRef& v) { return v ? Json{{"clip", v->path}} : Json(); }
};
template <>
struct Codec<VideoClipRef> {
  static void Read(VideoClipRef& v, const Json& j, LoadContext& c);
  static Json Write(const VideoClipRef& v) { return v ? Json{{"clip", v->path}} : Json(); }
};
template <>
struct Codec<ActionList> {
  static void Read(ActionList& v, const Json& j, LoadContext& c);
  static Json Write(const ActionList& v);
};

// --- lists ---
template <class V>
struct Codec<std::vector<V>> {
  static void Read(std::vector<V>& v, const Json& j, LoadContext& c) {
    if (!j.is_array()) c.Fail("expects a list, got " + JsonExcerpt(j));
    v.clear();
    v.resize(j.size());  // sized once: deferred references point into it
    // Saved so that each element's key starts from the list's own, "waves[0]" then "waves[1]", and
    // so that the caller's key can be put back at the end.
    const std::string key = c.key();
    for (size_t i = 0; i < j.size(); ++i) {
      c.SetKey(key + "[" + std::to_string(i) + "]");
      Codec<V>::Read(v[i], j[i], c);
    }
    c.SetKey(key);
  }
  static Json Write(const std::vector<V>& v) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(Codec<V>::Write(e));
    return a;
  }
};
// Needs its own codec because an element of std::vector<bool> is a proxy that cannot bind to the
// bool& that Read takes. Growing with push_back is fine here, as reading a bool defers nothing.
// The key is not extended, so an error names the list without an index.
template <>
struct Codec<std::vector<bool>> {
  static void Read(std::vector<bool>& v, const Json& j, LoadContext& c) {
    if (!j.is_array()) c.Fail("expects a list");
    v.clear();
    for (auto& e : j) {
      bool b = false;
      Codec<bool>::Read(b, e, c);
      v.push_back(b);
    }
  }
  static Json Write(const std::vector<bool>& v) {
    Json a = Json::array();
    for (bool b : v) a.push_back(b);
    return a;
  }
};

// --- records ---
template <class R>
class RecordBuilder {
 public:
  // Hides the member's type behind two functions, so that members of different types fit in one
  // vector.
  struct Member {
    std::string name;
    std::function<void(R&, const Json&, LoadContext&)> read;
    std::function<Json(const R&)> write;
  };
  // V is deduced from the member pointer and selects the codec. Read gets a reference to the
  // member inside the record, so the record must stay in place if that member is a reference.
  // Returns the builder so that calls can be chained.
  template <class V>
  RecordBuilder& Field(const char* name, V R::*m) {
    members.push_back({name, [m](R& r, const Json& j, LoadContext& c) { Codec<V>::Read(r.*m, j, c); },
                       [m](const R& r) { return Codec<V>::Write(r.*m); }});
    return *this;
  }
  std::vector<Member> members;
};

// Runs R::Reflect once, on first use, and shares the result between Read and Write for the rest of
// the run.
template <class R>
const std::vector<typename RecordBuilder<R>::Member>& RecordMembers() {
  static const auto members = [] {
    RecordBuilder<R> b;
    R::Reflect(b);
    return b.members;
  }();
  return members;
}

template <ReflectedRecord R>
struct Codec<R> {
  // Walks the keys in the file, not the record's members: a member the file leaves out keeps the
  // value it had before, and a key that matches no member is an error.
  static void Read(R& v, const Json& j, LoadContext& c) {
    if (!j.is_object()) c.Fail("expects a record, got " + JsonExcerpt(j));
    const std::string key = c.key();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const typename RecordBuilder<R>::Member* m = nullptr;
      for (auto& mm : RecordMembers<R>())
        if (mm.name == it.key()) m = &mm;
      // Set before the check below so that "unknown field" is reported against the offending key.
      c.SetKey(key + "." + it.key());
      if (!m) c.Fail("unknown field");
      m->read(v, it.value(), c);
    }
    c.SetKey(key);
  }
  // Writes every member, including those still at their defaults.
  static Json Write(const R& v) {
    Json o = Json::object();
    for (auto& m : RecordMembers<R>()) o[m.name] = m.write(v);
    return o;
  }
};

}  // namespace dovra
