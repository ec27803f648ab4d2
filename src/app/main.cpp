/*
 * Prints a not-built-yet notice to stderr and exits with status 1.
 */
#include <cstdio>

int main(int, char **)
{
    std::fputs("Ombrel: the app is not built yet.\n", stderr);
    return 1;
}
