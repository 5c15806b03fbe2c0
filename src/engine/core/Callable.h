// A move-only callable of one signature, erased by hand: the light stand-in
// for std::function in the headers a component author includes (that header
// alone costs tens of thousands of lines in every file that reads it). The
// target lives on the heap; calling it is one indirect call.
#pragma once

#include <type_traits>
#include <utility>

namespace engine {

template <class Signature>
class Callable;

template <class R, class... Args>
class Callable<R(Args...)> {
public:
    Callable() = default;
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Callable> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
    Callable(F&& target)  // NOLINT: converts from any callable, as std::function does
        : target_(new std::decay_t<F>(std::forward<F>(target))),
          call_(&Call<std::decay_t<F>>),
          destroy_(&Destroy<std::decay_t<F>>) {}
    Callable(Callable&& other) noexcept
        : target_(std::exchange(other.target_, nullptr)),
          call_(std::exchange(other.call_, nullptr)),
          destroy_(std::exchange(other.destroy_, nullptr)) {}
    Callable& operator=(Callable&& other) noexcept {
        if (this != &other) {
            Reset();
            target_ = std::exchange(other.target_, nullptr);
            call_ = std::exchange(other.call_, nullptr);
            destroy_ = std::exchange(other.destroy_, nullptr);
        }
        return *this;
    }
    Callable(const Callable&) = delete;
    Callable& operator=(const Callable&) = delete;
    ~Callable() { Reset(); }

    explicit operator bool() const { return target_ != nullptr; }
    /// Calling an empty callable is a fault of the caller: check it first.
    R operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

private:
    template <class F>
    static R Call(void* target, Args&&... args) {
        return (*static_cast<F*>(target))(std::forward<Args>(args)...);
    }
    template <class F>
    static void Destroy(void* target) {
        delete static_cast<F*>(target);
    }
    void Reset() {
        if (target_) destroy_(target_);
        target_ = nullptr;
    }

    void* target_ = nullptr;
    R (*call_)(void*, Args&&...) = nullptr;
    void (*destroy_)(void*) = nullptr;
};

}  // namespace engine
