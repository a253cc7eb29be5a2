// build_reference_dbs: makes the reference databases the program is delivered with.
//
//   build_reference_dbs option     --fields tools/option_fields.tsv --out DATA/option.mdb
//   build_reference_dbs stars      --table data/bright_stars.tsv --names sefstars.txt --out DATA/stars.mdb
//   build_reference_dbs place      --cities cities1000.txt --iso /usr/share/iso-codes/json --out DATA/place.mdb
//   build_reference_dbs star-table --catalog ../shared/data/bsc5/catalog --out data/bright_stars.tsv

#include "builder.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <string>

namespace {

std::map<std::string, std::string> options(int argc, char** argv) {
    std::map<std::string, std::string> result;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key.rfind("--", 0) != 0) throw std::runtime_error("expected an option, got " + key);
        result[key.substr(2)] = argv[i + 1];
    }
    return result;
}

std::string need(const std::map<std::string, std::string>& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) throw std::runtime_error(std::string("missing --") + key);
    return it->second;
}

int usage() {
    std::fprintf(stderr,
                 "usage: build_reference_dbs option --fields FILE --out FILE\n"
                 "       build_reference_dbs stars --table FILE --names FILE --out FILE\n"
                 "       build_reference_dbs place --cities FILE --iso FOLDER --out FILE\n"
                 "       build_reference_dbs star-table --catalog FILE --out FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmorak::builder;
    if (argc < 2) return usage();
    const std::string command = argv[1];
    const auto start = std::chrono::steady_clock::now();
    try {
        const auto o = options(argc, argv);
        if (command == "option") {
            build_option_database(read_option_fields(need(o, "fields")), need(o, "out"));
        } else if (command == "stars") {
            build_star_database(read_star_table(need(o, "table")), read_star_names(need(o, "names")),
                                need(o, "out"));
        } else if (command == "place") {
            const IsoNames names = read_iso_names(need(o, "iso"));
            build_place_database(read_geonames(need(o, "cities"), names), names, need(o, "out"));
        } else if (command == "star-table") {
            write_star_table(need(o, "catalog"), need(o, "out"));
        } else {
            return usage();
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "build_reference_dbs %s: %s\n", command.c_str(), error.what());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("build_reference_dbs %s: done in %.1f s\n", command.c_str(), seconds);
    return 0;
}
