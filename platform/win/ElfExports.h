#pragma once
#include <string>
#include <string_view>

namespace kelto::win {

// Whether a shared object exports a function of that name, answered from its
// dynamic symbol table without loading it: loading would run the object's
// constructors, and a file that is only being installed must not run. False,
// with a reason, for anything that is not a well-formed shared object and for
// one that lacks the function.
bool elfExportsFunction(const std::string& path, std::string_view name, std::string* reason = nullptr);
// The same over a file image held in memory.
bool elfImageExportsFunction(std::string_view image, std::string_view name, std::string* reason = nullptr);

} // namespace kelto::win
