/*
 * Hands the command line to runQtTests and returns its result as the exit code.
 */
#include "support/QtTestMain.h"

int main(int argc, char** argv) { return runQtTests(argc, argv); }
