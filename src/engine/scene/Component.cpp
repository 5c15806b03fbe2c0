/*
 * Hands out component class numbers, records which class is a kind of which, and forwards the
 * behaviours' routine and delayed-call methods to the running engine's scheduler. Methods that
 * start something by name resolve it in the behaviour's message table first and log an error when
 * it lacks a fitting entry. Stopping, cancelling and asking go straight to the scheduler.
 */
#include "engine/scene/Component.h"

#include "engine/core/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/World.h"

namespace engine {

namespace detail {

// Numbers run from 0 without gaps, so they serve directly as indices into the kinship table.
ComponentTypeId NextComponentTypeId() {
    static ComponentTypeId next = 0;
    return next++;
}

// Grows the table only as far as needed: concrete 5 with query 2 on an empty table gives six rows,
// the last with three cells, where 0 and 1 stay -1 (unsettled). The row is taken after the outer
// resize, which may move the rows.
bool ComponentKinship::Settle(ComponentTypeId concrete, ComponentTypeId query, bool isA) {
    if (concrete >= table.size()) table.resize(concrete + 1);
    auto& row = table[concrete];
    if (query >= row.size()) row.resize(query + 1, -1);
    row[query] = isA ? 1 : 0;
    return isA;
}

}  // namespace detail

const std::string& Component::name() const { return owner_->name(); }

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Set before the world is told, so the callbacks it runs see the new value.
    enabled_ = enabled;
    Engine::Current().world().EnabledChanged(*this);
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (isDestroyed() || !gameObject().activeInHierarchy()) {
        Debug::LogWarning("Coroutine couldn't be started because the the game object '" + name() + "' is inactive!");
        return {};
    }
    // Started without a name, unlike the overload below, which passes the name on for StopByName.
    return Engine::Current().scheduler().Start(*this, std::move(routine), {});
}

Coroutine Behaviour::StartCoroutine(std::string_view name, const MessageArg& arg) {
    const MessageTable* table = Messages();
    const MessageTable::Entry* entry = table ? table->Find(name) : nullptr;
    if (!entry || !entry->start) {
        Debug::LogError("Coroutine '" + std::string(name) + "' couldn't be started!");
        return {};
    }
    if (isDestroyed() || !gameObject().activeInHierarchy()) {
        Debug::LogWarning("Coroutine couldn't be started because the the game object '" + this->name() + "' is inactive!");
        return {};
    }
    // The routine is made only here, after the checks, so a refused start never calls the entry.
    return Engine::Current().scheduler().Start(*this, entry->start(*this, arg), std::string(name));
}

void Behaviour::StopCoroutine(Coroutine routine) { Engine::Current().scheduler().Stop(routine); }

void Behaviour::StopCoroutine(std::string_view name) { Engine::Current().scheduler().StopByName(*this, name); }

void Behaviour::StopAllCoroutines() { Engine::Current().scheduler().StopAll(*this); }

void Behaviour::Invoke(std::string_view name, double delay) { InvokeRepeating(name, delay, 0.0); }

void Behaviour::InvokeRepeating(std::string_view name, double delay, double rate) {
    if (isDestroyed()) return;
    const MessageTable* table = Messages();
    const MessageTable::Entry* entry = table ? table->Find(name) : nullptr;
    // Only a plain call can be delayed; an entry that merely starts a routine is refused.
    if (!entry || !entry->call) {
        Debug::LogError("Trying to Invoke method: " + this->name() + "." + std::string(name) + " couldn't be called.");
        return;
    }
    Engine::Current().scheduler().Invoke(*this, std::string(name), delay, rate);
}

void Behaviour::CancelInvoke() { Engine::Current().scheduler().CancelInvoke(*this, nullptr); }

// The scheduler takes a pointer so that null can mean every call of this behaviour, as distinct
// from one name.
void Behaviour::CancelInvoke(std::string_view name) { Engine::Current().scheduler().CancelInvoke(*this, &name); }

bool Behaviour::IsInvoking() const { return Engine::Current().scheduler().IsInvoking(*this, nullptr); }

bool Behaviour::IsInvoking(std::string_view name) const { return Engine::Current().scheduler().IsInvoking(*this, &name); }

}  // namespace engine
