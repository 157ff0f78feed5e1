// The program: the classic front end, which hands over to the UCI front end when a line
// begins with "uci".
#include "uci/uci.h"
#include "ui/startup.h"

int main(int argc, char** argv) { return quorvane::RunMain(argc, argv, quorvane::uci::RunUci); }
