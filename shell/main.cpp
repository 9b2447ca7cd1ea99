#include <cstdio>

int main(int argc, char** argv) {
    std::puts("veldmoor3d");
    return 0;
}
