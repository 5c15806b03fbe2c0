// Calls by name: a behaviour declares, in one table, the methods and
// routines it answers to. The table serves Invoke (delayed calls),
// SendMessage (an SDK calling a method on a named object, tweens calling an
// update method) and starting a routine by name.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

/// The one argument a message may carry. A class of its own rather than a
/// name for the variant, so that the component header can name it without
/// reading this one.
using MessageValue = std::variant<std::monostate, bool, int, float, std::string, glm::vec2, glm::vec3>;
struct MessageArg : MessageValue {
    using MessageValue::variant;
};

/// Reads a message argument as the method's parameter type; numbers convert
/// between each other, anything else that does not match is an error.
template <class A>
A MessageArgAs(const MessageArg& arg, std::string_view name) {
    if (const A* exact = std::get_if<A>(&arg)) return *exact;
    if constexpr (std::is_arithmetic_v<A>) {
        if (auto* i = std::get_if<int>(&arg)) return static_cast<A>(*i);
        if (auto* f = std::get_if<float>(&arg)) return static_cast<A>(*f);
        if (auto* b = std::get_if<bool>(&arg)) return static_cast<A>(*b);
    }
    throw std::invalid_argument("message " + std::string(name) + ": argument of the wrong type");
}

class MessageTable {
public:
    using Call = std::function<void(Behaviour&, const MessageArg&)>;
    using Start = std::function<Routine(Behaviour&, const MessageArg&)>;
    struct Entry {
        std::string name;
        Call call;     // a method
        Start start;   // or a routine
    };

    const Entry* Find(std::string_view name) const {
        for (const auto& entry : entries_)
            if (entry.name == name) return &entry;
        return nullptr;
    }

protected:
    std::vector<Entry> entries_;
};

/// Builds the table of one behaviour type:
///   static const auto table = MessageTableFor<Foo>().Call("Show", &Foo::Show).Coroutine("Blink", &Foo::Blink);
template <class T>
class MessageTableFor : public MessageTable {
public:
    MessageTableFor&& Call(std::string name, void (T::*method)()) && {
        entries_.push_back({std::move(name), [method](Behaviour& b, const MessageArg&) { (static_cast<T&>(b).*method)(); }, {}});
        return std::move(*this);
    }
    template <class A>
    MessageTableFor&& Call(std::string name, void (T::*method)(A)) && {
        using Arg = std::remove_cvref_t<A>;
        std::string key = name;
        entries_.push_back({std::move(name),
                            [method, key](Behaviour& b, const MessageArg& arg) {
                                (static_cast<T&>(b).*method)(MessageArgAs<Arg>(arg, key));
                            },
                            {}});
        return std::move(*this);
    }
    MessageTableFor&& Coroutine(std::string name, Routine (T::*method)()) && {
        entries_.push_back({std::move(name), {}, [method](Behaviour& b, const MessageArg&) { return (static_cast<T&>(b).*method)(); }});
        return std::move(*this);
    }
    template <class A>
    MessageTableFor&& Coroutine(std::string name, Routine (T::*method)(A)) && {
        using Arg = std::remove_cvref_t<A>;
        std::string key = name;
        entries_.push_back({std::move(name), {}, [method, key](Behaviour& b, const MessageArg& arg) {
                                return (static_cast<T&>(b).*method)(MessageArgAs<Arg>(arg, key));
                            }});
        return std::move(*this);
    }
};

}  // namespace engine
