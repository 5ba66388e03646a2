/*
 * Hands the command line to Startup::Run and returns its exit code.
 */
#include "app/Startup.h"

using Corvantis::Startup;

int main(int argc, char** argv) { return Startup::Run(argc, argv); }
