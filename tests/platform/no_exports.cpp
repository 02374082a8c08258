// A shared library without any of the exports of a server library.

extern "C" __attribute__((visibility("default"))) int QltNoExportsAnswer() {
    return 42;
}
