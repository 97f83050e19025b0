#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

class QCoreApplication;
class QLocale;
class QTranslator;

// The program's translation. A "zorvi_jpn.qm" or "zorvi_chs.qm" in the program's own folder wins
// (at most one is used, Japanese first); without one, the translation for the user's language is
// taken from the folders the program installs them to.

// The full path of the translation file to load from `directory`, or an empty string when
// neither file exists.
QString choose_translation_file(const QString& directory);

// Loads the chosen file into `translator` and installs it on `app`. A file that exists is
// installed even when it cannot be loaded: it then translates nothing, and the program shows its
// source texts. Returns the path it chose (empty when it installed nothing).
QString install_translation(QCoreApplication& app, QTranslator& translator, const QString& directory);

// The folders that hold the translations for each language (zorvi_ja.qm, zorvi_zh_CN.qm), as
// installed next to a program in `program_dir`: ../share/zorvi-dumper/translations, and
// translations/ in the build folder.
QStringList installed_translation_folders(const QString& program_dir);

// Loads the translation for `locale` (e.g. ja_JP picks zorvi_ja.qm) from the first of `folders`
// that has one and installs it on `app`. Returns the file it installed, or an empty string when
// the language has none (the program then shows its source texts).
QString install_translation_for_locale(QCoreApplication& app, QTranslator& translator, const QLocale& locale,
                                       const QStringList& folders);

// The folders that hold Qt's own translations (qtbase_ja.qm ...) for a program in `program_dir`:
// Qt's translations folder (Debian: qt6-translations-l10n); on Windows first translations/ beside
// the program, where the package ships Qt's files with ours.
QStringList qt_translation_folders(const QString& program_dir);

// Qt's own translation (its dialogs' buttons, the file dialog) for the language of the program's
// translation file `program_translation` (zorvi_ja.qm, zorvi_jpn.qm, zorvi_zh_CN.qm, zorvi_chs.qm),
// from the first of `folders` that has it. Returns the file it installed, or an empty string.
QString install_qt_translation(QCoreApplication& app, QTranslator& translator, const QString& program_translation,
                               const QStringList& folders);

// The English forms of the window's counted texts ("%n save(s)": "1 save", "2 saves"), for when no
// translation has them. Installed before the program's translation, which then takes precedence.
class EnglishPlurals : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source_text, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
