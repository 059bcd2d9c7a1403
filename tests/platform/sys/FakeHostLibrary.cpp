// A host library with one entry point, copied by the tests into the suite's library folder.
extern "C" int SetParams(const char16_t* text) {
    int length = 0;
    while (text && text[length] != 0)
        ++length;
    return length;
}
