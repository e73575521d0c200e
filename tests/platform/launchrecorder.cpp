// A real ELF program for the launch tests: writes its working folder and its arguments, each
// ended by a NUL byte, to the file named by ONDREL_RECORD_FILE. The record appears whole
// (written aside, then renamed), so a test never reads half of it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char* target = std::getenv("ONDREL_RECORD_FILE");
    if (!target)
        return 2;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return 3;
    const std::string aside = std::string(target) + ".part";
    FILE* out = std::fopen(aside.c_str(), "wb");
    if (!out)
        return 4;
    std::fwrite(cwd, 1, std::string(cwd).size() + 1, out);
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, out);
    if (std::fclose(out) != 0)
        return 5;
    return std::rename(aside.c_str(), target) == 0 ? 0 : 6;
}
