// A behaviour's calls into the running world and scheduler: enabling, routines
// and delayed calls by name.
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Messages.h"
#include "engine/core/Routine.h"
#include "engine/core/Services.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/World.h"

namespace engine {

// An unchanged value returns early, so the world hears only real changes, and the flag is already
// new when EnabledChanged runs.
void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Service<World>::Get().EnabledChanged(*this);
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    // Only destruction or an inactive object refuses: a disabled behaviour on an active object can
    // still start routines.
    if (isDestroyed() || !gameObject().activeInHierarchy()) {
        Debug::LogWarning("Coroutine couldn't be started because the the game object '" + name() + "' is inactive!");
        return {};
    }
    return Service<Scheduler>::Get().Start(*this, std::move(routine), {});
}

Coroutine Behaviour::StartCoroutine(std::string_view name) { return StartCoroutine(name, MessageArg{}); }

Coroutine Behaviour::StartCoroutine(std::string_view name, const MessageArg& arg) {
    const MessageTable* table = Messages();
    const MessageTable::Entry* entry = table ? table->Find(name) : nullptr;
    // The name is checked before the object's state, so an unknown name, or an entry with no
    // routine to start, logs an error even on an inactive object.
    if (!entry || !entry->start) {
        Debug::LogError("Coroutine '" + std::string(name) + "' couldn't be started!");
        return {};
    }
    if (isDestroyed() || !gameObject().activeInHierarchy()) {
        Debug::LogWarning("Coroutine couldn't be started because the the game object '" + this->name() + "' is inactive!");
        return {};
    }
    // The name goes along so that StopCoroutine by name can find the routine; the overload taking
    // a Routine passes an empty value instead.
    return Service<Scheduler>::Get().Start(*this, entry->start(*this, arg), std::string(name));
}

void Behaviour::StopCoroutine(Coroutine routine) { Service<Scheduler>::Get().Stop(routine); }

void Behaviour::StopCoroutine(std::string_view name) { Service<Scheduler>::Get().StopByName(*this, name); }

void Behaviour::StopAllCoroutines() { Service<Scheduler>::Get().StopAll(*this); }

// A rate of 0 means a single call: Invoke("Fire", 2.0) becomes InvokeRepeating("Fire", 2.0, 0.0).
void Behaviour::Invoke(std::string_view name, double delay) { InvokeRepeating(name, delay, 0.0); }

void Behaviour::InvokeRepeating(std::string_view name, double delay, double rate) {
    // Unlike StartCoroutine, activity isn't checked, so an inactive object can still register
    // delayed calls.
    if (isDestroyed()) return;
    const MessageTable* table = Messages();
    const MessageTable::Entry* entry = table ? table->Find(name) : nullptr;
    if (!entry || !entry->call) {
        Debug::LogError("Trying to Invoke method: " + this->name() + "." + std::string(name) + " couldn't be called.");
        return;
    }
    Service<Scheduler>::Get().Invoke(*this, std::string(name), delay, rate);
}

// A null name pointer stands for every name.
void Behaviour::CancelInvoke() { Service<Scheduler>::Get().CancelInvoke(*this, nullptr); }

// The pointer refers to this call's own parameter, so it is valid only until the scheduler's
// CancelInvoke returns.
void Behaviour::CancelInvoke(std::string_view name) { Service<Scheduler>::Get().CancelInvoke(*this, &name); }

bool Behaviour::IsInvoking() const { return Service<Scheduler>::Get().IsInvoking(*this, nullptr); }

bool Behaviour::IsInvoking(std::string_view name) const { return Service<Scheduler>::Get().IsInvoking(*this, &name); }

}  // namespace engine
