/*
 * Passes the command line to runSharkHunt and exits with its result.
 */
#include "app/App.h"

int main(int argc, char** argv) { return runSharkHunt(argc, argv); }
