// A stand-in for the display control panel's preview pane: a 160 x 120 window at the
// screen's top left that starts the saver with "/p <its handle>", describes the saver's
// child window once it is in it ("preview shown: CLASS WxH, picture WxH bitmap"; a
// picture control sizes itself to its bitmap once that is loaded), destroys itself when
// CLOSE_FILE appears and prints the saver's exit code ("saver exited N"). Exit code 0
// when the preview was shown and the saver ended with 0. With "high", the handle goes
// with its upper 32 bits set, as a number above 2^63: the system looks only at the low
// 32 bits of a window handle, so the saver must read the whole number to find the pane.
//   preview-host SAVER.scr CLOSE_FILE [high]
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

bool exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// "CLASS WxH" of a window (the size of its window rectangle).
std::string describe(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    RECT r{};
    GetWindowRect(window, &r);
    return std::string(name) + " " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

}  // namespace

int main(int argc, char** argv) {
    const bool highHandle = argc == 4 && std::string(argv[3]) == "high";
    if (argc != 3 && !highHandle) {
        std::fprintf(stderr, "usage: preview-host SAVER.scr CLOSE_FILE [high]\n");
        return 2;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = hostProcedure;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = L"PreviewHost";
    RegisterClassW(&wc);
    HWND host = CreateWindowExW(0, wc.lpszClassName, L"Preview host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                160, 120, nullptr, nullptr, instance, nullptr);
    if (!host) return 3;

    std::string command = "\"";
    command += argv[1];
    command += "\" /p ";
    unsigned long long handle = reinterpret_cast<std::uintptr_t>(host);
    if (highHandle) handle |= 0xFFFFFFFF00000000ull;
    command += std::to_string(handle);
    std::printf("handle %llu\n", handle);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("cannot start %s\n", argv[1]);
        return 3;
    }

    bool shown = false;
    for (int pass = 0; pass < 3600; ++pass) {  // three minutes at most: a loaded machine only takes longer
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        HWND preview = shown ? nullptr : FindWindowExW(host, nullptr, nullptr, nullptr);
        if (preview && IsWindowVisible(preview)) {
            shown = true;
            std::string text = "preview shown: " + describe(preview);
            if (HWND picture = FindWindowExW(preview, nullptr, nullptr, nullptr)) {
                const LONG style = GetWindowLongW(picture, GWL_STYLE);
                text += ", picture " + describe(picture) + ((style & SS_TYPEMASK) == SS_BITMAP ? " bitmap" : "");
            }
            std::printf("%s\n", text.c_str());
            std::fflush(stdout);
        }
        if (exists(argv[2])) break;
        Sleep(50);
    }
    DestroyWindow(host);
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process.hProcess, 180000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    if (code == STILL_ACTIVE) {
        std::printf("saver still running\n");
        TerminateProcess(process.hProcess, 4);
        return 4;
    }
    std::printf("saver exited %lu\n", code);
    return code == 0 && shown ? 0 : 1;
}
