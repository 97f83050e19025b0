#include "app/translation_loader.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTranslator>

QString choose_translation_file(const QString& directory)
{
    const QString japanese = directory + QStringLiteral("/zorvi_jpn.qm");
    if (QFile::exists(japanese))
        return japanese;
    const QString chinese = directory + QStringLiteral("/zorvi_chs.qm");
    if (QFile::exists(chinese))
        return chinese;
    return {};
}

QString install_translation(QCoreApplication& app, QTranslator& translator, const QString& directory)
{
    const QString path = choose_translation_file(directory);
    if (path.isEmpty())
        return path;
    // A file that fails to load leaves the translator empty; installing it then changes nothing.
    (void)translator.load(path);
    app.installTranslator(&translator);
    return path;
}

QStringList installed_translation_folders(const QString& program_dir)
{
    return {program_dir + QStringLiteral("/../share/zorvi-dumper/translations"),
            program_dir + QStringLiteral("/translations")};
}

QString install_translation_for_locale(QCoreApplication& app, QTranslator& translator, const QLocale& locale,
                                       const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (translator.load(locale, QStringLiteral("zorvi"), QStringLiteral("_"), folder)) {
            app.installTranslator(&translator);
            return translator.filePath();
        }
    }
    return {};
}
