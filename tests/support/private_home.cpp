#include "support/private_home.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#ifdef _WIN32
#include <windows.h>
#endif

#include <QCoreApplication>
#include <QSettings>
#include <QString>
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

namespace {

// A new folder of this name's start in the temporary folder, made by nobody else.
std::string make_private_folder(const std::string& start)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (start + "XXXXXX")).string();
#ifdef _WIN32
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = pattern.substr(0, pattern.size() - 6) + std::to_string(random() % 1000000);
        std::error_code error;
        if (std::filesystem::create_directory(name, error))
            return name;
    }
    return {};
#else
    return mkdtemp(pattern.data()) == nullptr ? std::string() : pattern;
#endif
}

void set_variable(const char* name, const std::string& value)
{
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

} // namespace

void use_private_home()
{
    const std::string folder = make_private_folder("zorvi-test-home-");
    if (folder.empty()) {
        // Running on with the user's home would write into it: stop instead.
        std::perror("cannot make a private home folder for the tests");
        std::exit(EXIT_FAILURE);
    }
    home_folder() = folder;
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
        set_variable(place.variable, folder + place.under);
#ifdef _WIN32
    // Windows keeps settings in the registry, where the test programs (which name no organization)
    // cannot write them: a file in the private home instead, as Linux has it.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder + "/.config"));
#endif
}

int end_test_program(int result)
{
#ifdef _WIN32
    std::fflush(stdout);
    std::fflush(stderr);
    remove_home_folder();
    // Not _exit: it still runs the DLLs' detach code, which is where such a process waits.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
    return result;
#else
    return result;
#endif
}

void use_build_plugins()
{
#ifdef _WIN32
    QCoreApplication::addLibraryPath(QStringLiteral(ZORVI_BUILD_DIR "/bin"));
#endif
}

} // namespace zorvi::testing
