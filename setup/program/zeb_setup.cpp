// ZEB-Setup, the operator's program.
#include "setup/program/program.h"

int main(int argc, char** argv) { return program::zeb_setup_main(argc, argv); }
