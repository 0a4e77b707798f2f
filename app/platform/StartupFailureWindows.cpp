// On Windows a window program started from Explorer (or by a command prompt without
// redirection) has no standard error, so the report also goes into a message box.
#include <windows.h>

#include "app/platform/StartupFailure.h"

namespace {

constexpr const wchar_t* boxTitle = L"Brevant";

bool hasStandardError() {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error != nullptr && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN;
}

std::wstring fromUtf8(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

}  // namespace

void showStartupFailure(const std::string& report) {
    if (hasStandardError()) return;
    MessageBoxW(nullptr, fromUtf8(report).c_str(), boxTitle, MB_OK | MB_ICONERROR);
}
