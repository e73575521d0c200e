/*
 * Passes the arguments to ondrelMain, whose result becomes the exit code.
 */
#include "startup.h"

int main(int argc, char** argv)
{
    return ondrelMain(argc, argv);
}
