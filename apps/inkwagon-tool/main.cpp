// inkwagon-tool: lists, shows and makes packets and message files from the command line.
#include "tool/InkwagonTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return iw::RunInkwagonTool(args, std::cout, std::cerr);
}
