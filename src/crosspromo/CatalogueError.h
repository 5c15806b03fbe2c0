// The one failure of the catalogue readers: a document that cannot be read.
#pragma once

#include <stdexcept>

namespace CrossPromoSDK {

/// A catalogue document (genre answer, stored catalogue or record) that cannot be read; nothing of it is used.
class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace CrossPromoSDK
