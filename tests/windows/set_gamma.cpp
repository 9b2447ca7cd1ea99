// Sets the display's gamma ramp as another Windows program would (SetDeviceGammaRamp): the
// power ramp of the exponent given, the same on the three channels. Exit code 1 when the
// display refuses it.
#include <windows.h>

#include <cmath>
#include <cstdlib>

int main(int argc, char** argv) {
    const double exponent = argc > 1 ? std::atof(argv[1]) : 1.0;
    WORD ramp[3][256];
    for (int i = 0; i < 256; ++i) {
        const double v = std::pow(i / 255.0, exponent) * 65535.0;
        ramp[0][i] = ramp[1][i] = ramp[2][i] = static_cast<WORD>(v < 0 ? 0 : v > 65535 ? 65535 : v);
    }
    HDC screen = GetDC(nullptr);
    const BOOL set = screen && SetDeviceGammaRamp(screen, ramp);
    if (screen) ReleaseDC(nullptr, screen);
    return set ? 0 : 1;
}
