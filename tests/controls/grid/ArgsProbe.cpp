// A program for the link tests: writes the number of its arguments and each argument on a line of its
// own into the file named by PTOLVEX_ARGS_PROBE_OUT.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* out = std::getenv("PTOLVEX_ARGS_PROBE_OUT");
    if (out == nullptr)
        return 2;
    std::FILE* f = std::fopen(out, "w");
    if (f == nullptr)
        return 3;
    std::fprintf(f, "%d\n", argc - 1);
    for (int i = 1; i < argc; ++i)
        std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    return 0;
}
