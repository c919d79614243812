// Inkwagon: an offline mail reader for QWK packets.
#include "startup/ui/Application.h"

int main(int argc, char** argv)
{
    return iw::RunApplication(argc, argv);
}
