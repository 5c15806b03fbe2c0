/*
 * Logs a captured exception as an error by rethrowing it, since an exception_ptr gives no direct
 * access to what it holds.
 */
#include "engine/core/Guard.h"

namespace engine {

void LogException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Exception: ") + e.what());
    } catch (...) {
        Debug::LogError("Exception: unknown");
    }
}

}  // namespace engine
