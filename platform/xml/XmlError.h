#pragma once
#include <stdexcept>

namespace kelto::xml {

// Why a document did not load, or why a node could not answer: the file and,
// for a document that is not well formed, the offset where reading stopped.
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kelto::xml
