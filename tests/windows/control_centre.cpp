// Prints the screen position of the centre of a dialog's control, "X Y", so that a test
// can click it through the X server: the dialog is found by its title.
//   control-centre TITLE CONTROL_ID
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: control-centre TITLE CONTROL_ID\n");
        return 2;
    }
    HWND dialog = FindWindowA(nullptr, argv[1]);
    HWND control = dialog ? GetDlgItem(dialog, std::atoi(argv[2])) : nullptr;
    RECT r{};
    if (!control || !GetWindowRect(control, &r)) return 1;
    std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return 0;
}
