// A library loaded by name when an export first needs it, rather than by the
// loader at every start: what the PNG and WebP writers' loaders share.
#pragma once

#include <optional>
#include <string>

namespace frontend {

// Opens the library `name` for the rest of the process; null, with `why`
// set, where it or one it needs is missing.
void* openSharedLibrary(const char* name, std::string& why);
void closeSharedLibrary(void* handle);

// The address of `symbol` in the library `handle` or one it needs; null,
// with `why` set, where there is none.
void* sharedLibrarySymbol(void* handle, const char* symbol, std::string& why);

// Sets `function` to `symbol`, typed as the library's header declares it.
template <typename Function>
bool findFunction(void* handle, const char* symbol, Function& function, std::string& why) {
    void* address = sharedLibrarySymbol(handle, symbol, why);
    if (address)
        function = reinterpret_cast<Function>(address);
    return address != nullptr;
}

// The same for each pair of a symbol and its function, up to the first missing.
template <typename Function, typename... More>
bool findFunctions(void* handle, std::string& why, const char* symbol, Function& function,
                   More&... more) {
    if (!findFunction(handle, symbol, function, why))
        return false;
    if constexpr (sizeof...(more) > 0)
        return findFunctions(handle, why, more...);
    return true;
}

// The table of the library `name` (`project`'s, e.g. "libpng"), filled by
// `findAll(handle, table, why)`; none where the library or one of its
// functions is missing, with `error` saying that `purpose` (e.g. "PNG
// pictures") needs it and why it could not be loaded.
template <typename Table, typename FindAll>
std::optional<Table> loadSharedLibrary(const char* name, const char* project, const char* purpose,
                                       FindAll findAll, std::string& error) {
    std::string why;
    Table table{};
    // Kept open to the end of the process: its functions may be in use on
    // other threads for as long as it runs.
    if (void* handle = openSharedLibrary(name, why)) {
        if (findAll(handle, table, why))
            return table;
        closeSharedLibrary(handle);
    }
    error = std::string(purpose) + " need " + name + " (" + project +
            "), which could not be loaded: " + why;
    return std::nullopt;
}

// The table `load(name(), error)` gives, loaded on the first call (from any
// thread) and kept to the end of the process; null, with `error` set, where
// it could not be loaded.
template <typename Table, const char* (*name)(),
          std::optional<Table> (*load)(const char*, std::string&)>
const Table* loadedOnce(std::string& error) {
    struct Loaded {
        std::optional<Table> table;
        std::string error;
    };
    static const Loaded loaded = [] {
        Loaded result;
        result.table = load(name(), result.error);
        return result;
    }();
    if (!loaded.table) {
        error = loaded.error;
        return nullptr;
    }
    return &*loaded.table;
}

}  // namespace frontend
