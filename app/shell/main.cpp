/*
 * Hands the arguments to kjor_program and returns its result as exit status.
 */
#include "shell/program.h"

int main(int argc, char** argv) { return nivra::shell::kjor_program(argc, argv); }
