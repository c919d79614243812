// inkwagon-tool: lists, shows and checks packets and message files from the command line.
#include <cstdio>

int main() { return 0; }
