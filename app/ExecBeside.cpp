/*
 * Turns the kernel's link to the running executable into a sibling's path and replaces the process
 * with it; control comes back only on failure.
 */
#include "app/ExecBeside.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int ExecBeside(const char *name, const char *what, char *argv[])
{
    char path[4096];
    // readlink adds no terminator, so the length bounds the string.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string program = length > 0 ? std::string(path, std::size_t(length)) : std::string();
    program = program.substr(0, program.rfind('/') + 1) + name;
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "TALLYFLOW: the %s %s cannot be started: %s\n", what, program.c_str(),
                 std::strerror(errno));
    return 127;
}
