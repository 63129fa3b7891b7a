/*
 * Passes the command line to runProgram and returns its exit code.
 */
#include "app/ProgramStart.h"

int main(int argc, char** argv)
{
    return cantomelle::runProgram(argc, argv);
}
