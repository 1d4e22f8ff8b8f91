#pragma once
// The registry of component types and the builder that fills in a type's table:
//
//   reg.Add<GameManager>("GameManager")
//       .Field("CurrentLevel", &GameManager::CurrentLevel)
//       .Op("Button", &GameManager::Button)
//       .Static("PlayAdValue", &GameManager::Statics::PlayAdValue)
//       .Instance([](Runtime& rt) { return rt.GetStatics<GameManager::Statics>().Instance.get(); });
//
// A derived type lists its base with Base<B>() first, which copies the base's table.
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>

#include "engine/reflect/codec.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/component.h"
#include "engine/scene/coroutine.h"

namespace dovra {

class Runtime;
// Per-runtime storage of a type's static fields (defined in runtime.h).
template <class S>
S& StaticsOf(Runtime& rt);

template <class T>
class TypeBuilder;

class TypeRegistry {
 public:
  template <class T>
  TypeBuilder<T> Add(const std::string& name);

  const TypeInfo* Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }
  const TypeInfo* Find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
  }
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, TypeInfo*> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

namespace detail {
template <class A>
constexpr ArgKind ArgKindOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_integral_v<D>) return ArgKind::Int;
  else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, std::string>) return ArgKind::Text;
  else static_assert(sizeof(A) == 0, "operations take no argument or one int, float, bool or text");
}
// What an operation's return value becomes: a timed sequence starts on the component; a value
// is written through its codec (a pointer to a record as the record, or null).
template <class R>
std::optional<Json> HandleResult(Component& c, R&& r) {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<D, Co>) {
    c.StartCoroutine(std::move(r));
    return std::nullopt;
  } else if constexpr (std::is_pointer_v<D>) {
    using P = std::remove_cv_t<std::remove_pointer_t<D>>;
    return r ? Codec<P>::Write(*r) : Json();
  } else {
    return Codec<D>::Write(r);
  }
}
template <class T, class R, class Call>
std::optional<Json> Invoke(Component& c, Call&& call) {
  if constexpr (std::is_void_v<R>) {
    call(static_cast<T&>(c));
    return std::nullopt;
  } else {
    return HandleResult(c, call(static_cast<T&>(c)));
  }
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info, TypeRegistry& reg) : info_(info), reg_(reg) {}

  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo* b = reg_.Find<B>();
    if (b) {
      info_.fields.insert(info_.fields.begin(), b->fields.begin(), b->fields.end());
      info_.ops.insert(info_.ops.begin(), b->ops.begin(), b->ops.end());
      info_.messages.insert(info_.messages.begin(), b->messages.begin(), b->messages.end());
    }
    return *this;
  }

  template <class V, class C>
  TypeBuilder& Field(const char* name, V C::*m) {
    static_assert(std::is_base_of_v<C, T>);
    Replace(info_.fields, FieldInfo{name,
                                    [m](Component& c, const Json& j, LoadContext& ctx) {
                                      Codec<V>::Read(static_cast<T&>(c).*m, j, ctx);
                                    },
                                    [m](const Component& c) { return Codec<V>::Write(static_cast<const T&>(c).*m); }});
    return *this;
  }

  // A number field with a natural range (see NumberRange):
  //   .Field("Num", &ExplosionObject::Num, NumberRange{0, 200})
  template <class V, class C>
  TypeBuilder& Field(const char* name, V C::*m, NumberRange range) {
    static_assert(std::is_base_of_v<C, T>);
    Replace(info_.fields, FieldInfo{name,
                                    [m, range](Component& c, const Json& j, LoadContext& ctx) {
                                      ReadInRange(static_cast<T&>(c).*m, j, ctx, range);
                                    },
                                    [m](const Component& c) { return Codec<V>::Write(static_cast<const T&>(c).*m); }});
    return *this;
  }

  // A read-only property: read like a field (expectations, dumps); a file that sets it is
  // refused with an error naming it.
  //   .Property("CurrentHealth", &T::CurrentHealth)
  template <class R, class C>
  TypeBuilder& Property(const char* name, R (C::*get)() const) {
    static_assert(std::is_base_of_v<C, T>);
    using D = std::remove_cvref_t<R>;
    Replace(info_.fields,
            FieldInfo{name,
                      [n = std::string(name)](Component&, const Json&, LoadContext& ctx) {
                        ctx.Fail(n + " is read-only");
                      },
                      [get](const Component& c) { return Codec<D>::Write((static_cast<const T&>(c).*get)()); }});
    return *this;
  }

  // A secret text setting (an API key): files set it like a field, but it reads back only as
  // whether it is set ("<set>" or ""), so dumps and traces never show it.
  template <class C>
  TypeBuilder& Secret(const char* name, std::string C::*m) {
    static_assert(std::is_base_of_v<C, T>);
    Replace(info_.fields, FieldInfo{name,
                                    [m](Component& c, const Json& j, LoadContext& ctx) {
                                      Codec<std::string>::Read(static_cast<T&>(c).*m, j, ctx);
                                    },
                                    [m](const Component& c) {
                                      return Json((static_cast<const T&>(c).*m).empty() ? "" : "<set>");
                                    }});
    return *this;
  }

  template <class R, class C>
  TypeBuilder& Op(const char* name, R (C::*m)()) {
    static_assert(std::is_base_of_v<C, T>);
    Replace(info_.ops, OpInfo{name, ArgKind::None, [m](Component& c, const Json&) {
                                return detail::Invoke<T, R>(c, [m](T& t) -> R { return (t.*m)(); });
                              }});
    return *this;
  }
  template <class R, class C>
  TypeBuilder& Op(const char* name, R (C::*m)() const) {
    static_assert(std::is_base_of_v<C, T>);
    Replace(info_.ops, OpInfo{name, ArgKind::None, [m](Component& c, const Json&) {
                                return detail::Invoke<T, R>(c, [m](T& t) -> R { return (t.*m)(); });
                              }});
    return *this;
  }
  template <class R, class C, class A>
  TypeBuilder& Op(const char* name, R (C::*m)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using D = std::remove_cvref_t<A>;
    Replace(info_.ops, OpInfo{name, detail::ArgKindOf<A>(), [m](Component& c, const Json& j) {
                                D arg = j.get<D>();
                                return detail::Invoke<T, R>(c, [m, &arg](T& t) -> R { return (t.*m)(arg); });
                              }});
    return *this;
  }
  template <class R, class C, class A>
  TypeBuilder& Op(const char* name, R (C::*m)(A) const) {
    static_assert(std::is_base_of_v<C, T>);
    using D = std::remove_cvref_t<A>;
    Replace(info_.ops, OpInfo{name, detail::ArgKindOf<A>(), [m](Component& c, const Json& j) {
                                D arg = j.get<D>();
                                return detail::Invoke<T, R>(c, [m, &arg](T& t) -> R { return (t.*m)(arg); });
                              }});
    return *this;
  }

  // A named message (GameObject::SendMessage) handled by a member taking one typed argument:
  //   .Message("ApplyDamage", &T::ApplyDamage)
  // For an overloaded member name the argument type picks the overload:
  //   .Message<const DamagePack&>("ApplyDamage", &T::ApplyDamage)
  // A sender reaches the handler only with exactly that argument type (cv and & aside).
  template <class A, class R, class C>
  TypeBuilder& Message(const char* name, R (C::*m)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using D = std::remove_cvref_t<A>;
    MessageInfo info{name, std::type_index(typeid(const D*)), [m](Component& c, const std::any& a) {
                       (static_cast<T&>(c).*m)(*std::any_cast<const D*>(a));
                     }};
    ReplaceMessage(std::move(info));
    return *this;
  }
  template <class R, class C>
  TypeBuilder& Message(const char* name, R (C::*m)()) {
    static_assert(std::is_base_of_v<C, T>);
    ReplaceMessage(MessageInfo{name, std::type_index(typeid(void)),
                               [m](Component& c, const std::any&) { (static_cast<T&>(c).*m)(); }});
    return *this;
  }

  // A static field kept per runtime in the struct S (see StaticsOf).
  template <class S, class V>
  TypeBuilder& Static(const char* name, V S::*m) {
    info_.statics.push_back(StaticInfo{name, [m](Runtime& rt) { return Codec<V>::Write(StaticsOf<S>(rt).*m); },
                                       [m](Runtime& rt, const Json& j, LoadContext& ctx) {
                                         Codec<V>::Read(StaticsOf<S>(rt).*m, j, ctx);
                                       }});
    return *this;
  }

  template <class S, class V>
  TypeBuilder& Static(const char* name, V S::*m, NumberRange range) {
    info_.statics.push_back(StaticInfo{name, [m](Runtime& rt) { return Codec<V>::Write(StaticsOf<S>(rt).*m); },
                                       [m, range](Runtime& rt, const Json& j, LoadContext& ctx) {
                                         ReadInRange(StaticsOf<S>(rt).*m, j, ctx, range);
                                       }});
    return *this;
  }

  TypeBuilder& Instance(std::function<Component*(Runtime&)> fn) {
    info_.instance = std::move(fn);
    return *this;
  }

 private:
  template <class E>
  static void Replace(std::vector<E>& v, E e) {
    for (auto& x : v)
      if (x.name == e.name) {
        x = std::move(e);
        return;
      }
    v.push_back(std::move(e));
  }
  void ReplaceMessage(MessageInfo e) {
    for (auto& x : info_.messages)
      if (x.name == e.name && x.arg == e.arg) {
        x = std::move(e);
        return;
      }
    info_.messages.push_back(std::move(e));
  }
  TypeInfo& info_;
  TypeRegistry& reg_;
};

template <class T>
TypeBuilder<T> TypeRegistry::Add(const std::string& name) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = std::type_index(typeid(T));
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info->create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
  info->updateMask = UpdateMaskOf<T>();
  info->isA = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
  TypeInfo* raw = info.get();
  types_.push_back(std::move(info));
  byName_[name] = raw;
  byType_[raw->type] = raw;
  return TypeBuilder<T>(*raw, *this);
}

}  // namespace dovra
