#pragma once
// The sharkhunt program: command line, backend choice, the first scene, the script and the
// state snapshot. Returns the exit status (0 done, 1 run-time failure, 2 usage error,
// 3 a script expectation failed).
int runSharkHunt(int argc, char** argv);
