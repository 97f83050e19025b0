// Writes a man page or the bash completion from its template, with the lists the programs' own
// tables hold (cli/generated_lists.h): the build runs it, so that no list is kept by hand.
//   zorvi-dump-lists TEMPLATE OUTPUT
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/generated_lists.h"
#include "device/device_backend.h"
#include "device/platform_backends.h"
#include "sim/sim_device.h"
#include "sim/sim_options.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: zorvi-dump-lists TEMPLATE OUTPUT\n";
        return 2;
    }
    // The backends zorvi-dump offers, in its order.
    zorvi::SimModelShelf sim_models;
    zorvi::device_backends() = zorvi::platform_device_backends();
    zorvi::device_backends().push_back(zorvi::sim_backend(sim_models));

    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::cerr << "zorvi-dump-lists: cannot read " << argv[1] << '\n';
        return 1;
    }
    const zorvi::Expected<std::string> filled =
        zorvi::cli::fill_template(text.str(), zorvi::cli::generated_lists(zorvi::sim_option_words()));
    if (!filled) {
        std::cerr << "zorvi-dump-lists: " << argv[1] << ": "
                  << zorvi::message_english(filled.result.reason).toStdString() << '\n';
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << *filled;
    out.close();
    if (!out) {
        std::cerr << "zorvi-dump-lists: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
