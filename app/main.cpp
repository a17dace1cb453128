#include <cstdio>

int main()
{
    std::puts("TALLYFLOW 1.0.0: the simulation engine and model language are being built; "
              "the window and the example model follow.");
    return 0;
}
