/*
 * Hands the command line to `runYarnelit` and exits with its result.
 */
#include "Startup.h"

int main(int argc, char **argv)
{
    return runYarnelit(argc, argv);
}
