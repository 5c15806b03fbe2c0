/*
 * Numbers component classes from 0 upward and records whether one class is also another, growing
 * the table on demand.
 */
#include "engine/scene/Component.h"

namespace engine {

namespace detail {

ComponentTypeId NextComponentTypeId() {
    static ComponentTypeId next = 0;
    return next++;
}

bool ComponentKinship::Settle(ComponentTypeId concrete, ComponentTypeId query, bool isA) {
    if (concrete >= table.size()) table.resize(concrete + 1);
    auto& row = table[concrete];
    // New cells hold -1, meaning not yet settled.
    if (query >= row.size()) row.resize(query + 1, -1);
    row[query] = isA ? 1 : 0;
    return isA;
}

}  // namespace detail

}  // namespace engine
