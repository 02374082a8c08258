// A shared library without the exports of a server library.
extern "C" int QltNotAServer() {
    return 42;
}
