#include "support/child_process.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace zorvi::testing {

ProgramResult run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const std::string& entry : env) {
        const auto equals = entry.find('=');
        environment.insert(QString::fromStdString(entry.substr(0, equals)),
                           QString::fromStdString(equals == std::string::npos ? std::string() : entry.substr(equals + 1)));
    }
    process.setProcessEnvironment(environment);
    QStringList arguments;
    for (std::size_t i = 1; i < argv.size(); ++i)
        arguments << QString::fromStdString(argv[i]);
    process.start(QString::fromStdString(argv.at(0)), arguments);
    process.closeWriteChannel();
    ProgramResult result;
    if (!process.waitForStarted(-1)) {
        result.err = process.errorString().toStdString();
        return result;
    }
    process.waitForFinished(-1);
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

std::string build_program(const std::string& name)
{
    return std::string(ZORVI_BUILD_DIR) + "/bin/" + name + ".exe";
}

} // namespace zorvi::testing
