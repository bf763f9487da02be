// The program's start: the command line first, then the desktop shell.
#pragma once

namespace nivra::shell {

int kjor_program(int argc, char** argv);

}  // namespace nivra::shell
