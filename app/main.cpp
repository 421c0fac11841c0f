/*
 * Passes the arguments to RunApplication and returns its result as exit code.
 */
#include "app/Startup.h"

int main(int argc, char **argv)
{
    return RunApplication(argc, argv);
}
