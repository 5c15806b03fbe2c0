/*
 * Delivers a call by method name to the behaviours of one object, found directly or by its name.
 * Receivers are collected first through their message tables, then called in component order, each
 * one guarded separately.
 */
#include "engine/core/Guard.h"
#include "engine/scene/Objects.h"
#include "engine/core/Ref.h"
#include "engine/core/Messages.h"

namespace engine {

bool SendMessage(GameObject& object, std::string_view method, const MessageArg& arg) {
    // Snapshot first: a receiver may add or destroy components.
    std::vector<Ref<Behaviour>> receivers;
    for (const auto& component : object.components())
        if (auto* behaviour = ComponentCast<Behaviour>(component); behaviour && !behaviour->isDestroyed())
            if (const MessageTable* table = behaviour->Messages(); table && table->Find(method))
                receivers.emplace_back(behaviour);
    if (receivers.empty()) {
        Debug::LogError("SendMessage " + std::string(method) + " has no receiver!");
        return false;
    }
    for (auto& ref : receivers) {
        Behaviour* behaviour = ref.get();
        // An earlier receiver may have destroyed this one, which empties its reference.
        if (!behaviour) continue;
        // Not checked for null: only behaviours whose table had the method were collected.
        const MessageTable::Entry* entry = behaviour->Messages()->Find(method);
        if (entry->call) {
            Guarded([&] { entry->call(*behaviour, arg); });
        } else if (entry->start) {
            // A method that is a routine is started on the behaviour, which then owns it.
            Guarded([&] { behaviour->StartCoroutine(entry->start(*behaviour, arg)); });
        }
    }
    // True means a receiver was found, not that each call succeeded.
    return true;
}

bool SendMessage(std::string_view objectName, std::string_view method, const MessageArg& arg) {
    GameObject* object = GameObject::Find(objectName);
    if (!object) {
        Debug::LogError("SendMessage " + std::string(method) + ": no active object named " + std::string(objectName));
        return false;
    }
    return SendMessage(*object, method, arg);
}

}  // namespace engine
