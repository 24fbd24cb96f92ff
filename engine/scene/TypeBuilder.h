// TypeBuilder<T>: what a component's static Reflect() uses to describe itself
// to the TypeRegistry.
//
//   static void Reflect(TypeBuilder<Door>& t) {
//       t.Base<Interactable>();              // the base's fields and methods first
//       t.Field("_itemID", &Door::_itemID);  // a designer-set field, by its scene name
//       t.Method("Unlock", &Door::Unlock);   // callable from scenes and animation events
//       t.RunTime("IsOpen", &Door::IsOpen);  // run-time state, read-only (traces, scenarios)
//   }
//
// Reflect is optional for a type with nothing to describe. Fields may be any type with a FieldCodec (FieldCodec.h). Methods take no
// argument or one bool, int, float or string (by value or const reference);
// their return value is ignored. A second field or method with the same name
// replaces the first (a subclass may re-declare a base's method).
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace detail {
template <typename A> struct ArgumentKindOf;
template <> struct ArgumentKindOf<bool> { static constexpr CallArgumentKind value = CallArgumentKind::Bool; };
template <> struct ArgumentKindOf<int> { static constexpr CallArgumentKind value = CallArgumentKind::Int; };
template <> struct ArgumentKindOf<float> { static constexpr CallArgumentKind value = CallArgumentKind::Float; };
template <> struct ArgumentKindOf<std::string> {
    static constexpr CallArgumentKind value = CallArgumentKind::String;
};

// Converts a call argument to the parameter type A; false if it cannot.
template <typename A> bool ConvertArgument(const CallArgument& in, A& out) {
    if (std::holds_alternative<std::monostate>(in)) {
        out = A{};
        return true;
    }
    if constexpr (std::is_same_v<A, std::string>) {
        if (const auto* s = std::get_if<std::string>(&in)) {
            out = *s;
            return true;
        }
        return false;
    } else {
        if (const auto* b = std::get_if<bool>(&in)) out = A(*b);
        else if (const auto* i = std::get_if<int>(&in)) out = A(*i);
        else if (const auto* f = std::get_if<float>(&in)) out = A(*f);
        else return false;
        return true;
    }
}
void ReportArgumentMismatch(const Component& component, const std::string& method);
}  // namespace detail

template <typename T>
class TypeBuilder {
public:
    TypeBuilder(TypeInfo& info, TypeRegistry& registry) : _info(info), _registry(registry) {}

    // Adds a designer-set field. C is T or a base of T.
    template <typename C, typename M> TypeBuilder& Field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to this type or a base");
        FieldInfo f;
        f.name = name;
        f.read = [member](Component& c, const Json& j, FieldReadContext& context) {
            FieldCodec<M>::Read(static_cast<T&>(c).*member, j, context);
        };
        f.write = [member](const Component& c, FieldWriteContext& context) -> Json {
            return FieldCodec<M>::Write(static_cast<const T&>(c).*member, context);
        };
        Replace(_info.fields, std::move(f));
        return *this;
    }

    // Adds a run-time field: the component's own state, written by
    // DumpState (traces, scenario conditions) but never set by a scene (a
    // scene that names it fails to load) and not carried into copies.
    // `member` is a data member or a const getter of T or a base, of a type
    // with a FieldCodec.
    template <typename P> TypeBuilder& RunTime(const std::string& name, P member) {
        static_assert(std::is_member_pointer_v<P>, "a data member or a const getter");
        FieldInfo f;
        f.name = name;
        f.runtime = true;
        f.write = [member](const Component& c, FieldWriteContext& context) -> Json {
            const T& t = static_cast<const T&>(c);
            if constexpr (std::is_member_function_pointer_v<P>) {
                using R = std::remove_cvref_t<decltype((t.*member)())>;
                return FieldCodec<R>::Write((t.*member)(), context);
            } else {
                using R = std::remove_cvref_t<decltype(t.*member)>;
                return FieldCodec<R>::Write(t.*member, context);
            }
        };
        Replace(_info.fields, std::move(f));
        return *this;
    }

    // Adds a method with no argument, or with one bool/int/float/string argument.
    template <typename C, typename R> TypeBuilder& Method(const std::string& name, R (C::*method)()) {
        return AddMethod<void>(name, [method](T& t) { (t.*method)(); });
    }
    template <typename C, typename R> TypeBuilder& Method(const std::string& name, R (C::*method)() const) {
        return AddMethod<void>(name, [method](T& t) { (t.*method)(); });
    }
    template <typename C, typename R, typename P> TypeBuilder& Method(const std::string& name, R (C::*method)(P)) {
        using A = std::remove_cvref_t<P>;
        return AddMethod<A>(name, [method](T& t, const A& a) { (t.*method)(a); });
    }
    template <typename C, typename R, typename P>
    TypeBuilder& Method(const std::string& name, R (C::*method)(P) const) {
        using A = std::remove_cvref_t<P>;
        return AddMethod<A>(name, [method](T& t, const A& a) { (t.*method)(a); });
    }

    // Takes the fields and methods of base class B (which has its own Reflect).
    template <typename B> TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && std::is_base_of_v<Component, B>);
        TypeBuilder<B> base(_info, _registry);
        B::Reflect(base);
        return *this;
    }

    TypeRegistry& Registry() { return _registry; }

private:
    template <typename A, typename F> TypeBuilder& AddMethod(const std::string& name, F call) {
        MethodInfo m;
        m.name = name;
        if constexpr (std::is_void_v<A>) {
            m.call = [call](Component& c, const CallArgument&) { call(static_cast<T&>(c)); };
        } else {
            m.argument = detail::ArgumentKindOf<A>::value;
            m.call = [call, name](Component& c, const CallArgument& arg) {
                A value{};
                if (!detail::ConvertArgument<A>(arg, value)) {
                    detail::ReportArgumentMismatch(c, name);
                    return;
                }
                call(static_cast<T&>(c), value);
            };
        }
        Replace(_info.methods, std::move(m));
        return *this;
    }

    template <typename Entry> static void Replace(std::vector<Entry>& list, Entry entry) {
        for (Entry& e : list) {
            if (e.name == entry.name) {
                e = std::move(entry);
                return;
            }
        }
        list.push_back(std::move(entry));
    }

    TypeInfo& _info;
    TypeRegistry& _registry;
};

template <typename T> void TypeRegistry::Register(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = std::type_index(typeid(T));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    TypeBuilder<T> builder(*info, *this);
    if constexpr (requires(TypeBuilder<T>& b) { T::Reflect(b); }) T::Reflect(builder);
    AddType(std::move(info));
}

}  // namespace engine
