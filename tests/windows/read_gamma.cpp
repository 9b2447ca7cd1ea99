// Prints the display's gamma ramp as Windows programs see it (GetDeviceGammaRamp): the
// red, green and blue entries 64, 128 and 192 on one line, or "none" when it cannot be read.
#include <windows.h>

#include <cstdio>

int main() {
    WORD ramp[3][256];
    HDC screen = GetDC(nullptr);
    const BOOL read = screen && GetDeviceGammaRamp(screen, ramp);
    if (screen) ReleaseDC(nullptr, screen);
    if (!read) {
        std::puts("none");
        return 1;
    }
    for (int channel = 0; channel < 3; ++channel)
        std::printf("%u %u %u%s", ramp[channel][64], ramp[channel][128], ramp[channel][192], channel < 2 ? " " : "\n");
    return 0;
}
