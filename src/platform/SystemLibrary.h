#pragma once

// A library of the system that a feature opens at its first use instead of the app loading it at
// start: a person who never uses the feature never pays for it. Its functions are found by name
// and typed by their declarations in the library's own header:
//     const auto open = SystemLibrary::function<decltype(&sqlite3_open_v2)>(soname, "sqlite3_open_v2");
// Null when the library or the function is missing (logged once per library); the caller does
// without. Safe from any thread.
namespace SystemLibrary {

void *symbol(const char *soname, const char *name);

template <typename Function> Function function(const char *soname, const char *name)
{
    return reinterpret_cast<Function>(symbol(soname, name));
}

} // namespace SystemLibrary

// The function of that name, typed by its declaration.
#define OMBREL_SYSTEM_FUNCTION(soname, name) SystemLibrary::function<decltype(&name)>(soname, #name)
