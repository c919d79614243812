// Writes every hostile packet of the start-up tests' catalogue into a folder, as NAME.qwk,
// aimed at the folder's "outside" subfolder, for the inkwagon-tool test (hostile_test.sh).
// Usage: iw_hostile_packets FOLDER

#include "startup/HostilePackets.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: iw_hostile_packets FOLDER\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path folder = argv[1];
    const fs::path outside = folder / "outside";
    try {
        fs::create_directories(outside);
        for (const auto& entry : iw::test::hostile::Catalogue()) {
            const std::string bytes = entry.build(outside);
            std::ofstream out(folder / (std::string(entry.name) + ".qwk"),
                              std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                std::cerr << "iw_hostile_packets: cannot write " << entry.name << ".qwk\n";
                return 1;
            }
            std::cout << entry.name << ".qwk\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "iw_hostile_packets: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
