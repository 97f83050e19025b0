#include "app/translation_loader.h"

#include <QFileInfo>
#include <QLibraryInfo>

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

QStringList qt_translation_folders([[maybe_unused]] const QString& program_dir)
{
    QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
#ifdef _WIN32
    folders.prepend(program_dir + QStringLiteral("/translations"));
#endif
    return folders;
}

QString install_qt_translation(QCoreApplication& app, QTranslator& translator, const QString& program_translation,
                               const QStringList& folders)
{
    const QString name = QFileInfo(program_translation).completeBaseName();
    QString language;
    if (name.endsWith(QStringLiteral("_ja")) || name.endsWith(QStringLiteral("_jpn")))
        language = QStringLiteral("ja");
    else if (name.endsWith(QStringLiteral("_zh_CN")) || name.endsWith(QStringLiteral("_chs")))
        language = QStringLiteral("zh_CN");
    if (language.isEmpty())
        return {};
    for (const QString& folder : folders) {
        const QString file = folder + QStringLiteral("/qtbase_") + language + QStringLiteral(".qm");
        if (translator.load(file)) {
            app.installTranslator(&translator);
            return file;
        }
    }
    return {};
}

QString EnglishPlurals::translate(const char*, const char* source_text, const char*, int n) const
{
    const QString source = QString::fromUtf8(source_text);
    if (n < 0 || !source.contains(QLatin1String("(s)")))
        return {};
    // An empty answer would leave the source as it is; "%n" is filled in by the caller.
    return QString(source).replace(QLatin1String("(s)"), n == 1 ? QString() : QStringLiteral("s"));
}
