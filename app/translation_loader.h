#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

// The program's translation: "zorvi_jpn.qm" or "zorvi_chs.qm" in the program's own folder.
// At most one is used, and Japanese wins when both are there.

// The full path of the translation file to load from `directory`, or an empty string when
// neither file exists.
QString choose_translation_file(const QString& directory);

// Loads the chosen file into `translator` and installs it on `app`. A file that exists is
// installed even when it cannot be loaded: it then translates nothing, and the program shows its
// source texts. Returns the path it chose (empty when it installed nothing).
QString install_translation(QCoreApplication& app, QTranslator& translator, const QString& directory);
