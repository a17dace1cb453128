#pragma once
// Executes the program of that name in the folder of this executable, in this process's place
// with these arguments, found through the kernel's link to this executable, so that neither
// the search path nor the environment can choose another program. Returns (127, after the
// reason, which calls it "the <what>") only when it cannot. Without Qt.
int ExecBeside(const char *name, const char *what, char *argv[]);
