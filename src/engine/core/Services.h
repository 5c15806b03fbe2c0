// The running engine's services (its world, scheduler, scenes, web, input,
// audio, application, ...), each reached by its type without knowing the
// engine: the engine provides each one at start-up and withdraws it as it
// goes. A service is a pointer read, as cheap as a member of the engine.
#pragma once

#include <vector>

namespace engine {

namespace detail {
[[noreturn]] void NoService();
}  // namespace detail

class ServiceContext;

/// The running engine's service of type T.
template <class T>
class Service {
public:
    /// Throws when no engine provides one (none is running).
    static T& Get() {
        if (!current_) [[unlikely]] detail::NoService();
        return *current_;
    }
    /// nullptr when none is provided.
    static T* Find() { return current_; }

private:
    friend class ServiceContext;
    static inline T* current_ = nullptr;
};

/// What an engine provides, withdrawn at the latest when the context goes.
class ServiceContext {
public:
    ServiceContext() = default;
    ~ServiceContext() { WithdrawAll(); }
    ServiceContext(const ServiceContext&) = delete;
    ServiceContext& operator=(const ServiceContext&) = delete;

    /// Makes `service` the one of its type; throws when another is provided already.
    template <class T>
    void Provide(T& service) {
        if (Service<T>::current_) AlreadyProvided();
        withdraw_.push_back(&Clear<T>);
        Service<T>::current_ = &service;
    }
    /// Withdraws the service of type T before the rest (its owner is about to go).
    template <class T>
    void Withdraw() {
        Clear<T>();
    }
    /// Withdraws every service this context provided, latest first.
    void WithdrawAll();

private:
    template <class T>
    static void Clear() {
        Service<T>::current_ = nullptr;
    }
    [[noreturn]] static void AlreadyProvided();
    std::vector<void (*)()> withdraw_;
};

}  // namespace engine
