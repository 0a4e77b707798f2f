// The resource directory on Windows: the "assets" folder beside the executable, found
// from the executable's own wide-character path and handed on as UTF-8, so that a folder
// name in any script works.
#include <windows.h>

#include <string>

#include "resources/Resources.h"

namespace {

constexpr const wchar_t* assetsFolder = L"\\assets";
constexpr DWORD firstPathLength = MAX_PATH;
constexpr DWORD longestPath = 32768;

// Retries with a doubled buffer until the whole path fits; an empty string means the call failed
// or the path stayed too long.
std::wstring executablePath() {
    std::wstring path(firstPathLength, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::wstring();
        // A truncated path returns the full buffer size, so only a smaller length, which leaves
        // out the terminator, proves the path complete.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        // Doubling from 260 reaches 33280, the first size past the limit, which is still tried
        // once.
        if (path.size() >= longestPath) return std::wstring();
        path.resize(path.size() * 2);
    }
}

std::string toUtf8(const std::wstring& text) {
    // The first call only measures; the explicit length keeps a terminator out of the count.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), size, nullptr,
                        nullptr);
    return utf8;
}

}  // namespace

std::string resourceDirectory() {
    const std::wstring exe = executablePath();
    const std::wstring::size_type slash = exe.find_last_of(L"\\/");
    // Also catches the empty path of a failed lookup.
    if (slash == std::wstring::npos) return std::string();
    const std::wstring directory = exe.substr(0, slash) + assetsFolder;
    const DWORD attributes = GetFileAttributesW(directory.c_str());
    // The invalid value has every bit set, so the directory bit alone would accept a missing
    // folder.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return std::string();
    }
    return toUtf8(directory) + "/";
}
