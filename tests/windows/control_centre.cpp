// Prints the screen position of the centre of a dialog's control, "X Y", so that a test
// can click it through the X server: the dialog is found by its title. With "rect", prints
// instead the control's screen rectangle, "X Y W H".
//   control-centre TITLE CONTROL_ID [rect]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool rect = argc == 4 && std::strcmp(argv[3], "rect") == 0;
    if (argc != 3 && !rect) {
        std::fprintf(stderr, "usage: control-centre TITLE CONTROL_ID [rect]\n");
        return 2;
    }
    HWND dialog = FindWindowA(nullptr, argv[1]);
    HWND control = dialog ? GetDlgItem(dialog, std::atoi(argv[2])) : nullptr;
    RECT r{};
    if (!control || !GetWindowRect(control, &r)) return 1;
    if (rect) {
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        return 0;
    }
    std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return 0;
}
