// Sets the display mode as another Windows program would: "set-mode W H" for this session
// only, "set-mode W H store" also as the registry's settings (what a reset to the
// registry, ChangeDisplaySettings(NULL, 0), goes back to). Exit code 1 when refused.
#include <windows.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    DEVMODEW wanted{};
    wanted.dmSize = sizeof(wanted);
    wanted.dmPelsWidth = static_cast<DWORD>(std::atoi(argv[1]));
    wanted.dmPelsHeight = static_cast<DWORD>(std::atoi(argv[2]));
    wanted.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    const DWORD flags = argc > 3 && std::strcmp(argv[3], "store") == 0 ? CDS_UPDATEREGISTRY : 0;
    return ChangeDisplaySettingsW(&wanted, flags) == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
}
