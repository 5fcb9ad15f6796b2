/*
 * Holds one dlopen handle and closes it at most once. A null handle means nothing is held: unload
 * then skips dlclose, moves null the source, and symbol refuses to search. Failures reach the
 * caller as text through fail.
 */
#include "platform/win/SharedModule.h"

#include "platform/win/Failure.h"

#include <dlfcn.h>
#include <utility>

namespace kelto::win {
namespace {

std::string lastLoaderError()
{
    const char* reason = ::dlerror();
    return reason ? reason : "unknown reason";
}

} // namespace

SharedModule::~SharedModule()
{
    unload();
}

SharedModule::SharedModule(SharedModule&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr))
    , m_path(std::move(other.m_path))
{
}

SharedModule& SharedModule::operator=(SharedModule&& other) noexcept
{
    // Moving onto itself would otherwise unload the module before its handle is taken over.
    if (this != &other) {
        unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

bool SharedModule::load(const std::string& path, std::string* error)
{
    // Runs before dlopen, so a failed load leaves the object empty, not with the former module.
    unload();
    ::dlerror();
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        return fail(error, "cannot load " + path + ": " + lastLoaderError());
    m_path = path;
    return true;
}

void SharedModule::unload()
{
    if (m_handle)
        ::dlclose(m_handle);
    m_handle = nullptr;
    m_path.clear();
}

void SharedModule::keepLoaded()
{
    // Without dlclose the loader's reference remains, and the destructor finds a null handle and
    // closes nothing.
    m_handle = nullptr;
    m_path.clear();
}

void* SharedModule::symbol(const std::string& name, std::string* error) const
{
    if (!m_handle) {
        fail(error, "no module is loaded");
        return nullptr;
    }
    ::dlerror();
    void* address = ::dlsym(m_handle, name.c_str());
    if (!address)
        fail(error, "the module " + m_path + " does not export " + name);
    return address;
}

} // namespace kelto::win
