// ZENTRACK entry point.
#include "shell/Context.h"

int main() { return 0; }
