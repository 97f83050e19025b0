#include "support/private_home.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zorvi::testing {

namespace {

std::string& home_folder()
{
    static std::string folder;
    return folder;
}

void remove_home_folder()
{
    std::error_code ignored;
    std::filesystem::remove_all(home_folder(), ignored);
}

} // namespace

void use_private_home()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvi-test-home-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        // Running on with the user's home would write into it: stop instead.
        std::perror("cannot make a private home folder for the tests");
        std::exit(EXIT_FAILURE);
    }
    home_folder() = pattern;
    std::atexit(remove_home_folder);
    const struct {
        const char* variable;
        const char* under; // below the folder; empty for the folder itself
    } places[] = {
        {"HOME", ""},
        {"XDG_CACHE_HOME", "/.cache"},
        {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_CONFIG_HOME", "/.config"},
        {"XDG_STATE_HOME", "/.local/state"},
    };
    for (const auto& place : places)
        setenv(place.variable, (pattern + place.under).c_str(), 1);
}

} // namespace zorvi::testing
