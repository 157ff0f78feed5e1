/*
 * RunMain gets the command line; its result is the exit status.
 */
#include "ui/startup.h"

int main(int argc, char** argv) { return quorvane::RunMain(argc, argv); }
